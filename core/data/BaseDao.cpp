/*
 * Hands the query and write code one shared queue on the literature database, kept in the
 * application context. Both accessors take the slots' lock before they look at or fill the slot.
 * init() takes no lock and stores nothing, so a holder made by calling it directly is not the
 * shared one.
 */
#include "core/data/BaseDao.h"

#include <mutex>

#include "core/data/AppContext.h"
#include "core/data/BaseQueueDao.h"

namespace paperlark {

std::shared_ptr<BaseDao> BaseDao::sharedInstance() {
    auto& slots = AppContext::installed()->databases();
    std::lock_guard guard(slots.lock);
    if (!slots.literature) slots.literature = init();
    return slots.literature;
}

std::shared_ptr<BaseDao> BaseDao::sharedInstanceChange(bool change) {
    auto& slots = AppContext::installed()->databases();
    std::lock_guard guard(slots.lock);
    // The old queue is closed before the new one is opened on the same path; code still holding
    // the old holder keeps a closed queue.
    if (change && slots.literature && slots.literature->fmdbQueue_) slots.literature->fmdbQueue_->close();
    if (change || !slots.literature) slots.literature = init();
    return slots.literature;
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
    auto& slots = AppContext::installed()->databases();
    std::lock_guard guard(slots.lock);
    slots.literature.reset();
}

}  // namespace paperlark
