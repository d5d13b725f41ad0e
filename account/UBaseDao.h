#pragma once

#include <memory>
#include <string>

#include "account/StatisticsQueue.h"
#include "platform/sql/DatabaseQueue.h"

namespace paperlark {

// The holder through which the user centre reaches one of its two databases in Documents: the
// reference database "userInfo.db" (a database queue with one open connection) or the statistics
// database "iStatics.db" (the statistics queue, a connection per operation). One process-wide holder
// of each, made on first use under one re-entrant lock: an accessor may call another while holding it.
class UBaseDao {
public:
    // The reference holder; the first call of a process run installs the reference database.
    static std::shared_ptr<UBaseDao> sharedInstance();
    // With change true, or when no reference holder exists, replaces it by a new one.
    static std::shared_ptr<UBaseDao> sharedInstanceChange(bool change);
    static std::shared_ptr<UBaseDao> sharedInstanceForStatics();
    static void copyStaticsDBForUser();
    // Makes the reference holder's queue open the file afresh at its next operation (after the file
    // was replaced); nothing when there is no holder yet.
    static void reopenReference();
    // Tests: forgets both holders, so the next call works on the current sandbox.
    static void resetForTesting();

    // Holders made by the accessors above.
    static std::shared_ptr<UBaseDao> init();
    static std::shared_ptr<UBaseDao> initForStatics();

    // Installs "iStatics.db" into Documents from the resource bundle when missing.
    void copyStaticsDB();

    const std::string& dbPath() const { return dbPath_; }
    // The reference holder's queue; null on the statistics holder.
    std::shared_ptr<platform::DatabaseQueue> fmdbQueue() const { return fmdbQueue_; }
    void setFmdbQueue(std::shared_ptr<platform::DatabaseQueue> queue) { fmdbQueue_ = std::move(queue); }
    // The statistics holder's queue; null on the reference holder.
    std::shared_ptr<StatisticsQueue> staticsQueue() const { return staticsQueue_; }

    static std::string staticsPath();
    static void installStaticsDB(const std::string& path);

private:
    UBaseDao() = default;

    std::string dbPath_;
    std::shared_ptr<platform::DatabaseQueue> fmdbQueue_;
    std::shared_ptr<StatisticsQueue> staticsQueue_;
};

}  // namespace paperlark
