#include "account/StatisticsVisit.h"

#include <cstdio>

#include "account/RecordBridge.h"
#include "account/Statistics.h"
#include "account/UBaseDao.h"
#include "account/UBaseQueueDao.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

std::string StatisticsVisit::folder() {
    return platform::Sandbox::documents() + "/Statistics";
}

std::string StatisticsVisit::freePathFor(const std::string& time) {
    const std::string base = folder() + "/" + platform::Sandbox::safeFileName(time);
    std::string path = base + ".plist";
    for (int n = 1; platform::Sandbox::fileExists(path); ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d", n);
        path = base + suffix + ".plist";
    }
    return path;
}

void StatisticsVisit::setEndTimeAndData() {
    const std::string time = RecordBridge::currentTime();
    RecordBridge::setEndTime(time);
    const std::string statistics = folder();
    if (!platform::Sandbox::fileExists(statistics) && platform::Sandbox::ensureDirectory(statistics)) {
        RecordBridge::excludeFromBackup(statistics);
    }
    // Records that waited for room go into the database first, so the visit carries them.
    UBaseQueueDao::writeWaitingStatistics();
    const auto holder = UBaseDao::sharedInstanceForStatics();
    // Read-out and removal are one step on the statistics queue, so no record lands between them.
    holder->staticsQueue()->perform([&] {
        platform::Json visit = Statistics::getDataFromTable();
        visit["extandList"] = visit;
        const std::string path = freePathFor(time);
        // The database goes only once its rows are safely in the visit file.
        if (!platform::PropertyList::write(
                path, visit, [](const std::string& temporary) { RecordBridge::excludeFromBackup(temporary); }))
            return;
        platform::Sandbox::removePath(holder->dbPath());
    });
}

void StatisticsVisit::setEndTimeAndDataWithProductStatic(const platform::Json&) {
    setEndTimeAndData();
}

}  // namespace paperlark
