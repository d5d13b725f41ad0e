#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The article page's recorder: page times and named events per article, kept on the device in
// Documents/"LStatics.db". Recording never makes the caller wait; the read-out waits for what was
// recorded before it. Dates are seconds since 1970. Each record is for the user the page names (its
// context's session's), "0" for nobody logged in.
class NTLiteratureStatistics {
public:
    static void insertEventWithEventID(const std::optional<std::string>& userID, const std::string& articleId,
                                       const std::string& eventName, double beginTime,
                                       const std::optional<std::string>& description);
    static void pageWithViewID(const std::optional<std::string>& userID, const std::string& articleId,
                               double beginTime);
    // One dictionary per page time (stateTime, userId, literatureId, startTime, endTime, and eventList
    // when it has events); null when nothing was recorded.
    static platform::Json getDataFromTable();
    static std::string changeTime(double date);

private:
    static std::string recordedUserID(const std::optional<std::string>& userID);
};

}  // namespace paperlark
