#include "platform/foundation/Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFailure.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex sandboxRootMutex;
std::string rootPath;
std::atomic<bool> failBeforeRename{false};
std::atomic<bool> stopAfterRename{false};
std::atomic<int> failingWrites{0};  // an errno every write fails with (tests), 0 for none
// The bytes the sandbox's file system holds (tests), negative for no bound; writes that meet it share one lock.
std::atomic<long long> capacity{-1};
std::mutex capacityMutex;
thread_local int lastFailure = 0;
std::atomic<std::uint64_t> mainThreadFlushes{0};
// The main loop (its serial) whose thread may no longer flush: the one that has drawn its first frame.
std::atomic<std::uint64_t> flushesRefusedOnLoop{0};

// Whether the calling thread is the main one of a loop that has drawn its first frame.
bool mainThreadPastFirstFrame() {
    if (!onExistingMainLoopThread()) return false;
    const std::uint64_t refused = flushesRefusedOnLoop.load();
    return refused != 0 && refused == RunLoop::main().serial();
}

// fsync, counted when the main thread is the one that waits for it; refused there once the first frame
// is drawn (its durable writes go to the writer then, so none reaches this).
int flush(int fd) {
    if (onExistingMainLoopThread()) {
        mainThreadFlushes.fetch_add(1, std::memory_order_relaxed);
        if (mainThreadPastFirstFrame()) refuseOnMainThread("a flush to the disk");
    }
    return ::fsync(fd);
}

// Notes why a write failed (errno as it was) and answers false.
bool failedWith(int error) {
    lastFailure = error != 0 ? error : EIO;
    StorageFailure::report(lastFailure);
    return false;
}

std::string defaultRoot() {
    if (const char* env = std::getenv("PAPERLARK_SANDBOX"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/paperlark";
}

std::string folder(const std::string& relative) {
    std::string path = Sandbox::root() + "/" + relative;
    Sandbox::ensureDirectory(path);
    return path;
}

// FNV-1a: stable across runs and builds, enough to keep shortened names apart.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Cuts text to at most bytes without splitting a UTF-8 sequence.
std::string utf8Prefix(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// What the files under the root take, as the file system counts it for the test's bound: what is there now,
// not what is queued.
std::uint64_t bytesUnderRoot() {
    std::error_code ec;
    std::uint64_t total = 0;
    fs::recursive_directory_iterator it(Sandbox::root(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError)) continue;
        const auto size = it->file_size(sizeError);
        if (!sizeError) total += size;
    }
    return total;
}

// writeAll on a file system that may fill: what fits is written, and the rest fails as a full disk does.
bool writeWithinCapacity(int fd, const std::string& data) {
    if (capacity.load() < 0) return writeAll(fd, data);
    std::lock_guard lock(capacityMutex);
    const auto bound = capacity.load();
    if (bound < 0) return writeAll(fd, data);
    const std::uint64_t used = bytesUnderRoot();
    const std::uint64_t room = used >= static_cast<std::uint64_t>(bound) ? 0 : bound - used;
    if (data.size() <= room) return writeAll(fd, data);
    if (!writeAll(fd, data.substr(0, room))) return false;
    errno = ENOSPC;
    return false;
}

}  // namespace

void Sandbox::setRoot(const std::string& path) {
    // Files queued under the old root land there, not under the new one (a program sets it before it
    // writes anything; tests between tests).
    CacheFiles::settleForNewRoot();
    std::lock_guard lock(sandboxRootMutex);
    rootPath = path;
}

std::string Sandbox::root() {
    std::string path;
    {
        std::lock_guard lock(sandboxRootMutex);
        if (rootPath.empty()) rootPath = defaultRoot();
        path = rootPath;
    }
    ensureDirectory(path);
    return path;
}

std::string Sandbox::documents() {
    return folder("Documents");
}
std::string Sandbox::library() {
    return folder("Library");
}
std::string Sandbox::caches() {
    return folder("Library/Caches");
}
std::string Sandbox::applicationSupport() {
    return folder("Library/Application Support");
}
std::string Sandbox::preferences() {
    return folder("Library/Preferences");
}
std::string Sandbox::tmp() {
    return folder("tmp");
}

std::string Sandbox::escapedFileName(const std::string& name) {
    // Every byte that cannot stand in a file name is escaped, "%" too, so that distinct names never
    // share a file; a name without such bytes keeps its own text.
    std::string safe;
    safe.reserve(name.size());
    bool leading = true;
    for (char c : name) {
        if (c == '%')
            safe += "%25";
        else if (c == '/')
            safe += "%2F";
        else if (c == '\\')
            safe += "%5C";
        else if (c == '\0')
            safe += "%00";
        else if (leading && c == '.')
            safe += "%2E";
        else
            safe += c;
        if (c != '.') leading = false;
    }
    return safe;
}

std::string Sandbox::boundedFileName(const std::string& safe) {
    if (safe.size() <= maxFileNameBytes) return safe;
    char hash[20];
    std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(fnv1a(safe)));
    std::string extension;
    if (auto dot = safe.rfind('.'); dot != std::string::npos && safe.size() - dot <= 16) {
        extension = safe.substr(dot);
    }
    return utf8Prefix(safe, maxFileNameBytes - extension.size() - std::string(hash).size()) + hash + extension;
}

std::string Sandbox::safeFileName(const std::string& name) {
    const std::string safe = escapedFileName(name);
    // No escaped name is a lone "%".
    if (safe.empty()) return "%";
    return boundedFileName(safe);
}

bool Sandbox::ensureDirectory(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::path p(path);
    // Make each missing level ourselves so new folders get 0700 rather than the umask default.
    fs::path built;
    for (const auto& part : p) {
        built /= part;
        if (fs::is_directory(built, ec)) continue;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return fs::is_directory(path, ec);
}

bool Sandbox::removePath(const std::string& path) {
    CacheFiles::forget(path);
    // The writer may be finishing a file in the folder meanwhile (it removes that file once written): its
    // temporary file can appear while the folder is emptied, so the removal is tried again.
    std::error_code ec;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ec.clear();
        fs::remove_all(path, ec);
        if (!ec) break;
    }
    return !ec;
}

bool Sandbox::fileExists(const std::string& path) {
    // A file queued is there already, and so is the folder it goes into; one removed while the writer
    // wrote it is gone.
    if (CacheFiles::pending(path) || CacheFiles::pendingUnder(path)) return true;
    if (CacheFiles::removing(path)) return false;
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::uint64_t> Sandbox::fileSize(const std::string& path) {
    if (const auto queued = CacheFiles::pending(path)) return queued->size();
    if (CacheFiles::removing(path)) return std::nullopt;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

std::uint64_t Sandbox::folderSize(const std::string& path) {
    // Files the writer still holds count at the size queued, without waiting for it.
    std::unordered_map<std::string, std::uint64_t> queued;
    for (auto& [file, size] : CacheFiles::pendingBelow(path)) queued.emplace(std::move(file), size);
    std::error_code ec;
    std::uint64_t total = 0;
    fs::recursive_directory_iterator it(path, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const std::string file = it->path().string();
            if (queued.contains(file) || CacheFiles::removing(file)) continue;
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    for (const auto& entry : queued) total += entry.second;
    return total;
}

std::optional<std::string> Sandbox::readFile(const std::string& path) {
    // What is queued for the file is what it will hold: read from memory until written.
    if (const auto queued = CacheFiles::pending(path)) return *queued;
    if (CacheFiles::removing(path)) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

bool Sandbox::writeFileAtomic(const std::string& path, const std::string& data, mode_t mode, const Prepare& prepare,
                              const Failed& queuedWriteFailed) {
    // A write queued before for the path lands first, so it never overwrites this one; the main thread
    // queues this one behind it rather than wait. Past the first frame the main thread never waits for
    // the disk: every durable write it makes goes to the writer.
    if (onExistingMainLoopThread() && (mainThreadPastFirstFrame() || CacheFiles::holds(path))) {
        CacheFiles::writeDurablyLater(path, data, mode, prepare, queuedWriteFailed);
        return true;
    }
    if (!onExistingMainLoopThread()) CacheFiles::settle(path);
    if (const int failing = failingWrites.load()) return failedWith(failing);
    fs::path target(path);
    fs::path parent = target.parent_path();
    if (!parent.empty() && !ensureDirectory(parent.string())) return failedWith(errno);

    std::string temp;
    int fd = openTemporaryBeside(path, temp);
    if (fd < 0) return failedWith(errno);
    int error = 0;
    bool ok = ::fchmod(fd, mode) == 0 && writeWithinCapacity(fd, data) && flush(fd) == 0;
    if (!ok) error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && prepare) prepare(temp);
    if (ok && failBeforeRename.load()) {
        ok = false;
        error = EIO;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return failedWith(error);
    }
    // A crash here leaves the new file in place as the rename put it.
    if (stopAfterRename.load()) return false;
    // Make the rename itself durable.
    int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        flush(dir);
        ::close(dir);
    }
    StorageFailure::written();
    return true;
}

void Sandbox::writeFileAtomicLater(const std::string& path, std::string data, mode_t mode, const Prepare& prepare) {
    CacheFiles::writeDurablyLater(path, std::move(data), mode, prepare);
}

void Sandbox::refuseFlushesOnMainThread() {
    flushesRefusedOnLoop.store(RunLoop::main().serial());
}

std::uint64_t Sandbox::flushesOnMainThread() {
    return mainThreadFlushes.load(std::memory_order_relaxed);
}

int Sandbox::lastWriteError() {
    return lastFailure;
}

bool Sandbox::isStorageFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

bool Sandbox::isStorageReadOnly(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

std::string Sandbox::writeFailureText(int error) {
    if (isStorageReadOnly(error)) return kReadOnlyText;
    return kNoSpaceText;
}

void Sandbox::setFailingWritesForTesting(int error) {
    // What was queued before the storage fails is written first.
    CacheFiles::settleForTesting();
    failingWrites.store(error);
}

void Sandbox::setCapacityForTesting(std::optional<std::uint64_t> bytes) {
    CacheFiles::settleForTesting();
    capacity.store(bytes ? static_cast<long long>(*bytes) : -1);
}

std::uint64_t Sandbox::bytesInUseForTesting() {
    CacheFiles::settleForTesting();
    return bytesUnderRoot();
}

void Sandbox::setFailBeforeRenameForTesting(bool fail) {
    failBeforeRename.store(fail);
}

void Sandbox::setStopAfterRenameForTesting(bool stop) {
    stopAfterRename.store(stop);
}

}  // namespace platform
