/*
 * Wraps one read-only SQLite connection and reports its errors as test failures instead of
 * throwing. All queries go through rows, which prepares, binds, steps and copies out the text;
 * value and column only pick from its result.
 */
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include "resources/ResourcePaths.h"

TestDatabase::TestDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        // SQLite usually hands back a handle even when opening fails, so it is closed here.
        // Clearing it makes isOpen false and the destructor's close a harmless no-op.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

TestDatabase::~TestDatabase() {
    sqlite3_close(db_);
}

std::vector<TestDatabase::Row> TestDatabase::rows(const std::string& sql, const std::vector<std::string>& args) {
    std::vector<Row> result;
    if (!db_) return result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
        return result;
    }
    // SQLite numbers parameters from 1, so args[0] goes to the first question mark.
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(statement, static_cast<int>(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            // The text is copied because SQLite's pointer lasts only until the next step. A null
            // becomes an empty text, so callers cannot tell the two apart.
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return result;
}

std::string TestDatabase::value(const std::string& sql, const std::vector<std::string>& args) {
    auto found = rows(sql, args);
    return found.empty() || found[0].empty() ? "" : found[0][0];
}

std::vector<std::string> TestDatabase::column(const std::string& sql, const std::vector<std::string>& args) {
    std::vector<std::string> result;
    for (auto& row : rows(sql, args)) result.push_back(row.empty() ? "" : row[0]);
    return result;
}

std::string builtDatabasePath(const std::string& name) {
    return std::string(PAPERLARK_RESOURCES_DIR) + "/" + name;
}
