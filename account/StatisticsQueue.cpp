#include "account/StatisticsQueue.h"

#include <sys/stat.h>
#include <unistd.h>

namespace paperlark {

std::shared_ptr<StatisticsQueue> StatisticsQueue::create(std::string path, Install install) {
    return std::shared_ptr<StatisticsQueue>(new StatisticsQueue(std::move(path), std::move(install)));
}

StatisticsQueue::StatisticsQueue(std::string path, Install install)
    : path_(std::move(path)), install_(std::move(install)) {}

// Takes the turn for one operation or step, unless the calling thread holds it already (the operation
// then runs inline, within the one that holds it).
class StatisticsQueue::Turn {
public:
    explicit Turn(StatisticsQueue& queue) : queue_(queue), nested_(queue.heldHere()) {
        if (nested_) return;
        queue_.turn_.lock();
        queue_.holder_.store(std::this_thread::get_id());
    }
    ~Turn() {
        if (nested_) return;
        queue_.holder_.store(std::thread::id());
        queue_.turn_.unlock();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    StatisticsQueue& queue_;
    const bool nested_;
};

void StatisticsQueue::perform(const std::function<void()>& task) {
    Turn turn(*this);
    closeConnection();
    try {
        task();
    } catch (...) {
        // A failing step must not leave the queue's connection behind.
    }
    // Operations the task ran inline opened it again; the file may be gone now.
    closeConnection();
}

bool StatisticsQueue::holdsCurrentFile() const {
    struct stat info {};
    return db_.isOpen() && ::stat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

void StatisticsQueue::closeConnection() {
    if (!db_.isOpen()) return;
    const bool current = holdsCurrentFile();
    db_.close();
    // SQLite keeps the log of a file that was removed or replaced (it can no longer write it back); it
    // belongs to no file now and would be played into the next file at the path.
    if (!current) {
        for (const char* suffix : {"-wal", "-shm"}) ::unlink((path_ + suffix).c_str());
    }
}

bool StatisticsQueue::openConnection() {
    // With an installer, only the installed file: an empty one made here (the copy failed for want of
    // room) would lose records into tables it lacks.
    const auto mode =
        install_ ? platform::Database::OpenMode::ReadWrite : platform::Database::OpenMode::ReadWriteCreate;
    if (!db_.open(path_, mode)) return false;
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        closeConnection();
        return false;
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    // One sync of the log per commit instead of the rollback journal's several; every record is still
    // on the disk when its operation ends.
    db_.executeScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
    return true;
}

bool StatisticsQueue::ready() {
    // A connection to a file that was removed or replaced is let go, with its log, before a new file is
    // installed.
    if (db_.isOpen() && !holdsCurrentFile()) closeConnection();
    if (install_) install_();
    return db_.isOpen() || openConnection();
}

void StatisticsQueue::inDatabase(const Operation& op) {
    Turn turn(*this);
    try {
        if (!ready()) return;
        op(db_);
    } catch (...) {
        // As on the serial queue: a failing operation is dropped quietly.
    }
}

bool StatisticsQueue::write(const std::function<bool(platform::Database&)>& op) {
    PendingWrite mine{&op};
    if (heldHere()) {
        // Started inside another operation: committed on its own, at once.
        commitTogether({&mine}, true);
        return mine.result;
    }
    {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(&mine);
    }
    Turn turn(*this);
    std::vector<PendingWrite*> writes;
    {
        std::lock_guard lock(pendingMutex_);
        // Committed by the one who had the turn before.
        if (mine.done) return mine.result;
        writes.swap(pending_);
    }
    commitTogether(writes, false);
    return mine.result;
}

void StatisticsQueue::commitTogether(const std::vector<PendingWrite*>& writes, bool nested) {
    bool committed = false;
    try {
        committed = ready() && db_.transaction([&](platform::Database& db) {
            for (PendingWrite* pending : writes) pending->result = db.transaction(*pending->op);
            return true;
        });
    } catch (...) {
        committed = false;
    }
    // A connection whose commit was refused (full or read-only storage) is let go: the next write opens
    // the file afresh, as it can be written then.
    if (!committed && !nested) closeConnection();
    std::lock_guard lock(pendingMutex_);
    for (PendingWrite* pending : writes) {
        if (!committed) pending->result = false;
        pending->done = true;
    }
}

}  // namespace paperlark
