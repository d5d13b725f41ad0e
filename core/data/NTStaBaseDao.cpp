#include "core/data/NTStaBaseDao.h"

#include <mutex>

#include "account/BackupExclusion.h"
#include "core/data/AppContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

std::shared_ptr<NTStaBaseDao> NTStaBaseDao::sharedInstance() {
    auto& slots = AppContext::installed()->databases();
    std::lock_guard guard(slots.lock);
    if (!slots.statistics) slots.statistics = initForStatics();
    return slots.statistics;
}

void NTStaBaseDao::resetShared() {
    auto& slots = AppContext::installed()->databases();
    std::lock_guard guard(slots.lock);
    slots.statistics.reset();
}

std::shared_ptr<NTStaBaseDao> NTStaBaseDao::initForStatics() {
    std::shared_ptr<NTStaBaseDao> dao(new NTStaBaseDao());
    copyStaticsDB();
    // Read-write without create: a store whose install failed stays without tables and records nothing.
    dao->queue_ =
        platform::DatabaseQueue::databaseQueueWithPath(databasePath(), platform::Database::OpenMode::ReadWrite);
    return dao;
}

std::string NTStaBaseDao::databasePath() {
    return platform::Sandbox::documents() + "/LStatics.db";
}

bool NTStaBaseDao::copyStaticsDB() {
    const std::string target = databasePath();
    if (platform::Sandbox::fileExists(target)) return true;
    const auto shipped = platform::Bundle::main().pathForResource("LStatics", "db");
    if (!shipped) return false;
    auto bytes = platform::Sandbox::readFile(*shipped);
    if (!bytes) return false;
    // Written by the writer (the main thread may be the one asking): the store's queue settles the copy
    // before it opens it.
    platform::Sandbox::writeFileAtomicLater(target, std::move(*bytes), 0600, [](const std::string& temporary) {
        addSkipBackupAttributeToItemAtURL(temporary);
    });
    return true;
}

}  // namespace paperlark
