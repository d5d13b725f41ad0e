#include "core/data/ReadMarkDatabase.h"

#include "platform/foundation/Sandbox.h"

namespace paperlark {

namespace {
const char* const kCreateTable = "create table if not exists application_read_data (key text primary key,value text)";
}

std::string ReadMarkDatabase::path() {
    return platform::Sandbox::caches() + "/literaturedatabase";
}

bool ReadMarkDatabase::open() {
    std::lock_guard guard(mutex_);
    if (db_.isOpen() && db_.path() == path()) return true;
    db_.close();
    // The table is made with the first mark: opening a new database writes nothing, so a start (whose
    // first one also removes and opens it again) makes SQLite flush nothing on the main thread. Until
    // then the questions find no table and no mark.
    return db_.open(path());
}

void ReadMarkDatabase::close() {
    std::lock_guard guard(mutex_);
    db_.close();
}

bool ReadMarkDatabase::isOpen() {
    std::lock_guard guard(mutex_);
    return db_.isOpen();
}

bool ReadMarkDatabase::ensureTable() {
    return db_.execute(kCreateTable);
}

void ReadMarkDatabase::readDic(const std::string& articleId) {
    std::lock_guard guard(mutex_);
    if (!db_.isOpen() || !ensureTable()) return;
    const auto rows = db_.query("select value from application_read_data where key = ?", {articleId});
    if (!rows.empty()) {
        db_.execute("update application_read_data set value = ? where key = ?", {"2", articleId});
    } else {
        db_.execute("insert into application_read_data (key, value) values (?, ?)", {articleId, "1"});
    }
}

std::string ReadMarkDatabase::markOf(const std::string& articleId) {
    std::lock_guard guard(mutex_);
    if (!db_.isOpen()) return {};
    const auto rows = db_.query("select value from application_read_data where key = ?", {articleId});
    if (rows.empty()) return {};
    const auto& value = rows.front()["value"];
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool ReadMarkDatabase::hasRead(const std::string& articleId) {
    std::lock_guard guard(mutex_);
    if (!db_.isOpen()) return false;
    return !db_.query("select value from application_read_data where key = ?", {articleId}).empty();
}

void ReadMarkDatabase::removeFile() {
    std::lock_guard guard(mutex_);
    const bool wasOpen = db_.isOpen();
    const std::string file = wasOpen ? db_.path() : path();
    db_.close();
    platform::Sandbox::removePath(file);
    platform::Sandbox::removePath(file + "-journal");
    if (wasOpen) db_.open(file);
}

}  // namespace paperlark
