#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "platform/sql/Database.h"

namespace paperlark {

// The one serial queue of the statistics database. Each database operation installs the file when it
// is missing and runs on the queue's connection, which stays open between operations (write-ahead log,
// a full sync at each commit, statements kept). The connection is opened afresh whenever the file at
// the path is no longer the one it has open, so a file removed and installed again between two
// operations is the one the next operation uses. Operations run one at a time on their caller's thread
// (no hand-over to a worker: the caller waits for its operation anyway); an operation started from
// inside another runs inline.
class StatisticsQueue {
public:
    using Install = std::function<void()>;
    using Operation = std::function<void(platform::Database&)>;

    static std::shared_ptr<StatisticsQueue> create(std::string path, Install install);

    const std::string& path() const { return path_; }
    void inDatabase(const Operation& op);
    // A write that keeps its changes when it returns true. Writes that arrive while another is being
    // committed wait for their turn and are then committed together, each under its own savepoint, in
    // one transaction: one sync for the lot instead of one each. Every write is on the disk (or has
    // failed) when its call returns; a write that fails or throws leaves no trace and takes no other
    // write with it.
    bool write(const std::function<bool(platform::Database&)>& op);
    // A step that is not itself a database operation but must not interleave with one (the read-out
    // and removal at the end of a visit). The connection is closed before and after it, so the task
    // may remove the file.
    void perform(const std::function<void()>& task);

private:
    class Turn;
    struct PendingWrite {
        const std::function<bool(platform::Database&)>* op;
        bool result = false;
        bool done = false;
    };

    StatisticsQueue(std::string path, Install install);
    // Whether the calling thread holds the turn (an operation started from inside another).
    bool heldHere() const { return holder_.load() == std::this_thread::get_id(); }
    // Installs the file when missing and opens the connection to the file now at the path; false when
    // it cannot be opened. Called holding the turn.
    bool ready();
    // nested: run inside another operation, which still uses the connection.
    void commitTogether(const std::vector<PendingWrite*>& writes, bool nested);
    // Whether the open connection's file is still the one at the path.
    bool holdsCurrentFile() const;
    void closeConnection();
    bool openConnection();

    std::string path_;
    Install install_;
    // The queue's turn: held for each operation and step. The thread holding it is recorded, so that an
    // operation started inside another runs inline instead of waiting for the turn it already has.
    std::mutex turn_;
    std::atomic<std::thread::id> holder_{};
    platform::Database db_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // Writes waiting for the turn; whoever gets it next commits them all.
    std::mutex pendingMutex_;
    std::vector<PendingWrite*> pending_;
};

}  // namespace paperlark
