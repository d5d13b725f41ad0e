/*
 * Writes and reads event and page-time rows, each inside a block run on the queue of the shared
 * NTStaBaseDao holder. The waiting and the queued writers use the same insert helpers and differ
 * only in whether the result comes back. Because the queue is serial, a read sees the writes
 * queued before it. An event row holds no page key: it belongs to the page time whose article,
 * user and begin time are equal as text.
 */
#include "core/data/NTStaBaseQueueDao.h"

#include "core/data/NTStaBaseDao.h"

namespace paperlark {

using platform::Database;
using platform::Json;

namespace {

// The placeholders are bound by position, so the column order here must stay that of the values in
// insertEvent.
const char* const kInsertEvent =
    "insert into staticEvent (literatureID, userID, eventName, eventTime, BeginTime, description) "
    "values (?, ?, ?, ?, ?, ?)";
const char* const kInsertPageTime =
    "insert into staticPageView (stateTime, userId, literatureId, startTime, endTime) values (?, ?, ?, ?, ?)";

bool insertEvent(Database& db, const NTStaBaseQueueDao::EventRow& r) {
    return db.transaction([&](Database& tx) {
        return tx.execute(kInsertEvent,
                          {r.literatureID, r.userID, r.eventName, r.eventTime, r.beginTime, r.description});
    });
}

bool insertPageTime(Database& db, const NTStaBaseQueueDao::PageTimeRow& r) {
    return db.transaction([&](Database& tx) {
        return tx.execute(kInsertPageTime, {r.stateTime, r.userId, r.literatureId, r.startTime, r.endTime});
    });
}

// A column that yields no text becomes "", so the dictionaries built below keep all their fixed
// keys.
std::string text(const Json& row, const char* key) {
    return platform::jsonText(row, key).value_or("");
}

// Takes the connection already in hand, so getStatisticsPageView can call it from within its own
// block without entering the queue again. The three values are compared as stored text, so a begin
// time must be in the format it was recorded in.
Json eventsOf(Database& db, const std::string& beginTime, const std::string& userId, const std::string& literatureId) {
    const auto rows = db.query(
        "select eventName, eventTime, description from staticEvent "
        "where literatureID = ? and userID = ? and BeginTime = ?",
        {literatureId, userId, beginTime});
    // Null instead of an empty array lets the caller tell "no events" apart and leave the key out.
    if (rows.empty()) return nullptr;
    Json events = Json::array();
    for (const auto& row : rows) {
        events.push_back(Json{{"eventCode", text(row, "eventName")},
                              {"occurTime", text(row, "eventTime")},
                              {"eventRelation", text(row, "description")}});
    }
    return events;
}

}  // namespace

bool NTStaBaseQueueDao::handleWriteOperationalWithSql(const EventRow& row) {
    bool ok = false;
    // inDatabase waits for the block, so capturing the local result and the caller's row by
    // reference is sound here. The result stays false unless the insert reports success.
    NTStaBaseDao::sharedInstance()->fmdbQueue()->inDatabase([&](Database& db) { ok = insertEvent(db, row); });
    return ok;
}

bool NTStaBaseQueueDao::handleWriteOperationalWithPageTimeSql(const PageTimeRow& row) {
    bool ok = false;
    NTStaBaseDao::sharedInstance()->fmdbQueue()->inDatabase([&](Database& db) { ok = insertPageTime(db, row); });
    return ok;
}

void NTStaBaseQueueDao::writeEventLater(EventRow row) {
    // The block can run after this function has returned, so it owns the row by move; a reference
    // would dangle. The insert's result is dropped, and a caller that needs it uses the waiting
    // form.
    NTStaBaseDao::sharedInstance()->fmdbQueue()->async([row = std::move(row)](Database& db) { insertEvent(db, row); });
}

void NTStaBaseQueueDao::writePageTimeLater(PageTimeRow row) {
    NTStaBaseDao::sharedInstance()->fmdbQueue()->async(
        [row = std::move(row)](Database& db) { insertPageTime(db, row); });
}

Json NTStaBaseQueueDao::getStatisticsPageView() {
    Json result;
    NTStaBaseDao::sharedInstance()->fmdbQueue()->inDatabase([&](Database& db) {
        const auto rows = db.query("select stateTime, userId, literatureId, startTime, endTime from staticPageView");
        // Leaves only the block; result is still null then, which is what the caller gets for an
        // empty table.
        if (rows.empty()) return;
        result = Json::array();
        for (const auto& row : rows) {
            Json item{{"stateTime", text(row, "stateTime")},
                      {"userId", text(row, "userId")},
                      {"literatureId", text(row, "literatureId")},
                      {"startTime", text(row, "startTime")},
                      {"endTime", text(row, "endTime")}};
            // Events are looked up once per page time, within the same block, so no other write on
            // this queue falls between the two reads. Two page times with the same user, article
            // and start, say "0", "a1" and one same second, each get the full list of matching
            // events.
            Json events = eventsOf(db, text(row, "startTime"), text(row, "userId"), text(row, "literatureId"));
            if (!events.is_null()) item["eventList"] = std::move(events);
            result.push_back(std::move(item));
        }
    });
    return result;
}

Json NTStaBaseQueueDao::getStatisticsEventWithBeginTime(const std::string& beginTime, const std::string& userId,
                                                        const std::string& literatureId) {
    Json result;
    // The strings are captured by reference, which holds because the call waits for the block to
    // finish.
    NTStaBaseDao::sharedInstance()->fmdbQueue()->inDatabase(
        [&](Database& db) { result = eventsOf(db, beginTime, userId, literatureId); });
    return result;
}

}  // namespace paperlark
