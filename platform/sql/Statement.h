#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sql/SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class StatementCache;

// A prepared statement. Values only ever reach SQLite as bound parameters. Move-only. When destroyed
// it goes back, reset and with its bindings cleared, to the cache of the connection that made it (while
// that connection is open), else it is finalized; a statement may outlive Database::close: the
// connection then closes after it.
class Statement {
public:
    enum class StepResult { Row, Done, Error };

    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    // A statement for text that returns to cache when it is done with.
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::string text, std::weak_ptr<StatementCache> cache)
        : db_(db), stmt_(stmt), text_(std::move(text)), cache_(std::move(cache)) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool valid() const { return stmt_ != nullptr; }

    // Parameters count from 1. Named parameters include their prefix (":name", "@name", "$name").
    bool bind(int index, const SqlValue& value);
    bool bind(const std::string& name, const SqlValue& value);
    bool bindAll(const SqlValues& values);  // to parameters 1..n
    // The same without copying texts and blobs: values must stay unchanged until the statement has
    // been reset or destroyed.
    bool bindAllInPlace(const SqlValues& values);
    int parameterCount() const;

    StepResult step();
    bool reset();  // keeps the bindings
    bool clearBindings();

    int columnCount() const;
    std::string columnName(int column) const;
    bool columnIsNull(int column) const;
    std::string columnText(int column) const;  // "" for NULL
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::vector<std::uint8_t> columnBlob(int column) const;
    // Integer, real, text, blob (binary) or "" for NULL.
    nlohmann::json columnValue(int column) const;
    // The current row as an object: column name -> columnValue.
    nlohmann::json row() const;

    std::string lastError() const;

private:
    bool bindValue(int index, const SqlValue& value, bool copy);
    void finalize();

    sqlite3* db_ = nullptr;  // not owned: the Database's connection
    sqlite3_stmt* stmt_ = nullptr;
    std::string text_;
    std::weak_ptr<StatementCache> cache_;
};

// A connection's idle prepared statements by their SQL text, so that the same text is compiled once.
// One per open connection: a statement made before a reopen never comes back to the new connection.
class StatementCache {
public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache();  // finalizes what it holds

    struct Entry {
        std::string text;
        sqlite3_stmt* stmt = nullptr;
    };

    // An idle statement for text, taken out of the cache; stmt null when none.
    Entry take(const std::string& text);
    // Keeps entry.stmt (already reset); false when the cache cannot take it (full, or the text is
    // already held): the caller then finalizes it.
    bool put(Entry&& entry);
    std::size_t size() const { return idle_.size(); }

    static constexpr std::size_t kCapacity = 64;

private:
    // Few texts per connection: a linear search beats hashing the text.
    std::vector<Entry> idle_;
};

}  // namespace platform
