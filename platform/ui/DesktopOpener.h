#pragma once

#include <string>
#include <vector>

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
    // Starts xdg-open on an existing folder (an absolute path without control characters), which the
    // desktop shows in its file manager; false when not available or not such a folder.
    static bool openFolder(const std::string& path);
    // Whether a desktop session runs and xdg-email (the desktop's hand-over to the user's mail
    // program, which can attach files) is on the PATH.
    static bool emailAvailable();
    // Starts xdg-email with these arguments (options, then the recipients; no shell between); false
    // when not available or the program could not be started. Does not wait for it.
    static bool email(const std::vector<std::string>& arguments);
    // A mailto: address (RFC 6068) for the recipients, subject and body, every byte other than the
    // unreserved ones percent-escaped in the subject and body.
    static std::string mailtoAddress(const std::vector<std::string>& to, const std::string& subject,
                                     const std::string& body);
    // Whether a desktop session runs and notify-send (the desktop's notifications) is on the PATH.
    static bool notificationsAvailable();
    // Shows a desktop notification with this summary and body (notify-send, no shell between); false
    // when not available, when either holds a NUL or the program could not be started. Does not wait.
    static bool notify(const std::string& summary, const std::string& body);
    // Until every opener started so far has ended.
    static void waitForOpeners();
};

}  // namespace platform
