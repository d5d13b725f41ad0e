/*
 * Runs prepared SQLite statements and recycles them by SQL text. A Statement owns one
 * sqlite3_stmt: values go in through bindValue, step moves to the next row, and the column methods
 * read that row as C++ or JSON values. When a Statement is destroyed or assigned over, finalize
 * resets its handle and offers it to the StatementCache, from which take can hand it out again.
 * The cache is held weakly, so a statement that outlives it is finalized instead. Binding,
 * stepping and column reads on an empty Statement answer with a fixed value instead of calling
 * SQLite.
 */
#include "platform/sql/Statement.h"

#include <cstring>

#include <sqlite3.h>

#include "platform/sql/StorageErrors.h"

namespace platform {

using nlohmann::json;

StatementCache::~StatementCache() {
    for (auto& entry : idle_) sqlite3_finalize(entry.stmt);
}

// The entry leaves the cache while in use, so two users of one text never share a cursor: the
// second finds none here.
StatementCache::Entry StatementCache::take(const std::string& text) {
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if (it->text.size() == text.size() && std::memcmp(it->text.data(), text.data(), text.size()) == 0) {
            Entry entry = std::move(*it);
            // The last entry fills the gap so nothing shifts: taking A from [A, B, C] leaves [C,
            // B]. The check avoids moving the last entry onto itself.
            if (it != idle_.end() - 1) *it = std::move(idle_.back());
            idle_.pop_back();
            return entry;
        }
    }
    return {};
}

bool StatementCache::put(Entry&& entry) {
    // A full cache refuses the newcomer and evicts nothing. On either refusal entry is not moved
    // from, and its stmt is still the caller's to finalize.
    if (idle_.size() >= kCapacity) return false;
    for (const auto& held : idle_) {
        if (held.text == entry.text) return false;
    }
    idle_.push_back(std::move(entry));
    return true;
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), text_(std::move(other.text_)), cache_(std::move(other.cache_)) {
    other.db_ = nullptr;
    other.stmt_ = nullptr;
    other.cache_.reset();
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far must go back to its own cache, or be finalized, before its
        // handle is overwritten; otherwise it would leak.
        finalize();
        db_ = other.db_;
        stmt_ = other.stmt_;
        text_ = std::move(other.text_);
        cache_ = std::move(other.cache_);
        other.db_ = nullptr;
        other.stmt_ = nullptr;
        other.cache_.reset();
    }
    return *this;
}

Statement::~Statement() {
    finalize();
}

void Statement::finalize() {
    if (stmt_) {
        // Reset before anything else: a statement left mid-way holds its read lock and would keep an
        // automatic write transaction of the connection from committing.
        sqlite3_reset(stmt_);
        bool kept = false;
        // The lock fails once the connection's cache is gone. Clearing the bindings drops pointers
        // left by bindAllInPlace, whose values need not outlive this statement, and keeps old
        // values from the next user of the text.
        if (auto cache = cache_.lock()) {
            sqlite3_clear_bindings(stmt_);
            kept = cache->put({std::move(text_), stmt_});
        }
        // Reached with kept false when the cache is gone, full, or already holds this text, as
        // when two statements of one text were in use together.
        if (!kept) sqlite3_finalize(stmt_);
    }
    stmt_ = nullptr;
    db_ = nullptr;
    text_.clear();
    cache_.reset();
}

bool Statement::bind(int index, const SqlValue& value) {
    return bindValue(index, value, true);
}

// With copy false SQLite keeps only the pointer to a text or blob (SQLITE_STATIC), so value must
// outlive its use; with copy true it takes its own copy during the call.
bool Statement::bindValue(int index, const SqlValue& value, bool copy) {
    if (!stmt_) return false;
    struct Binder {
        sqlite3_stmt* stmt;
        int index;
        sqlite3_destructor_type lifetime;
        int operator()(std::monostate) const { return sqlite3_bind_null(stmt, index); }
        int operator()(std::int64_t v) const { return sqlite3_bind_int64(stmt, index, v); }
        int operator()(double v) const { return sqlite3_bind_double(stmt, index, v); }
        int operator()(const std::string& v) const {
            // The explicit length keeps texts with embedded zero bytes whole.
            return sqlite3_bind_text64(stmt, index, v.data(), v.size(), lifetime, SQLITE_UTF8);
        }
        int operator()(const SqlBlob& v) const {
            return sqlite3_bind_blob64(stmt, index, v.bytes.data(), v.bytes.size(), lifetime);
        }
    };
    return std::visit(Binder{stmt_, index, copy ? SQLITE_TRANSIENT : SQLITE_STATIC}, value.storage()) == SQLITE_OK;
}

bool Statement::bind(const std::string& name, const SqlValue& value) {
    if (!stmt_) return false;
    int index = sqlite3_bind_parameter_index(stmt_, name.c_str());
    // SQLite gives index 0 for a name the statement does not have, so an unknown name fails here.
    return index > 0 && bind(index, value);
}

bool Statement::bindAll(const SqlValues& values) {
    // The count must match exactly: two values for a single ? fail before anything is bound. A
    // failure inside the loop leaves the earlier values bound.
    if (!stmt_ || static_cast<int>(values.size()) != parameterCount()) return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!bindValue(static_cast<int>(i) + 1, values[i], true)) return false;
    }
    return true;
}

bool Statement::bindAllInPlace(const SqlValues& values) {
    if (!stmt_ || static_cast<int>(values.size()) != parameterCount()) return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!bindValue(static_cast<int>(i) + 1, values[i], false)) return false;
    }
    return true;
}

int Statement::parameterCount() const {
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

Statement::StepResult Statement::step() {
    if (!stmt_) return StepResult::Error;
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW:
            return StepResult::Row;
        case SQLITE_DONE:
            return StepResult::Done;
        default:
            // Must come before any other call on this connection, which could replace the error
            // code it reads.
            reportStorageErrorOf(db_);
            return StepResult::Error;
    }
}

bool Statement::reset() {
    // sqlite3_reset repeats the error of the last step, so this can be false after a failed step
    // although the statement has been reset.
    return stmt_ && sqlite3_reset(stmt_) == SQLITE_OK;
}
bool Statement::clearBindings() {
    return stmt_ && sqlite3_clear_bindings(stmt_) == SQLITE_OK;
}

int Statement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

std::string Statement::columnName(int column) const {
    const char* name = stmt_ ? sqlite3_column_name(stmt_, column) : nullptr;
    return name ? name : "";
}

bool Statement::columnIsNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string Statement::columnText(int column) const {
    if (!stmt_) return {};
    // Text is asked for before its size: the call may convert the value to UTF-8, and the byte
    // count has to describe the converted form.
    const auto* text = sqlite3_column_text(stmt_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Statement::columnInt64(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}
double Statement::columnDouble(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0;
}

std::vector<std::uint8_t> Statement::columnBlob(int column) const {
    if (!stmt_) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both become an
    // empty vector.
    if (!bytes || size <= 0) return {};
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

json Statement::columnValue(int column) const {
    if (!stmt_) return "";
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return columnInt64(column);
        case SQLITE_FLOAT:
            return columnDouble(column);
        case SQLITE_TEXT:
            return columnText(column);
        case SQLITE_BLOB:
            return json::binary(columnBlob(column));
        default:
            return "";
    }
}

json Statement::row() const {
    json object = json::object();
    int count = columnCount();
    // Columns sharing a name collapse into one key and the last wins: SELECT 1 AS a, 2 AS a gives
    // {"a": 2}.
    for (int i = 0; i < count; ++i) object[columnName(i)] = columnValue(i);
    return object;
}

std::string Statement::lastError() const {
    // The message belongs to the connection, so a later call through another statement can replace
    // it.
    const char* message = db_ ? sqlite3_errmsg(db_) : nullptr;
    return message ? message : "no statement";
}

}  // namespace platform
