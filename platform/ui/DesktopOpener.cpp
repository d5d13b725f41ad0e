/*
 * Hands addresses, folders, mails and notifications to desktop helper programs run as child
 * processes. A request must pass its input checks, find its helper on the PATH and have a display
 * before start() spawns the helper with an argument list. A detached thread per child waits for
 * the exit and lowers a shared count under a mutex, and waitForOpeners blocks until that count is
 * 0. A true result means that the child was started, not that it did its work.
 */
#include "platform/ui/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

std::mutex openersMutex;
std::condition_variable openersDone;
// Guarded by openersMutex. Counts the children that were started and whose exit has not been
// collected yet.
int openersRunning = 0;

std::string programPath(const char* name) {
    const char* path = std::getenv("PATH");
    // An unset or empty PATH falls back to three usual system folders. The first executable match
    // wins, and an empty result tells the caller that none was found.
    std::istringstream folders(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder[0] != '/') continue;  // a relative folder would depend on the working folder
        std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string openerPath() {
    return programPath("xdg-open");
}

// A variable that is set but empty counts as no display.
bool desktopSession() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

// Starts the program with these arguments (argv[0] the program's name); its exit is collected off
// the main thread.
bool start(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // posix_spawn wants char* entries ending in a null pointer. These point into the strings of
    // arguments, which outlive the call, so nothing is copied here.
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    {
        // Counted before the thread exists; otherwise waitForOpeners could see 0 while this child
        // still runs.
        std::lock_guard guard(openersMutex);
        ++openersRunning;
    }
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid with EINTR, so the call is repeated, while another error
        // ends the wait. Collecting the exit keeps the child from staying behind as a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard guard(openersMutex);
        --openersRunning;
        openersDone.notify_all();
    }).detach();
    return true;
}

// Every byte other than the unreserved ones (and those of `keep`) percent-escaped.
std::string escapeQueryValue(const std::string& text, std::string_view keep = {}) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned keeps values from 128 up from turning negative, which would be
    // invalid for isalnum and as an index into hex. A space, 0x20, splits into the digits 2 and 0
    // and becomes %20.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || keep.find(char(c)) != keep.npos) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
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
    return desktopSession() && !openerPath().empty();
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
    if (program.empty() || !desktopSession()) return false;
    // The opener hands the address on and ends.
    return start(program, {"xdg-open", url});
}

bool DesktopOpener::openFolder(const std::string& path) {
    std::error_code error;
    // With an error_code, is_directory returns false instead of throwing when the path cannot be
    // examined. The leading slash also keeps xdg-open from reading the path as an option.
    if (path.empty() || path.front() != '/' || !std::filesystem::is_directory(path, error)) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f) return false;
    const std::string program = openerPath();
    if (program.empty() || !desktopSession()) return false;
    // A path given alone: the opener shows the folder in the desktop's file manager.
    return start(program, {"xdg-open", path});
}

bool DesktopOpener::emailAvailable() {
    return desktopSession() && !programPath("xdg-email").empty();
}

bool DesktopOpener::email(const std::vector<std::string>& arguments) {
    const std::string program = programPath("xdg-email");
    if (program.empty() || !desktopSession()) return false;
    // Arguments are passed on as C strings, so an embedded NUL would cut one short; the whole
    // request is refused instead.
    for (const auto& a : arguments)
        for (unsigned char c : a)
            if (c == 0) return false;
    std::vector<std::string> argv{"xdg-email"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return start(program, argv);
}

std::string DesktopOpener::mailtoAddress(const std::vector<std::string>& to, const std::string& subject,
                                         const std::string& body) {
    std::string address = "mailto:";
    // Recipients keep @ and + readable, while a comma inside one becomes %2C and cannot be taken
    // for the separator between recipients.
    for (std::size_t i = 0; i < to.size(); ++i) address += (i ? "," : "") + escapeQueryValue(to[i], "@+");
    std::string query;
    if (!subject.empty()) query += "subject=" + escapeQueryValue(subject);
    // The & is needed only after a subject: Hi with body A b gives ?subject=Hi&body=A%20b, and the
    // body alone gives ?body=A%20b.
    if (!body.empty()) query += std::string(query.empty() ? "" : "&") + "body=" + escapeQueryValue(body);
    if (!query.empty()) address += "?" + query;
    return address;
}

bool DesktopOpener::notificationsAvailable() {
    return desktopSession() && !programPath("notify-send").empty();
}

bool DesktopOpener::notify(const std::string& summary, const std::string& body) {
    const std::string program = programPath("notify-send");
    if (program.empty() || !desktopSession() || summary.empty()) return false;
    if (summary.find('\0') != std::string::npos || body.find('\0') != std::string::npos) return false;
    // After "--" a text starting with "-" is the summary or the body, never an option.
    return start(program, {"notify-send", "--app-name=Paperlark", "--", summary, body});
}

void DesktopOpener::waitForOpeners() {
    // The wait releases the mutex while it blocks, which lets the collecting threads lower the
    // count. With no child running it returns at once.
    std::unique_lock lock(openersMutex);
    openersDone.wait(lock, [] { return openersRunning == 0; });
}

}  // namespace platform
