#include "platform/ui/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

std::mutex openersMutex;
std::condition_variable openersDone;
int openersRunning = 0;

std::string openerPath() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder[0] != '/') continue;  // a relative folder would depend on the working folder
        std::string candidate = folder + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string lowerScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) scheme += char(std::tolower(static_cast<unsigned char>(url[i])));
    return scheme;
}

}  // namespace

bool DesktopOpener::available() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return (set("DISPLAY") || set("WAYLAND_DISPLAY")) && !openerPath().empty();
}

bool DesktopOpener::accepts(const std::string& url) {
    if (url.empty() || url.size() > 8192) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    const std::string scheme = lowerScheme(url);
    if (scheme == "http" || scheme == "https")
        return url.size() > scheme.size() + 3 && url.compare(scheme.size(), 3, "://") == 0;
    return scheme == "mailto";
}

bool DesktopOpener::open(const std::string& url) {
    if (!accepts(url)) return false;
    const std::string program = openerPath();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (program.empty() || !((display && *display) || (wayland && *wayland))) return false;
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener hands the address on and ends; its exit is collected off the main thread.
    {
        std::lock_guard guard(openersMutex);
        ++openersRunning;
    }
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard guard(openersMutex);
        --openersRunning;
        openersDone.notify_all();
    }).detach();
    return true;
}

void DesktopOpener::waitForOpeners() {
    std::unique_lock lock(openersMutex);
    openersDone.wait(lock, [] { return openersRunning == 0; });
}

}  // namespace platform
