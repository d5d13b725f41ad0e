/*
 * Turns page views and named events into rows of text and hands them to the queued writers of
 * NTStaBaseQueueDao. A view and its events are linked only by equal text for user, article and
 * begin time, so both recorders build those through recordedUserID and changeTime. A caller must
 * therefore pass the same beginTime, to the second, for a view and for its events.
 */
#include "core/data/NTLiteratureStatistics.h"

#include <cstdio>

#include "core/data/NTStaBaseQueueDao.h"
#include "platform/foundation/DateFormat.h"

namespace paperlark {

std::string NTLiteratureStatistics::changeTime(double date) {
    static const platform::DateFormat format("yyyy-MM-dd HH:mm:ss");
    return format.stringFromDate(date);
}

// A missing and an empty id both give "0", so rows recorded either way match each other in the
// read-out.
std::string NTLiteratureStatistics::recordedUserID(const std::optional<std::string>& userID) {
    return userID && !userID->empty() ? *userID : std::string("0");
}

void NTLiteratureStatistics::insertEventWithEventID(const std::optional<std::string>& userID,
                                                    const std::string& articleId, const std::string& eventName,
                                                    double beginTime, const std::optional<std::string>& description) {
    // A missing description is stored as the text "(null)", which the read-out then returns as it
    // stands.
    NTStaBaseQueueDao::writeEventLater({articleId, recordedUserID(userID), eventName,
                                        changeTime(platform::DateFormat::now()), changeTime(beginTime),
                                        description.value_or("(null)")});
}

void NTLiteratureStatistics::pageWithViewID(const std::optional<std::string>& userID, const std::string& articleId,
                                            double beginTime) {
    // One clock reading serves both the duration and the end time, so the two agree. A view of
    // 12.5 seconds is stored as "12.500000".
    const double now = platform::DateFormat::now();
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%f", now - beginTime);
    NTStaBaseQueueDao::writePageTimeLater(
        {seconds, recordedUserID(userID), articleId, changeTime(beginTime), changeTime(now)});
}

platform::Json NTLiteratureStatistics::getDataFromTable() {
    return NTStaBaseQueueDao::getStatisticsPageView();
}

}  // namespace paperlark
