#include "platform/foundation/InterruptedWrites.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/foundation/CacheFiles.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// ".tmp." and mkstemp's six characters.
constexpr std::size_t kTemporarySuffix = 11;

}  // namespace

bool isInterruptedWriteName(const std::string& fileName) {
    // mkstemp's six characters after the ".tmp." marker.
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
