/*
 * Runs SQL on one SQLite connection and turns failures into return values plus lastError_. Single
 * statements go through prepare, which clears the last error and reuses a cached statement or
 * compiles a new one; execute and query then bind the values and step to the end. Transactions are
 * built on execute, while scripts go straight to SQLite.
 */
#include "platform/sql/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <cctype>

#include "platform/sql/StorageErrors.h"

namespace platform {

using nlohmann::json;

namespace {

// Decides whether anything follows the first statement. For "SELECT 1; " the rest is blank and
// passes; for "SELECT 1; SELECT 2" it stops at the S. A trailing comment is refused too. The cast
// is needed because isspace is undefined for negative char values.
bool onlyBlankOrSemicolons(const char* tail) {
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail))) return false;
    }
    return true;
}

}  // namespace

Database::~Database() {
    close();
}

// Empty text is replaced because failed() tests lastError_ for being non-empty. The result is
// false every time, so callers can return it directly.
bool Database::fail(const std::string& message) {
    lastError_ = message.empty() ? "unknown error" : message;
    return false;
}

// Call this straight after the failing SQLite call: sqlite3_errmsg describes the most recent call
// on the connection, so another one in between could replace the message.
bool Database::failFromDb() {
    if (isStorageError(db_)) ++storageFailures_;
    reportStorageErrorOf(db_);
    return fail(db_ ? sqlite3_errmsg(db_) : "database not open");
}

bool Database::open(const std::string& path, OpenMode mode) {
    // The old connection goes first, so a failed open leaves the object closed rather than on the
    // previous file.
    close();
    lastError_.clear();
    int flags = SQLITE_OPEN_READONLY;
    if (mode == OpenMode::ReadWrite) flags = SQLITE_OPEN_READWRITE;
    if (mode == OpenMode::ReadWriteCreate) {
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        // Make a new file owner-only before SQLite creates it; its journals follow its mode.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL makes this fail for a file that already exists, which keeps its contents and
        // mode. Any other failure is left for sqlite3_open_v2 to report.
        if (fd >= 0) ::close(fd);
    }
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. It holds the message, so the text
        // is copied before the handle is closed.
        lastError_ = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close_v2(handle);
        return false;
    }
    db_ = handle;
    cache_ = std::make_shared<StatementCache>();
    path_ = path;
    // A locked database is retried for up to 5000 ms before the call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
    return true;
}

void Database::close() {
    cache_.reset();                  // finalizes the kept statements; those in use finalize when done
    if (db_) sqlite3_close_v2(db_);  // waits for statements still alive
    db_ = nullptr;
}

Statement Database::prepare(const std::string& sql) {
    lastError_.clear();
    if (!db_) {
        fail("database not open");
        return {};
    }
    if (auto kept = cache_->take(sql); kept.stmt) return Statement(db_, kept.stmt, std::move(kept.text), cache_);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
        // The message is read before sqlite3_finalize, which is itself a call on the connection.
        failFromDb();
        sqlite3_finalize(stmt);
        return {};
    }
    // SQLite reports success with no statement when the text is blank or only a comment.
    if (!stmt) {
        fail("empty statement");
        return {};
    }
    if (!onlyBlankOrSemicolons(tail)) {
        sqlite3_finalize(stmt);
        fail("more than one statement");
        return {};
    }
    return Statement(db_, stmt, sql, cache_);
}

bool Database::execute(const std::string& sql, const SqlValues& values) {
    Statement statement = prepare(sql);
    if (!statement.valid()) return false;
    if (!statement.bindAllInPlace(values)) return fail("wrong number or kind of values for the statement");
    // Rows are stepped over and dropped, so a statement that returns rows still runs to its end.
    for (;;) {
        auto result = statement.step();
        if (result == Statement::StepResult::Done) return true;
        if (result == Statement::StepResult::Error) return failFromDb();
    }
}

// Statements before the failing one stay in effect unless the script opened a transaction itself.
bool Database::executeScript(const std::string& sql) {
    lastError_.clear();
    if (!db_) return fail("database not open");
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        if (isStorageError(db_)) ++storageFailures_;
        reportStorageErrorOf(db_);
        return fail(text);
    }
    return true;
}

std::vector<json> Database::query(const std::string& sql, const SqlValues& values) {
    std::vector<json> rows;
    Statement statement = prepare(sql);
    if (!statement.valid()) return rows;
    if (!statement.bindAllInPlace(values)) {
        fail("wrong number or kind of values for the statement");
        return rows;
    }
    for (;;) {
        auto result = statement.step();
        if (result == Statement::StepResult::Row) {
            rows.push_back(statement.row());
        } else {
            if (result == Statement::StepResult::Error) {
                failFromDb();
                // An error after some rows drops those already read, so callers do not get a
                // partial result.
                rows.clear();
            }
            return rows;
        }
    }
}

bool Database::begin() {
    return execute("BEGIN");
}
bool Database::commit() {
    return execute("COMMIT");
}
bool Database::rollback() {
    return execute("ROLLBACK");
}
// SQLite turns autocommit off while a transaction is open, so this also sees one started by plain
// SQL.
bool Database::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

bool Database::transaction(const std::function<bool(Database&)>& fn) {
    const bool nested = inTransaction();
    // Deeper levels reuse the same savepoint name; SQLite matches the most recent one, so each
    // level ends its own.
    if (!(nested ? execute("SAVEPOINT nested") : begin())) return false;
    bool keep = false;
    try {
        keep = fn(*this);
    } catch (...) {
        // An exception from fn stops here and counts as a false return.
        keep = false;
    }
    auto undo = [&] {
        if (nested) {
            execute("ROLLBACK TO nested");
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be
            // released as well.
            execute("RELEASE nested");
        } else {
            rollback();
        }
    };
    if (keep && (nested ? execute("RELEASE nested") : commit())) return true;
    // Copied before undo, whose statements clear lastError_ in prepare. When fn gives up, the text
    // is "transaction abandoned" even if a statement inside it had set another error.
    std::string error = !keep ? "transaction abandoned" : lastError_;
    undo();
    return fail(error);
}

std::int64_t Database::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}
int Database::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

// A failed query also gives false; lastError() tells the two apart.
bool Database::tableExists(const std::string& table) {
    return !query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).empty();
}

std::vector<std::string> Database::columns(const std::string& table) {
    std::vector<std::string> names;
    for (const auto& row : query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table})) {
        if (auto it = row.find("name"); it != row.end() && it->is_string()) names.push_back(it->get<std::string>());
    }
    return names;
}

}  // namespace platform
