#include "core/data/BaseDao.h"

#include <mutex>

#include "core/data/BaseQueueDao.h"

namespace paperlark {
namespace {

struct Slot {
    std::mutex lock;
    std::shared_ptr<BaseDao> holder;
};

Slot& slot() {
    static Slot instance;
    return instance;
}

}  // namespace

std::shared_ptr<BaseDao> BaseDao::sharedInstance() {
    std::lock_guard guard(slot().lock);
    if (!slot().holder) slot().holder = init();
    return slot().holder;
}

std::shared_ptr<BaseDao> BaseDao::sharedInstanceChange(bool change) {
    std::lock_guard guard(slot().lock);
    if (change && slot().holder && slot().holder->fmdbQueue_) slot().holder->fmdbQueue_->close();
    if (change || !slot().holder) slot().holder = init();
    return slot().holder;
}

std::shared_ptr<BaseDao> BaseDao::init() {
    auto holder = std::shared_ptr<BaseDao>(new BaseDao());
    holder->dbPath_ = BaseQueueDao::databasePath();
    // Never created by opening: a missing copy stays missing until the next start copies it.
    holder->fmdbQueue_ =
        platform::DatabaseQueue::databaseQueueWithPath(holder->dbPath_, platform::Database::OpenMode::ReadWrite);
    return holder;
}

void BaseDao::resetForTesting() {
    std::lock_guard guard(slot().lock);
    slot().holder.reset();
}

}  // namespace paperlark
