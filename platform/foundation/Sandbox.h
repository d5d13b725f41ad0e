#pragma once

#include <sys/types.h>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The application's private file area: Documents, Library (Caches, Application Support, Preferences)
// and tmp under one root folder. Folders are made when first asked for. Also the file helpers the rest
// of the code uses, so that every write of user data is atomic and owner-only.
class Sandbox {
public:
    // The root; tests give each test its own. Without setRoot: $PAPERLARK_SANDBOX, else
    // ~/.local/share/paperlark.
    static void setRoot(const std::string& path);
    static std::string root();

    static std::string documents();
    static std::string library();
    static std::string caches();              // Library/Caches
    static std::string applicationSupport();  // Library/Application Support
    static std::string preferences();         // Library/Preferences
    static std::string tmp();

    // A name that is safe as one entry of one folder, one to one: "%", "/", "\\", NUL and leading dots
    // are escaped as "%XX" (so never "." or ".."), at most maxFileNameBytes bytes (longer names keep
    // their start and extension and gain a hash of the whole name), "%" for an empty name.
    static constexpr std::size_t maxFileNameBytes = 200;
    static std::string safeFileName(const std::string& name);
    // The two steps of safeFileName: the one-to-one escaping, and the bound on a name's length
    // (a longer one keeps its start and extension around a hash of the whole).
    static std::string escapedFileName(const std::string& name);
    static std::string boundedFileName(const std::string& safe);

    static bool ensureDirectory(const std::string& path);  // with parents, 0700 for new folders
    // Recursive; a missing path is fine. Writes queued below it are dropped, never waited for.
    static bool removePath(const std::string& path);
    static bool fileExists(const std::string& path);
    static std::optional<std::uint64_t> fileSize(const std::string& path);
    static std::uint64_t folderSize(const std::string& path);  // regular files below it, 0 if missing
    static std::optional<std::string> readFile(const std::string& path);
    // Run on the finished temporary file before it takes path's place: what the file carries besides its
    // content and mode (a mark) is there from its first moment in place.
    using Prepare = std::function<void(const std::string& temporary)>;
    // Writes a temporary file in the same folder with its mode, flushes it to disk, prepares it and
    // renames it over path, so path holds either the old or the new content. The parent folder is made
    // if needed. On the main thread a path the writer thread still holds is not waited for, nor any path
    // past the first frame (refuseFlushesOnMainThread): the write joins the queue (true; a failure reaches
    // StorageFailure and, when given, queuedWriteFailed from the writer's thread, before reads of path stop
    // giving what was queued).
    using Failed = std::function<void(int error)>;
    static bool writeFileAtomic(const std::string& path, const std::string& data, mode_t mode = 0600,
                                const Prepare& prepare = {}, const Failed& queuedWriteFailed = {});
    // The same write done by the writer thread (CacheFiles), in the order queued, so the caller never
    // waits for the disk; until it is done, reading the file here gives data. A failure reaches
    // StorageFailure from the writer's thread; prepare, when given, runs there on the temporary file.
    static void writeFileAtomicLater(const std::string& path, std::string data, mode_t mode = 0600,
                                     const Prepare& prepare = {});

    // How many times the main thread has waited here for the disk to flush a file or a folder (two for
    // each writeFileAtomic it made) since the process started. Benches and tests watch it fall to nothing.
    static std::uint64_t flushesOnMainThread();
    // From now on the main thread of the current main loop never flushes: its writeFileAtomic joins the
    // writer's queue (true; a failure reaches StorageFailure from the writer's thread, reads meanwhile give
    // what was queued), and a flush there all the same stops the process (refuseOnMainThread). The program
    // calls it once its first frame is drawn; a new main loop (RunLoop::reset) starts without it.
    static void refuseFlushesOnMainThread();

    // Why this thread's latest failed writeFileAtomic failed (an errno value; 0 when none failed).
    static int lastWriteError();
    // Full storage (no space, over quota) and storage that cannot be written (read-only, refused).
    static bool isStorageFull(int error);
    static bool isStorageReadOnly(int error);
    // The short message telling the user why something could not be saved.
    static constexpr const char* kNoSpaceText = "存储空间不足，无法保存";
    static constexpr const char* kReadOnlyText = "存储无法写入，无法保存";
    static std::string writeFailureText(int error);

    // Tests: makes writeFileAtomic fail just before its rename, as a crash there would.
    static void setFailBeforeRenameForTesting(bool fail);
    // Tests: makes writeFileAtomic stop right after its rename (false, nothing reported), as a crash
    // there would: what the file carries then is all it will ever carry.
    static void setStopAfterRenameForTesting(bool stop);
    // Tests: (once the writes queued before are written) every writeFileAtomic fails with this errno (ENOSPC for a full
    // disk, EROFS for a read-only one), 0 to write again. Stands in for a full or read-only file system.
    static void setFailingWritesForTesting(int error);
    // Tests: (once the writes queued before are written) the files under the root take at most this many
    // bytes, none for no bound. writeFileAtomic writes what still fits of its data and then fails with ENOSPC,
    // as a small file system that fills part-way through a write does; a file removed gives its room back.
    static void setCapacityForTesting(std::optional<std::uint64_t> bytes);
    // Tests: what the files under the root take now (once the writes queued before are written).
    static std::uint64_t bytesInUseForTesting();
};

}  // namespace platform
