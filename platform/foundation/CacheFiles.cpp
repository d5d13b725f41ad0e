#include "platform/foundation/CacheFiles.h"

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {

// A temporary file beside path, owner-only; -1 when the folder is missing.
int temporaryBeside(const std::string& path, std::string& temp) {
    return openTemporaryBeside(path, temp);
}

bool writeNow(const std::string& path, const std::string& data, mode_t mode) {
    std::string temp;
    int fd = temporaryBeside(path, temp);
    if (fd < 0 && errno == ENOENT) {
        // The folder is made only when the first try finds it missing: one system call less per file.
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (parent.empty() || !Sandbox::ensureDirectory(parent.string())) return false;
        fd = temporaryBeside(path, temp);
    }
    if (fd < 0) return false;
    bool ok = mode == 0600 || ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

class Writer {
public:
    // Never destroyed: files queued at any time, even while the program ends, are written; what is
    // queued when it ends normally is written first.
    static Writer& shared() {
        static Writer* const writer = [] {
            auto* made = new Writer;
            std::atexit([] { shared().waitForAll(); });
            return made;
        }();
        return *writer;
    }

    void add(CacheFiles::Files files, bool durable, mode_t mode, const CacheFiles::Prepare& prepare = {},
             const CacheFiles::Failed& failed = {}) {
        std::unique_lock lock(mutex_);
        if (!started()) {
            lock.unlock();
            for (const auto& [path, data] : files)
                write({path, std::make_shared<const std::string>(data), mode, durable, prepare, failed, 0});
            return;
        }
        queued_ += files.size();
        for (auto& [path, data] : files) {
            Item item{
                std::move(path), std::make_shared<const std::string>(std::move(data)), mode, durable, prepare, failed,
                ++sequence_};
            pending_[item.path] = {item.data, item.sequence};
            queue_.push_back(std::move(item));
        }
        wake_.notify_one();
    }

    void hold(bool held) {
        std::lock_guard lock(mutex_);
        held_ = held;
        wake_.notify_one();
    }

    bool held() {
        std::lock_guard lock(mutex_);
        return held_;
    }

    // The writer's own writes never wait for the queue they are part of.
    bool onWriterThread() const { return std::this_thread::get_id() == workerId_.load(); }

    // Every wait for the writer: refused on the main thread unless allowed, and counted there when made.
    void waitForAll(bool allowedOnMainThread = true, bool counted = false) {
        if (onWriterThread()) return;
        const bool mainThread = onExistingMainLoopThread();
        if (mainThread && !allowedOnMainThread) refuseOnMainThread("waiting for the disk writer");
        std::unique_lock lock(mutex_);
        const auto target = queued_;
        // Counted when the writer has work left, that is when the main thread really waits.
        if (mainThread && counted && written_ < target) mainThreadWaits_.fetch_add(1, std::memory_order_relaxed);
        writtenChanged_.wait(lock, [&] { return written_ >= target; });
    }

    void waitFor(const std::string& path) {
        if (onWriterThread()) return;
        refuseOnMainThread("waiting for the disk writer");
        std::unique_lock lock(mutex_);
        writtenChanged_.wait(lock, [&] { return !pending_.contains(path); });
    }

    std::uint64_t mainThreadWaits() const { return mainThreadWaits_.load(std::memory_order_relaxed); }

    std::shared_ptr<const std::string> pending(const std::string& path) {
        std::lock_guard lock(mutex_);
        auto it = pending_.find(path);
        return it == pending_.end() ? nullptr : it->second.data;
    }

    bool removing(const std::string& path) {
        std::lock_guard lock(mutex_);
        auto it = pending_.find(path);
        return it != pending_.end() && !it->second.data;
    }

    bool holds(const std::string& path) {
        std::lock_guard lock(mutex_);
        return pending_.contains(path);
    }

    // The files queued in the folder path (or below it), with their sizes: the folder will be there.
    std::vector<std::pair<std::string, std::uint64_t>> below(const std::string& path, bool firstOnly = false) {
        const std::string folder = folderOf(path);
        std::vector<std::pair<std::string, std::uint64_t>> found;
        std::lock_guard lock(mutex_);
        for (const auto& [file, entry] : pending_) {
            if (!entry.data || !file.starts_with(folder)) continue;
            found.emplace_back(file, entry.data->size());
            if (firstOnly) break;
        }
        return found;
    }

    void forget(const std::string& path) {
        const std::string folder = folderOf(path);
        const auto under = [&](const std::string& file) { return file == path || file.starts_with(folder); };
        std::lock_guard lock(mutex_);
        const auto before = queue_.size();
        std::erase_if(queue_, [&](const Item& item) { return under(item.path); });
        written_ += before - queue_.size();
        std::erase_if(pending_, [&](const auto& entry) { return under(entry.first); });
        // The file being written takes its place and is then removed: until then it reads as missing.
        if (current_ && under(current_->path)) {
            pending_[current_->path] = {nullptr, current_->sequence};
            currentForgotten_ = path;
        }
        writtenChanged_.notify_all();
    }

private:
    struct Item {
        std::string path;
        std::shared_ptr<const std::string> data;
        mode_t mode;
        bool durable;
        CacheFiles::Prepare prepare;  // on the temporary file of a durable write
        CacheFiles::Failed failed;    // when a durable write failed
        std::uint64_t sequence;
    };
    struct Entry {
        std::shared_ptr<const std::string> data;  // null: removed while being written
        std::uint64_t sequence;                   // of the last write queued for the path
    };

    Writer() = default;

    static std::string folderOf(const std::string& path) { return path.ends_with('/') ? path : path + '/'; }

    // A file removed while it was being written goes once written, with the folders its write made
    // again below what was removed (only empty ones).
    static void removeWritten(const std::string& path, const std::string& removed) {
        std::error_code error;
        std::filesystem::remove(path, error);
        for (auto folder = std::filesystem::path(path).parent_path();
             folder.string().size() >= removed.size() && ::rmdir(folder.c_str()) == 0;)
            folder = folder.parent_path();
    }

    static void write(const Item& item) {
        try {
            if (item.durable) {
                if (!Sandbox::writeFileAtomic(item.path, *item.data, item.mode, item.prepare) && item.failed)
                    item.failed(Sandbox::lastWriteError());
            } else
                writeNow(item.path, *item.data, item.mode);
        } catch (...) {
            // A file that cannot be written is skipped.
        }
    }

    // Called holding the lock: whether the writer's thread runs (started on first use).
    bool started() {
        if (worker_.joinable()) return true;
        try {
            worker_ = std::thread([this] {
                workerId_.store(std::this_thread::get_id());
                run();
            });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !queue_.empty() && !held_; });
            Item item = std::move(queue_.front());
            queue_.pop_front();
            current_ = &item;
            currentForgotten_.clear();
            lock.unlock();
            write(item);
            lock.lock();
            if (!currentForgotten_.empty()) removeWritten(item.path, currentForgotten_);
            current_ = nullptr;
            // Read from memory until the last write queued for the path is done.
            if (auto it = pending_.find(item.path); it != pending_.end() && it->second.sequence == item.sequence)
                pending_.erase(it);
            ++written_;
            writtenChanged_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable writtenChanged_;
    std::deque<Item> queue_;
    // By path: the content of the last write queued for it.
    std::unordered_map<std::string, Entry> pending_;
    const Item* current_ = nullptr;  // the item being written
    std::string currentForgotten_;   // what was removed meanwhile with its path in it

    std::size_t queued_ = 0;
    std::size_t written_ = 0;
    std::uint64_t sequence_ = 0;
    bool held_ = false;
    std::atomic<std::uint64_t> mainThreadWaits_{0};
    std::thread worker_;
    std::atomic<std::thread::id> workerId_;
};

}  // namespace

bool CacheFiles::write(const std::string& path, const std::string& data, mode_t mode) {
    // The main thread never waits for the writer: behind a queued write of the path, this one is queued too.
    if (onExistingMainLoopThread()) {
        if (!Writer::shared().holds(path)) return writeNow(path, data, mode);
        Files files;
        files.emplace_back(path, data);
        Writer::shared().add(std::move(files), false, mode);
        return true;
    }
    Writer::shared().waitFor(path);
    return writeNow(path, data, mode);
}

bool CacheFiles::writePropertyList(const std::string& path, const nlohmann::json& value) {
    const auto xml = PropertyList::toXml(value);
    return xml && write(path, *xml);
}

void CacheFiles::writeLater(Files files) {
    if (!files.empty()) Writer::shared().add(std::move(files), false, 0600);
}

void CacheFiles::writeDurablyLater(const std::string& path, std::string data, mode_t mode, const Prepare& prepare,
                                   const Failed& failed) {
    Files files;
    files.emplace_back(path, std::move(data));
    Writer::shared().add(std::move(files), true, mode, prepare, failed);
}

void CacheFiles::settle() {
    Writer::shared().waitForAll(false);
}

void CacheFiles::settle(const std::string& path) {
    Writer::shared().waitFor(path);
}

void CacheFiles::settleForTesting() {
    if (Writer::shared().held()) return;
    Writer::shared().waitForAll();
}

void CacheFiles::settleForNewRoot() {
    Writer::shared().waitForAll(true, true);
}

std::uint64_t CacheFiles::waitsOnMainThread() {
    return Writer::shared().mainThreadWaits();
}

void CacheFiles::holdWritesForTesting(bool held) {
    Writer::shared().hold(held);
}

std::shared_ptr<const std::string> CacheFiles::pending(const std::string& path) {
    return Writer::shared().pending(path);
}

bool CacheFiles::removing(const std::string& path) {
    return Writer::shared().removing(path);
}

bool CacheFiles::pendingUnder(const std::string& folder) {
    return !Writer::shared().below(folder, true).empty();
}

std::vector<std::pair<std::string, std::uint64_t>> CacheFiles::pendingBelow(const std::string& folder) {
    return Writer::shared().below(folder);
}

bool CacheFiles::holds(const std::string& path) {
    return Writer::shared().holds(path);
}

void CacheFiles::forget(const std::string& path) {
    Writer::shared().forget(path);
}

}  // namespace platform
