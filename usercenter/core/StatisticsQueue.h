#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/SerialQueue.h"
#include "platform/sql/Database.h"

namespace paperlark {

// The one serial queue of the statistics database. Each database operation installs the file when it
// is missing, opens a connection, runs and closes it again, so a file removed and installed again
// between two operations is the one the next operation uses. Callers wait for their operation; an
// operation started from inside another runs inline.
class StatisticsQueue {
public:
    using Install = std::function<void()>;
    using Operation = std::function<void(platform::Database&)>;

    static std::shared_ptr<StatisticsQueue> create(std::string path, Install install);

    const std::string& path() const { return path_; }
    void inDatabase(const Operation& op);
    // A step that is not itself a database operation but must not interleave with one (the read-out
    // and removal at the end of a visit).
    void perform(const std::function<void()>& task);

private:
    StatisticsQueue(std::string path, Install install);

    std::string path_;
    Install install_;
    platform::SerialQueue queue_;
};

}  // namespace paperlark
