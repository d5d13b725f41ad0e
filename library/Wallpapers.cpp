/*
 * Derives the picture addresses by adding a size mark and repeating the extension after the whole
 * original address.
 */
#include "library/Wallpapers.h"

#include "library/MeRows.h"

namespace paperlark::Wallpapers {

namespace {
std::string extensionOf(const std::string& address) {
    const auto slash = address.find_last_of('/');
    const auto dot = address.find_last_of('.');
    // A dot before the last slash belongs to the host or a folder: "a.b/pic" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return address.substr(dot + 1);
}
}  // namespace

std::string thumbnailURL(const std::string& picUrl) {
    return picUrl + ".s." + extensionOf(picUrl);
}

std::string fullURL(const std::string& picUrl, bool tallScreen) {
    // On a tall screen "a.jpg" becomes "a.jpg.l.jpg".
    return tallScreen ? picUrl + ".l." + extensionOf(picUrl) : picUrl;
}

std::string pictureAddress(const platform::Json& item) {
    return platform::jsonText(item, "picUrl").value_or("");
}

}  // namespace paperlark::Wallpapers
