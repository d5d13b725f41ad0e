#include "platform/foundation/InterruptedWrites.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/foundation/CacheFiles.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// ".tmp." and the six characters after it.
constexpr std::size_t kTemporarySuffix = 11;

}  // namespace

int openTemporaryBeside(const std::string& path, std::string& temp) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path + ".tmp.";
        for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool isInterruptedWriteName(const std::string& fileName) {
    // Six letters or digits after the ".tmp." marker.
    static const std::string marker = ".tmp.";
    constexpr std::size_t suffix = 6;
    if (fileName.size() <= marker.size() + suffix) return false;
    const std::size_t at = fileName.size() - suffix - marker.size();
    if (fileName.compare(at, marker.size(), marker) != 0) return false;
    for (std::size_t i = fileName.size() - suffix; i < fileName.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(fileName[i]))) return false;
    }
    return true;
}

std::size_t removeInterruptedWrites(const std::string& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || !isInterruptedWriteName(it->path().filename().string())) continue;
        // The writer thread's file under way is not an interrupted one (nor waited for).
        const std::string file = it->path().string();
        if (!CacheFiles::holds(file.substr(0, file.size() - kTemporarySuffix))) found.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const auto& path : found) {
        std::error_code removeError;
        if (fs::remove(path, removeError)) ++removed;
    }
    return removed;
}

}  // namespace platform
