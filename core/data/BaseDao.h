#pragma once

#include <memory>
#include <string>

#include "platform/sql/DatabaseQueue.h"

namespace paperlark {

// The holder of the host's older reference database, Caches/"literature.db": one database queue on
// it, one holder per application context (AppContext::databases()), made on first use. Making it installs nothing: the
// copy is kept by BaseQueueDao::copyUserDB at start.
class BaseDao {
public:
    static std::shared_ptr<BaseDao> sharedInstance();
    // With change true, or when no holder exists, replaces it by a new one.
    static std::shared_ptr<BaseDao> sharedInstanceChange(bool change);
    static std::shared_ptr<BaseDao> init();
    // Tests: forgets the holder, so the next call works on the current sandbox.
    static void resetForTesting();

    const std::string& dbPath() const { return dbPath_; }
    std::shared_ptr<platform::DatabaseQueue> fmdbQueue() const { return fmdbQueue_; }

private:
    BaseDao() = default;
    std::string dbPath_;
    std::shared_ptr<platform::DatabaseQueue> fmdbQueue_;
};

}  // namespace paperlark
