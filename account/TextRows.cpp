/*
 * Prepares, binds and steps one statement, gathering its rows as JSON objects; a failed
 * preparation or binding ends the call before any row is read.
 */
#include "account/TextRows.h"

namespace paperlark {

std::optional<std::vector<platform::Json>> readTextRows(platform::Database& db, const std::string& sql,
                                                        const platform::SqlValues& values,
                                                        const std::vector<std::string>& keys) {
    auto statement = db.prepare(sql);
    if (!statement.valid() || !statement.bindAll(values)) return std::nullopt;
    std::vector<platform::Json> rows;
    const int columns = statement.columnCount();
    while (statement.step() == platform::Statement::StepResult::Row) {
        platform::Json row = platform::Json::object();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Keys beyond the last column get "": with three keys and two columns, the third is
            // still present, so callers can look up each key unchecked.
            row[keys[i]] = static_cast<int>(i) < columns ? statement.columnText(static_cast<int>(i)) : std::string();
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) return std::nullopt;
    return rows;
}

}  // namespace paperlark
