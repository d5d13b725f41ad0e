#pragma once

#include <string>
#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace platform {

// Cache files: copies of what the services send again (list replies, article files). Each write goes
// to a temporary file in the same folder that is renamed over the old one, so a reader sees the old or
// the new content, never a torn file; unlike Sandbox::writeFileAtomic nothing is flushed to the disk (a
// crash may lose the new content). The parent folder is made if needed. User data never goes here.
class CacheFiles {
public:
    static bool write(const std::string& path, const std::string& data, mode_t mode = 0600);
    // value as an XML property list (PropertyList::toXml); false when there is nothing to write.
    static bool writePropertyList(const std::string& path, const nlohmann::json& value);
};

}  // namespace platform
