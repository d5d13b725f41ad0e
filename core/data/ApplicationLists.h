#pragma once

#include <string>

namespace paperlark {

// The application's own named lists in the list folder (Caches/myDirectory), which share that folder
// with the item files named by ids from the server.
namespace ApplicationLists {

inline constexpr const char* kAdvertisements = "广告";
inline constexpr const char* kBadge = "badge";
inline constexpr const char* kUpdateNotice = "更新提示";
inline constexpr const char* kUpdateAcknowledged = "已点击更新";
inline constexpr const char* kPushSetting = "消息推送";

// Whether name is one of those lists, so that no item from outside may take its file.
bool contains(const std::string& name);

}  // namespace ApplicationLists
}  // namespace paperlark
