#pragma once

#include "stand-in/Reply.h"
#include "stand-in/Request.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

namespace standin {

// Files of the data folder, served by path with single byte ranges. Paths never leave the folder.
class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    // When set, a Range header is ignored and the whole file comes back with 200.
    void setIgnoreRange(bool ignore) { ignoreRange_ = ignore; }
    bool ignoreRange() const { return ignoreRange_; }

    // The file for a request path, or nothing when the path is unsafe or names no regular file.
    std::optional<std::filesystem::path> resolve(const std::string& requestPath) const;
    // 200, 206 or 416 for an existing file; 404 otherwise.
    Reply serve(const Request& request) const;

    static std::string contentTypeFor(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
    std::atomic<bool> ignoreRange_{false};
};

}  // namespace standin
