#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// Wallpaper addresses and the list the grid keeps for offline use.
namespace Wallpapers {
inline constexpr const char* kListName = "壁纸列表";
inline constexpr const char* kMethod = "GetAdpicPaperSetUpList";
inline constexpr const char* kPlaceholder = "20130903_00.jpg";
// "a.jpg" -> "a.jpg.s.jpg" (the thumbnail).
std::string thumbnailURL(const std::string& picUrl);
// ".l." picture on a 640 x 1136 screen, the plain address elsewhere.
std::string fullURL(const std::string& picUrl, bool tallScreen);
// A wallpaper's "picUrl" (empty when it has none).
std::string pictureAddress(const platform::Json& item);
}  // namespace Wallpapers

}  // namespace paperlark
