#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sql/SqlValue.h"
#include "platform/sql/Statement.h"

struct sqlite3;

namespace platform {

// One SQLite connection. Values are bound, never pasted into SQL text. Failures come back as
// false / empty results with lastError(); nothing throws. Not for use from two threads at once:
// share a connection through DatabaseQueue.
class Database {
public:
    enum class OpenMode { ReadOnly, ReadWrite, ReadWriteCreate };

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // A file made by ReadWriteCreate is owner-only (0600).
    bool open(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // One statement; invalid (see lastError) when it does not compile or more SQL follows it. The
    // connection keeps finished statements by their text and hands them out again (a statement of the
    // same text still in use is not shared: a second one is compiled). A kept statement whose tables
    // have changed since is compiled again by SQLite at its next step; an error then shows at step.
    Statement prepare(const std::string& sql);
    // Finished statements kept for reuse.
    std::size_t cachedStatementCount() const { return cache_ ? cache_->size() : 0; }
    // Runs one statement with values bound to its parameters 1..n.
    bool execute(const std::string& sql, const SqlValues& values = {});
    // Runs several statements that take no values (schemas, shipped SQL text).
    bool executeScript(const std::string& sql);
    // Every row as an object, column name -> value; a NULL column is "" so every key is present.
    // Empty on failure too: check lastError() / failed().
    std::vector<nlohmann::json> query(const std::string& sql, const SqlValues& values = {});

    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const;
    // Runs fn in a transaction (a savepoint when one is already open): kept when fn returns true,
    // rolled back when it returns false or throws.
    bool transaction(const std::function<bool(Database&)>& fn);

    std::int64_t lastInsertRowId() const;
    int changes() const;
    bool tableExists(const std::string& table);
    std::vector<std::string> columns(const std::string& table);

    // Tests: connections opened from now on write through a file system whose every write fails with
    // this SQLite code (SQLITE_FULL for a full disk) while it is set; 0 writes again.
    static void setFailingWritesForTesting(int sqliteCode);

    const std::string& lastError() const { return lastError_; }
    bool failed() const { return !lastError_.empty(); }
    // How many of this connection's failures were full or unwritable storage (SQLITE_FULL,
    // SQLITE_READONLY) since it opened: compared before and after a step, it tells a write that failed
    // for want of room from one that failed for its own reasons.
    unsigned storageFailures() const { return storageFailures_; }

private:
    bool fail(const std::string& message);
    bool failFromDb();

    sqlite3* db_ = nullptr;
    std::shared_ptr<StatementCache> cache_;  // one per open connection
    std::string path_;
    std::string lastError_;
    unsigned storageFailures_ = 0;
};

}  // namespace platform
