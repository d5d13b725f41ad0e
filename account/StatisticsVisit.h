#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The end of a visit: the statistics database's rows are packed into a visit file in
// Documents/"Statistics" and the database is removed, so the next visit starts from the shipped copy.
class StatisticsVisit {
public:
    static void setEndTimeAndData();
    // The same; the host passes its own article statistics, which do not go into the visit file.
    static void setEndTimeAndDataWithProductStatic(const platform::Json& productStatistics);

    static std::string folder();  // Documents/Statistics
    // Documents/Statistics/<time>.plist, or the first of <time>_001.plist, <time>_002.plist, ... that
    // does not exist yet, so two visits ending in the same second keep both files.
    static std::string freePathFor(const std::string& time);
};

}  // namespace paperlark
