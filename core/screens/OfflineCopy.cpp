#include "core/screens/OfflineCopy.h"

#include <cstdio>
#include <ctime>

#include "core/data/ReadPlist.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

using platform::Json;

std::string OfflineCopy::today() {
    std::time_t now = std::time_t(platform::RunLoop::main().clock().wallTime());
    std::tm local{};
    localtime_r(&now, &local);
    // Leading zeros: without them the 15th of January and the 5th of November share one text.
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

Json OfflineCopy::read(const std::string& name) {
    if (name.empty()) return nullptr;
    Json list = ReadPlist().getShelfList(ReadPlist::kOfflineCopyShelf, name, name);
    if (!list.is_array() || list.empty() || !list[0].is_object()) return nullptr;
    return list[0];
}

bool OfflineCopy::isFromToday(const Json& copy) {
    return copy.is_object() && platform::jsonText(copy, "date").value_or("") == today();
}

Json OfflineCopy::rows(const Json& copy) {
    const Json& data = platform::jsonArray(copy, "data");
    return data.is_array() ? data : Json::array();
}

long long OfflineCopy::total(const Json& copy) {
    return platform::jsonInt(copy, "num");
}

bool OfflineCopy::write(const std::string& name, const Json& rows, std::optional<long long> num) {
    if (name.empty()) return false;
    Json copy = {{"date", today()}, {"data", rows.is_array() ? rows : Json::array()}};
    if (num) copy["num"] = *num;
    // Written by the writer: a reply's copy never holds the main thread; reads meanwhile give it.
    return platform::PropertyList::writeLater(ReadPlist().getShelfPath(ReadPlist::kOfflineCopyShelf, name),
                                              Json::array({copy}));
}

}  // namespace paperlark
