// The statistics store half of UBaseQueueDao.
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

#include "account/TextRows.h"
#include "account/UBaseDao.h"
#include "account/UBaseQueueDao.h"

namespace paperlark {
namespace {

using platform::Database;
using platform::SqlValues;
using Rows = UBaseQueueDao::Rows;

using Write = std::function<bool(Database&)>;

// Records that could not be stored (full or read-only storage, the file not installable) wait here,
// oldest first, and go in with the next write; beyond the bound the oldest are let go.
constexpr std::size_t kMaxWaitingRecords = 2000;
std::mutex waitingMutex;
std::deque<Write> waitingRecords;

void keepWaiting(std::vector<Write> records) {
    std::lock_guard lock(waitingMutex);
    waitingRecords.insert(waitingRecords.begin(), std::make_move_iterator(records.begin()),
                          std::make_move_iterator(records.end()));
    while (waitingRecords.size() > kMaxWaitingRecords) waitingRecords.pop_front();
}

// Runs op as one write on the statistics queue: committed with the writes of other threads that arrive
// meanwhile, its changes kept only when it returns true. The records waiting from earlier failed
// writes go first, each under its own savepoint. When the storage refuses the lot, op waits with them.
bool writeStatistics(const Write& op) {
    std::vector<Write> records;
    {
        std::lock_guard lock(waitingMutex);
        records.assign(std::make_move_iterator(waitingRecords.begin()), std::make_move_iterator(waitingRecords.end()));
        waitingRecords.clear();
    }
    if (op) records.push_back(op);
    if (records.empty()) return true;
    bool mine = false;
    const bool stored = UBaseDao::sharedInstanceForStatics()->staticsQueue()->write([&](Database& db) {
        const unsigned before = db.storageFailures();
        for (std::size_t i = 0; i < records.size(); ++i) {
            // A record that fails for its own reasons is dropped; one refused for want of room is not.
            const bool kept = db.transaction(records[i]);
            if (db.storageFailures() != before) return false;
            if (op && i + 1 == records.size()) mine = kept;
        }
        return true;
    });
    if (!stored) {
        keepWaiting(std::move(records));
        return false;
    }
    return op ? mine : true;
}

std::optional<Rows> readStatistics(const std::string& sql, const std::vector<std::string>& keys) {
    std::optional<Rows> rows;
    UBaseDao::sharedInstanceForStatics()->staticsQueue()->inDatabase(
        [&](Database& db) { rows = readTextRows(db, sql, {}, keys); });
    return rows;
}

// The first row's columns as texts; nullopt when the selection finds no row or cannot run.
std::optional<std::vector<std::string>> firstRow(Database& db, const std::string& sql, const SqlValues& values) {
    auto statement = db.prepare(sql);
    if (!statement.valid() || !statement.bindAll(values)) return std::nullopt;
    if (statement.step() != platform::Statement::StepResult::Row) return std::nullopt;
    std::vector<std::string> columns;
    if (statement.columnCount() > 0) columns.reserve(static_cast<std::size_t>(statement.columnCount()));
    for (int i = 0; i < statement.columnCount(); ++i) columns.push_back(statement.columnText(i));
    return columns;
}

// A count kept as text; text that is not a number counts as 0.
long long countOf(const std::string& text) {
    return platform::jsonIntValue(platform::Json(text));
}
double numberOf(const std::string& text) {
    return platform::jsonDoubleValue(platform::Json(text));
}

std::string formatFloat(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

SqlValues eventValues(const StaticEventKey& key) {
    return {key.userid, key.eventName, key.eventRelatedId, key.netWorking, key.netType};
}

constexpr const char* kEventWhere =
    " WHERE userid = ? AND eventName = ? AND eventRelatedId = ? AND netWorking = ? AND netType = ?";
constexpr const char* kPageWhere = " WHERE userId = ? AND currentViewCode = ?";
constexpr const char* kPairWhere = " WHERE currentView = ? AND NextView = ?";
constexpr const char* kScreenWhere = " WHERE currentView = ?";

}  // namespace

bool UBaseQueueDao::writeWaitingStatistics() {
    return writeStatistics(nullptr);
}

std::size_t UBaseQueueDao::waitingStatistics() {
    std::lock_guard lock(waitingMutex);
    return waitingRecords.size();
}

void UBaseQueueDao::dropWaitingStatistics() {
    std::lock_guard lock(waitingMutex);
    waitingRecords.clear();
}

// Each record's write holds its own copy of the values: it may wait for a later write.
bool UBaseQueueDao::handleWriteOperationalForStatistics(const StaticEventKey& key) {
    return writeStatistics([key](Database& db) {
        const SqlValues where = eventValues(key);
        if (const auto row = firstRow(db, std::string("SELECT count FROM staticEvent") + kEventWhere, where)) {
            SqlValues values{std::to_string(countOf(row->at(0)) + 1)};
            values.insert(values.end(), where.begin(), where.end());
            return db.execute(std::string("UPDATE staticEvent SET count = ?") + kEventWhere, values);
        }
        SqlValues values = where;
        values.emplace_back("1");
        return db.execute(
            "INSERT INTO staticEvent (userid, eventName, eventRelatedId, netWorking, netType, count) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            values);
    });
}

bool UBaseQueueDao::handleWriteOperationalForStatisticsPageView(const StaticPageViewKey& key, const std::string& time) {
    return writeStatistics([key, time](Database& db) {
        const SqlValues where{key.userId, key.currentViewCode};
        const auto row = firstRow(db, std::string("SELECT count, averageTime FROM staticPageView") + kPageWhere, where);
        if (row) {
            const long long n = countOf(row->at(0));
            const float a = static_cast<float>(numberOf(row->at(1)));
            const float t = static_cast<float>(numberOf(time));
            const float mean = (a * static_cast<float>(n) + t) / static_cast<float>(n + 1);
            return db.execute(std::string("UPDATE staticPageView SET count = ?, averageTime = ?") + kPageWhere,
                              {std::to_string(n + 1), formatFloat(mean), key.userId, key.currentViewCode});
        }
        return db.execute(
            "INSERT INTO staticPageView (averageTime, userId, currentViewCode, count) VALUES (?, ?, ?, ?)",
            {time, key.userId, key.currentViewCode, "1"});
    });
}

bool UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView(const StaticJumpKey& key) {
    return writeStatistics([key, setAllCount = std::string("UPDATE staticJumpPageView SET AllCount = ?") +
                                               kScreenWhere](Database& db) {
        const SqlValues pair{key.currentView, key.nextView};
        const SqlValues screen{key.currentView};
        if (const auto row =
                firstRow(db, std::string("SELECT count, AllCount FROM staticJumpPageView") + kPairWhere, pair)) {
            const long long c = countOf(row->at(0));
            const long long k = countOf(row->at(1));
            if (!db.execute(std::string("UPDATE staticJumpPageView SET count = ?") + kPairWhere,
                            {std::to_string(c + 1), key.currentView, key.nextView})) {
                return false;
            }
            return db.execute(setAllCount, {std::to_string(k + 1), key.currentView});
        }
        const auto screenRow =
            firstRow(db, std::string("SELECT AllCount FROM staticJumpPageView") + kScreenWhere, screen);
        const bool inserted =
            db.execute("INSERT INTO staticJumpPageView (currentView, NextView, count, AllCount) VALUES (?, ?, ?, ?)",
                       {key.currentView, key.nextView, "1", "1"});
        // A lost insertion must not raise the page's total: AllCount stays the sum of its moves.
        if (!screenRow || !inserted) return inserted;
        return db.execute(setAllCount, {std::to_string(countOf(screenRow->at(0)) + 1), key.currentView});
    });
}

bool UBaseQueueDao::handleWriteOperationalForStatisticsError(const StaticErrorRow& row) {
    return writeStatistics([row](Database& db) {
        return db.execute(
            "INSERT INTO staticErrorRequest (errorReponseCode, requestUrl, netWorking, netType, occurTime, "
            "requestType) VALUES (?, ?, ?, ?, ?, ?)",
            {row.errorReponseCode, row.requestUrl, row.netWorking, row.netType, row.occurTime, row.requestType});
    });
}

std::optional<Rows> UBaseQueueDao::getStatisticsEvent() {
    return readStatistics("SELECT userid, eventName, eventRelatedId, netWorking, netType, count FROM staticEvent",
                          {"userid", "eventName", "eventRelatedId", "netWorking", "netType", "count"});
}

std::optional<Rows> UBaseQueueDao::getStatisticsError() {
    return readStatistics(
        "SELECT errorReponseCode, requestUrl, netType, netWorking, occurTime, requestType FROM staticErrorRequest",
        {"errorReponseCode", "requestUrl", "netType", "netWorking", "occurTime", "requestType"});
}

std::optional<Rows> UBaseQueueDao::getStatisticsPageView() {
    return readStatistics("SELECT averageTime, userId, currentViewCode, count FROM staticPageView",
                          {"averageTime", "userId", "currentViewCode", "count"});
}

std::optional<Rows> UBaseQueueDao::getStatisticsJumpPageView() {
    auto rows = readStatistics("SELECT currentView, NextView, count, AllCount FROM staticJumpPageView",
                               {"currentViewCode", "nextViewCode", "count", "AllCount"});
    if (!rows) return rows;
    for (auto& row : *rows) {
        const std::string count = row["count"].get<std::string>();
        const std::string all = row["AllCount"].get<std::string>();
        const double share = numberOf(count) / numberOf(all) * 100.0;
        // 0 of 0: "nan" whatever sign the division left on it.
        row["probability"] = (std::isnan(share) ? std::string("nan") : formatFloat(share)) + "%";
        row.erase("AllCount");
    }
    return rows;
}

}  // namespace paperlark
