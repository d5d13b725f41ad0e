#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TempFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopOpener.h"

namespace platform {

// A desktop session for a test: DISPLAY set, PATH only a folder under TMPDIR whose xdg-open (and,
// when asked, xdg-email) are small scripts that write their arguments down instead of starting a
// browser or a mail program, and the application handing addresses to the desktop. Everything is put
// back when the object goes.
class FakeDesktop {
public:
    explicit FakeDesktop(bool withEmail = true) {
        if (!folder_) return;
        writeScript("xdg-open");
        if (withEmail) writeScript("xdg-email");
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("PATH", folder_.path().c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        unsetenv("WAYLAND_DISPLAY");
        Application::shared().setUsesDesktopOpener(true);
    }
    ~FakeDesktop() {
        DesktopOpener::waitForOpeners();
        Application::shared().setUsesDesktopOpener(false);
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // Each start of the program, its arguments in order (after the openers have ended).
    std::vector<std::vector<std::string>> calls(const std::string& program) const {
        DesktopOpener::waitForOpeners();
        std::ifstream in(folder_ / (program + ".log"));
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::vector<std::string>> out;
        std::vector<std::string> arguments;
        std::string argument;
        // Each argument ends in "\x1f", each start in "\x1e".
        for (char c : text.str()) {
            if (c == '\x1f') {
                arguments.push_back(argument);
                argument.clear();
            } else if (c == '\x1e') {
                out.push_back(arguments);
                arguments.clear();
            } else {
                argument += c;
            }
        }
        return out;
    }

private:
    void writeScript(const std::string& program) {
        const std::string log = (folder_ / (program + ".log")).string();
        std::ofstream script(folder_ / program);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\037' \"$a\" >> '" << log << "'; done\nprintf '\\036' >> '"
               << log << "'\n";
        script.close();
        ::chmod((folder_ / program).c_str(), 0700);
    }

    TempFolder folder_{"paperlark-desktop"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace platform
