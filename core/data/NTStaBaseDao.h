#pragma once

#include <memory>
#include <string>

#include "platform/sql/DatabaseQueue.h"

namespace paperlark {

// The holder of the article statistics database Documents/"LStatics.db": installs the shipped file
// when missing and keeps the one serial queue every statement on it runs on. One holder per application
// context (AppContext::databases()), made on first use.
class NTStaBaseDao {
public:
    static std::shared_ptr<NTStaBaseDao> sharedInstance();
    // Tests: the next sharedInstance() makes a new holder (for the current sandbox).
    static void resetShared();

    static std::shared_ptr<NTStaBaseDao> initForStatics();
    static std::string databasePath();
    // Copies the shipped "LStatics.db" when Documents holds none; an existing file is never replaced.
    static bool copyStaticsDB();

    const std::shared_ptr<platform::DatabaseQueue>& fmdbQueue() const { return queue_; }

private:
    NTStaBaseDao() = default;
    std::shared_ptr<platform::DatabaseQueue> queue_;
};

}  // namespace paperlark
