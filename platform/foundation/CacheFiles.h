#pragma once

#include <functional>
#include <memory>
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
// Files can also be queued for the writer, one background thread that writes them in the order queued
// (of two for one path the later wins), so the caller need not wait for the disk. Durable files (user
// data, settings) go through the same queue and are written as Sandbox::writeFileAtomic writes them,
// flushed to the disk before and after the rename. Until a file is written, reading it (Sandbox's reads,
// existence checks and sizes, the property-list reader) gives what was queued, from memory; a write of
// the same path waits for the queued ones, and removals, folder sizes and a change of the sandbox wait
// for the whole queue, so nobody finds a queued file missing or old, and nothing written later is
// overwritten by an older queued one.
class CacheFiles {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;  // path, content
    // Run on the writer's thread with the path once a durable file is written.
    using Written = std::function<void(const std::string& path)>;

    static bool write(const std::string& path, const std::string& data, mode_t mode = 0600);
    // value as an XML property list (PropertyList::toXml); false when there is nothing to write.
    static bool writePropertyList(const std::string& path, const nlohmann::json& value);

    // Queues the files (owner-only; a file that cannot be written is skipped, as with write). Written
    // at once when no thread can be had; written before the process ends normally.
    static void writeLater(Files files);
    // Queues one durable file: written as Sandbox::writeFileAtomic writes it (a failure is reported to
    // StorageFailure from the writer's thread); written, when given, runs once it is.
    static void writeDurablyLater(const std::string& path, std::string data, mode_t mode = 0600,
                                  const Written& written = {});
    // Returns once every file queued before the call is written (or skipped).
    static void settle();
    // Returns once no write of path waits in the queue.
    static void settle(const std::string& path);
    // The content queued for path and not yet written; null when none waits.
    static std::shared_ptr<const std::string> pending(const std::string& path);
    // Whether a file queued and not yet written lies below folder.
    static bool pendingUnder(const std::string& folder);
    // Tests: the writer writes nothing queued while held (what waits for it waits too).
    static void holdWritesForTesting(bool held);
};

}  // namespace platform
