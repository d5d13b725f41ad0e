#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <cstdint>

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
// existence checks and sizes, the property-list reader) gives what was queued, from memory. The main
// thread never waits for the writer: a write of a path the writer still holds joins the queue behind it,
// a removal drops what is queued below it (a file being written is removed once written, and reads as
// missing meanwhile), and settle() refuses to run there. Other threads' writes of a queued path wait for
// it, so nothing written later is overwritten by an older queued one.
class CacheFiles {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;  // path, content
    // Run on the writer's thread with the finished temporary file of a durable write, before it takes
    // the place of the old one: what the file carries (a mark) is there from its first moment in place.
    using Prepare = std::function<void(const std::string& temporary)>;
    // Run on the writer's thread once a durable write failed (with why: an errno value), before reads of
    // its path stop giving what was queued: whoever keeps what the write carried takes it over there.
    using Failed = std::function<void(int error)>;

    // On the main thread a path the writer still holds is queued behind it instead (true: written later).
    static bool write(const std::string& path, const std::string& data, mode_t mode = 0600);
    // value as an XML property list (PropertyList::toXml); false when there is nothing to write.
    static bool writePropertyList(const std::string& path, const nlohmann::json& value);

    // Queues the files (owner-only; a file that cannot be written is skipped, as with write). Written
    // at once when no thread can be had; written before the process ends normally.
    static void writeLater(Files files);
    // Queues one durable file: written as Sandbox::writeFileAtomic writes it (a failure is reported to
    // StorageFailure from the writer's thread, and to failed when given); prepare, when given, runs on its
    // temporary file.
    static void writeDurablyLater(const std::string& path, std::string data, mode_t mode = 0600,
                                  const Prepare& prepare = {}, const Failed& failed = {});
    // Returns once every file queued before the call is written (or skipped). Waiting for the disk:
    // refused on the main thread (the process stops there, as for other waits the main thread must not make).
    static void settle();
    // Returns once no write of path waits in the queue; refused on the main thread as settle() is.
    static void settle(const std::string& path);
    // Tests and benches: settle() that may run on the main thread (to read what the writer wrote); at
    // once while the writer is held (what it holds stays queued).
    static void settleForTesting();
    // Sandbox::setRoot: settle() on any thread, counted in waitsOnMainThread when on the main one.
    static void settleForNewRoot();
    // How many times the main thread has waited for the writer since the process started (only a change
    // of the sandbox's root may, when files are still queued; tests' settleForTesting is not counted).
    // Benches watch it stay 0.
    static std::uint64_t waitsOnMainThread();

    // The content queued for path and not yet written; null when none waits (or path is being removed).
    static std::shared_ptr<const std::string> pending(const std::string& path);
    // Whether path was removed while the writer was writing it: it reads as missing until that is undone.
    static bool removing(const std::string& path);
    // Whether a file queued and not yet written lies below folder.
    static bool pendingUnder(const std::string& folder);
    // The files queued below folder with the size each will have.
    static std::vector<std::pair<std::string, std::uint64_t>> pendingBelow(const std::string& folder);
    // Whether a write of path is queued or under way (a synchronous write of it would have to wait).
    static bool holds(const std::string& path);
    // Drops the writes queued for path or below it, without waiting: one under way is removed once it is
    // written (it reads as missing meanwhile). The caller removes what is on the disk.
    static void forget(const std::string& path);
    // Tests: the writer writes nothing queued while held (what waits for it waits too).
    static void holdWritesForTesting(bool held);
};

}  // namespace platform
