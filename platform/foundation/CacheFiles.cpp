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

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {

// A temporary file beside path (mkstemp makes it owner-only); -1 when the folder is missing.
int temporaryBeside(const std::string& path, std::string& temp) {
    temp = path + ".tmp.XXXXXX";
    return ::mkstemp(temp.data());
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
            std::atexit([] { shared().settle(); });
            return made;
        }();
        return *writer;
    }

    void add(CacheFiles::Files files, bool durable, mode_t mode, const CacheFiles::Written& written = {}) {
        std::unique_lock lock(mutex_);
        if (!started()) {
            lock.unlock();
            for (const auto& [path, data] : files)
                write({path, std::make_shared<const std::string>(data), mode, durable, written});
            return;
        }
        queued_ += files.size();
        for (auto& [path, data] : files) {
            Item item{std::move(path), std::make_shared<const std::string>(std::move(data)), mode, durable, written};
            auto& waiting = pending_[item.path];
            waiting.first = item.data;
            ++waiting.second;
            queue_.push_back(std::move(item));
        }
        wake_.notify_one();
    }

    void hold(bool held) {
        std::lock_guard lock(mutex_);
        held_ = held;
        wake_.notify_one();
    }

    // The writer's own writes never wait for the queue they are part of.
    bool onWriterThread() const { return std::this_thread::get_id() == workerId_.load(); }

    void settle() {
        if (onWriterThread()) return;
        std::unique_lock lock(mutex_);
        const auto target = queued_;
        writtenChanged_.wait(lock, [&] { return written_ >= target; });
    }

    void settle(const std::string& path) {
        if (onWriterThread()) return;
        std::unique_lock lock(mutex_);
        writtenChanged_.wait(lock, [&] { return !pending_.contains(path); });
    }

    std::shared_ptr<const std::string> pending(const std::string& path) {
        std::lock_guard lock(mutex_);
        auto it = pending_.find(path);
        return it == pending_.end() ? nullptr : it->second.first;
    }

    // Whether a file queued lies in the folder path (or below it): the folder will be there.
    bool pendingUnder(const std::string& path) {
        const std::string folder = path.ends_with('/') ? path : path + '/';
        std::lock_guard lock(mutex_);
        for (const auto& entry : pending_)
            if (entry.first.starts_with(folder)) return true;
        return false;
    }

private:
    struct Item {
        std::string path;
        std::shared_ptr<const std::string> data;
        mode_t mode;
        bool durable;
        CacheFiles::Written written;  // after a durable write that succeeded
    };

    Writer() = default;

    static void write(const Item& item) {
        try {
            if (item.durable) {
                if (Sandbox::writeFileAtomic(item.path, *item.data, item.mode) && item.written) item.written(item.path);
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
            lock.unlock();
            write(item);
            lock.lock();
            // Read from memory until the last write queued for the path is done.
            if (auto it = pending_.find(item.path); it != pending_.end() && --it->second.second == 0)
                pending_.erase(it);
            ++written_;
            writtenChanged_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable writtenChanged_;
    std::deque<Item> queue_;
    // By path: the content of the last write queued and how many writes of it wait.
    std::unordered_map<std::string, std::pair<std::shared_ptr<const std::string>, int>> pending_;
    std::size_t queued_ = 0;
    std::size_t written_ = 0;
    bool held_ = false;
    std::thread worker_;
    std::atomic<std::thread::id> workerId_;
};

}  // namespace

bool CacheFiles::write(const std::string& path, const std::string& data, mode_t mode) {
    Writer::shared().settle(path);
    return writeNow(path, data, mode);
}

bool CacheFiles::writePropertyList(const std::string& path, const nlohmann::json& value) {
    const auto xml = PropertyList::toXml(value);
    return xml && write(path, *xml);
}

void CacheFiles::writeLater(Files files) {
    if (!files.empty()) Writer::shared().add(std::move(files), false, 0600);
}

void CacheFiles::writeDurablyLater(const std::string& path, std::string data, mode_t mode, const Written& written) {
    Files files;
    files.emplace_back(path, std::move(data));
    Writer::shared().add(std::move(files), true, mode, written);
}

void CacheFiles::settle() {
    Writer::shared().settle();
}

void CacheFiles::holdWritesForTesting(bool held) {
    Writer::shared().hold(held);
}

void CacheFiles::settle(const std::string& path) {
    Writer::shared().settle(path);
}

std::shared_ptr<const std::string> CacheFiles::pending(const std::string& path) {
    return Writer::shared().pending(path);
}

bool CacheFiles::pendingUnder(const std::string& folder) {
    return Writer::shared().pendingUnder(folder);
}

}  // namespace platform
