#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

// A read-only look into a built database for the tests: every value comes back as text, the way
// the application's readers take them; arguments are bound, never pasted into the statement.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& path);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isOpen() const { return db_ != nullptr; }

    using Row = std::vector<std::string>;
    // The rows of a query; an empty list when it cannot be prepared (the failure is recorded).
    std::vector<Row> rows(const std::string& sql, const std::vector<std::string>& args = {});
    // The first column of the first row, or "" when there is none.
    std::string value(const std::string& sql, const std::vector<std::string>& args = {});
    // The first column of every row.
    std::vector<std::string> column(const std::string& sql, const std::vector<std::string>& args = {});

private:
    sqlite3* db_ = nullptr;
};

// Where the build put the shipped databases.
std::string builtDatabasePath(const std::string& name);
