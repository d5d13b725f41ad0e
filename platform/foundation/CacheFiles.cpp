#include "platform/foundation/CacheFiles.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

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

    void add(CacheFiles::Files files) {
        std::unique_lock lock(mutex_);
        if (!started()) {
            lock.unlock();
            for (const auto& [path, data] : files) writeNow(path, data, 0600);
            return;
        }
        queued_ += files.size();
        for (auto& file : files) queue_.push_back(std::move(file));
        wake_.notify_one();
    }

    void settle() {
        std::unique_lock lock(mutex_);
        const auto target = queued_;
        writtenChanged_.wait(lock, [&] { return written_ >= target; });
    }

private:
    Writer() = default;

    // Called holding the lock: whether the writer's thread runs (started on first use).
    bool started() {
        if (worker_.joinable()) return true;
        try {
            worker_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !queue_.empty(); });
            auto [path, data] = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            try {
                writeNow(path, data, 0600);
            } catch (...) {
                // A file that cannot be written is skipped.
            }
            lock.lock();
            ++written_;
            writtenChanged_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable writtenChanged_;
    std::deque<std::pair<std::string, std::string>> queue_;
    std::size_t queued_ = 0;
    std::size_t written_ = 0;
    std::thread worker_;
};

}  // namespace

bool CacheFiles::write(const std::string& path, const std::string& data, mode_t mode) {
    settle();
    return writeNow(path, data, mode);
}

bool CacheFiles::writePropertyList(const std::string& path, const nlohmann::json& value) {
    const auto xml = PropertyList::toXml(value);
    return xml && write(path, *xml);
}

void CacheFiles::writeLater(Files files) {
    if (!files.empty()) Writer::shared().add(std::move(files));
}

void CacheFiles::settle() {
    Writer::shared().settle();
}

}  // namespace platform
