#pragma once

#include <string>

namespace platform {

// The desktop's own opener of addresses (xdg-open): a web address opens in the user's browser, a
// mail address in the mail program. Used by Application::openURL when the host asks for it.
class DesktopOpener {
public:
    // Whether a desktop session runs (DISPLAY or WAYLAND_DISPLAY) and xdg-open is on the PATH.
    static bool available();
    // Whether the desktop opener is given url: only http, https and mailto addresses without
    // control characters.
    static bool accepts(const std::string& url);
    // Starts xdg-open with url as its one argument (no shell between); false when not available, not
    // accepted or the program could not be started. Does not wait for it.
    static bool open(const std::string& url);
    // Until every opener started so far has ended.
    static void waitForOpeners();
};

}  // namespace platform
