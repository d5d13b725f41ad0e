#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin {

// Builds zip archives in memory: the update packages the stand-in serves, and malformed ones for tests
// (entries with paths, links, folders).
class ZipWriter {
public:
    enum class Kind { File, Symlink, Directory };
    struct Entry {
        std::string name;
        std::string bytes;  // a link's target for Symlink
        Kind kind = Kind::File;
    };

    // The archive's bytes; nullopt when it cannot be made.
    static std::optional<std::string> make(const std::vector<Entry>& entries);
};

}  // namespace standin
