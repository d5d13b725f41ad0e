#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sql/SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A prepared statement. Values only ever reach SQLite as bound parameters. Move-only; finalized
// when destroyed (a statement may outlive Database::close: the connection then closes after it).
class Statement {
public:
    enum class StepResult { Row, Done, Error };

    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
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
    void finalize();

    sqlite3* db_ = nullptr;  // not owned: the Database's connection
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace platform
