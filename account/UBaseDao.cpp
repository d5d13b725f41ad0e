#include "account/UBaseDao.h"

#include <filesystem>
#include <mutex>

#include "account/RecordBridge.h"
#include "account/UBaseQueueDao.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StorageFailure.h"

namespace paperlark {
namespace {

// The class-wide lock is re-entrant: an accessor may call another while holding it, and so may what
// runs under it (the installation, and whoever hears of its storage failures on the same thread).
struct Slots {
    std::recursive_mutex lock;
    std::shared_ptr<UBaseDao> reference;
    std::shared_ptr<UBaseDao> statics;
};

Slots& slots() {
    static Slots instance;
    return instance;
}

}  // namespace

std::shared_ptr<UBaseDao> UBaseDao::sharedInstance() {
    std::lock_guard guard(slots().lock);
    return sharedInstanceChange(false);
}

std::shared_ptr<UBaseDao> UBaseDao::sharedInstanceChange(bool change) {
    std::lock_guard guard(slots().lock);
    if (change && slots().reference && slots().reference->fmdbQueue_) slots().reference->fmdbQueue_->close();
    if (change || !slots().reference) slots().reference = init();
    return slots().reference;
}

std::shared_ptr<UBaseDao> UBaseDao::sharedInstanceForStatics() {
    std::lock_guard guard(slots().lock);
    if (!slots().statics) slots().statics = initForStatics();
    return slots().statics;
}

void UBaseDao::copyStaticsDBForUser() {
    installStaticsDB(staticsPath());
}

void UBaseDao::reopenReference() {
    std::lock_guard guard(slots().lock);
    if (slots().reference && slots().reference->fmdbQueue_) slots().reference->fmdbQueue_->close();
}

void UBaseDao::resetForTesting() {
    std::lock_guard guard(slots().lock);
    slots().reference.reset();
    slots().statics.reset();
    UBaseQueueDao::dropWaitingStatistics();
}

std::shared_ptr<UBaseDao> UBaseDao::init() {
    RecordBridge::copyUserDB();
    auto holder = std::shared_ptr<UBaseDao>(new UBaseDao());
    holder->dbPath_ = RecordBridge::userDatabasePath();
    holder->fmdbQueue_ = platform::DatabaseQueue::databaseQueueWithPath(holder->dbPath_);
    return holder;
}

std::shared_ptr<UBaseDao> UBaseDao::initForStatics() {
    auto holder = std::shared_ptr<UBaseDao>(new UBaseDao());
    holder->dbPath_ = staticsPath();
    holder->copyStaticsDB();
    const std::string path = holder->dbPath_;
    holder->staticsQueue_ = StatisticsQueue::create(path, [path] { installStaticsDB(path); });
    return holder;
}

void UBaseDao::copyStaticsDB() {
    installStaticsDB(dbPath_);
}

std::string UBaseDao::staticsPath() {
    return platform::Sandbox::documents() + "/iStatics.db";
}

void UBaseDao::installStaticsDB(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(path, error)) return;
    fs::remove_all(path, error);
    const auto bundle = RecordBridge::resourceBundle();
    if (!bundle) return;
    platform::Sandbox::ensureDirectory(fs::path(path).parent_path().string());
    // A log or journal left by the file that was removed would be played into the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(path + suffix, error);
    // Copied beside the target and renamed, so a broken copy never passes for the installed file.
    const std::string temporary = path + ".tmp";
    fs::remove(temporary, error);
    if (!fs::copy_file(fs::path(*bundle) / "iStatics.db", temporary, error) || error) {
        // Full or read-only storage is said; the records wait in memory meanwhile.
        platform::StorageFailure::report(error.value());
        fs::remove(temporary, error);
        return;
    }
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, error);
    RecordBridge::excludeFromBackup(temporary);
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        return;
    }
}

}  // namespace paperlark
