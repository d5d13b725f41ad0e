#pragma once

#include <array>
#include <string>

namespace paperlark {

// The application's own named lists in the list folder (Caches/myDirectory), which share that folder
// with the files stored before under names from the server (item ids, journal and collection titles).
// A screen that keeps a new list of its own there adds its name to kAll.
namespace ApplicationLists {

inline constexpr const char* kAdvertisements = "广告";
inline constexpr const char* kBadge = "badge";
inline constexpr const char* kUpdateNotice = "更新提示";
inline constexpr const char* kUpdateAcknowledged = "已点击更新";
inline constexpr const char* kPushSetting = "消息推送";
// The read lists of the home page, the journal screens and the collections, and the wallpapers.
inline constexpr const char* kHomeRead = "首页已读";
inline constexpr const char* kEveryoneRead = "大家都在看已读";
inline constexpr const char* kJournalsRead = "期刊已阅读";
inline constexpr const char* kSubscribedJournalsRead = "期刊订阅已读";
inline constexpr const char* kNewJournalsRead = "new期刊已阅读";
inline constexpr const char* kCollectionsRead = "文献已阅读";
inline constexpr const char* kWallpapers = "壁纸列表";

inline constexpr std::array<const char*, 12> kAll = {
    kAdvertisements, kBadge,        kUpdateNotice,           kUpdateAcknowledged, kPushSetting,     kHomeRead,
    kEveryoneRead,   kJournalsRead, kSubscribedJournalsRead, kNewJournalsRead,    kCollectionsRead, kWallpapers,
};

// Whether name is one of those lists, so that no name from outside may take or read its file.
bool contains(const std::string& name);

}  // namespace ApplicationLists
}  // namespace paperlark
