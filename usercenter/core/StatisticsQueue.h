#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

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
    // A step that is not itself a database operation but must not interleave with one (the read-out
    // and removal at the end of a visit). The connection is closed before and after it, so the task
    // may remove the file.
    void perform(const std::function<void()>& task);

private:
    StatisticsQueue(std::string path, Install install);
    // Whether the open connection's file is still the one at the path.
    bool holdsCurrentFile() const;
    void closeConnection();
    bool openConnection();

    std::string path_;
    Install install_;
    // The queue's turn: held for each operation and step, re-entered by those run inline.
    std::recursive_mutex turn_;
    platform::Database db_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace paperlark
