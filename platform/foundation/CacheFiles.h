#pragma once

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace platform {

// Cache files: copies of what the services send again (list replies, article files). Each write goes
// to a temporary file in the same folder that is renamed over the old one, so a reader sees the old or
// the new content, never a torn file; unlike Sandbox::writeFileAtomic nothing is flushed to the disk (a
// crash may lose the new content). The parent folder is made if needed. User data never goes here.
//
// Files can also be queued for the cache writer, one background thread that writes them in the order
// queued (of two for one path the later wins), so the caller need not wait for the disk. Until they are
// written, whoever looks at files waits: Sandbox's reads, existence checks, writes and removals, the
// property-list reader and writer, and the synchronous writes here settle the queue first, so nobody
// finds a queued file missing or old, and nothing written later is overwritten by an older queued one.
class CacheFiles {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;  // path, content

    static bool write(const std::string& path, const std::string& data, mode_t mode = 0600);
    // value as an XML property list (PropertyList::toXml); false when there is nothing to write.
    static bool writePropertyList(const std::string& path, const nlohmann::json& value);

    // Queues the files (owner-only; a file that cannot be written is skipped, as with write). Written
    // at once when no thread can be had; written before the process ends normally.
    static void writeLater(Files files);
    // Returns once every file queued before the call is written (or skipped).
    static void settle();
};

}  // namespace platform
