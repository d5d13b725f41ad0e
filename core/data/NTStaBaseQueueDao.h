#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The statements of the article statistics store, each on the store's one queue with bound values.
class NTStaBaseQueueDao {
public:
    struct EventRow {
        std::string literatureID, userID, eventName, eventTime, beginTime, description;
    };
    struct PageTimeRow {
        std::string stateTime, userId, literatureId, startTime, endTime;
    };

    // Wait for the write, each alone in a transaction.
    static bool handleWriteOperationalWithSql(const EventRow& row);
    static bool handleWriteOperationalWithPageTimeSql(const PageTimeRow& row);
    // Queue the write and return at once.
    static void writeEventLater(EventRow row);
    static void writePageTimeLater(PageTimeRow row);

    // Every page time with its events (eventList); null when there are no page times.
    static platform::Json getStatisticsPageView();
    // The events of one page view; null when there are none.
    static platform::Json getStatisticsEventWithBeginTime(const std::string& beginTime, const std::string& userId,
                                                          const std::string& literatureId);
};

}  // namespace paperlark
