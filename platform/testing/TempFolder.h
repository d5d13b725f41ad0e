#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

// A fresh folder under the system's temporary folder (TMPDIR), removed with everything in it when the
// object goes. Tests make their folders with it so that a run leaves nothing behind. A folder that
// could not be made has an empty path.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "paperlark-test") {
        std::error_code error;
        const auto base = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() { remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    TempFolder(TempFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    TempFolder& operator=(TempFolder&& other) noexcept {
        if (this != &other) {
            remove();
            path_ = std::move(other.path_);
            other.path_.clear();
        }
        return *this;
    }

    const std::string& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return std::filesystem::path(path_) / name; }
    explicit operator bool() const { return !path_.empty(); }

    // Removes the folder now (the object then holds none), also where a test took the write
    // permission of a folder inside away.
    void remove() {
        if (path_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (error) {
            namespace fs = std::filesystem;
            std::error_code ignored;
            fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
            for (auto it = fs::recursive_directory_iterator(path_, ignored); !ignored && it != fs::end(it);
                 it.increment(ignored)) {
                if (it->is_directory(ignored))
                    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
            fs::remove_all(path_, ignored);
        }
        path_.clear();
    }

private:
    std::string path_;
};

}  // namespace platform
