/*
 * Runs tasks and database operations in turn on one serial queue, with the caller waiting for
 * each. A database operation first runs the install step, then opens the file, and closes it
 * afterwards.
 */
#include "usercenter/core/StatisticsQueue.h"

namespace paperlark {

std::shared_ptr<StatisticsQueue> StatisticsQueue::create(std::string path, Install install) {
    return std::shared_ptr<StatisticsQueue>(new StatisticsQueue(std::move(path), std::move(install)));
}

StatisticsQueue::StatisticsQueue(std::string path, Install install)
    : path_(std::move(path)), install_(std::move(install)), queue_("statistics") {}

void StatisticsQueue::perform(const std::function<void()>& task) { queue_.sync(task); }

void StatisticsQueue::inDatabase(const Operation& op) {
    queue_.sync([&] {
        if (install_) install_();
        platform::Database db;
        // If opening fails the operation is skipped without notice to the caller.
        if (!db.open(path_)) return;
        op(db);
        db.close();
    });
}

}  // namespace paperlark
