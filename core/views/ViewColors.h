/*
 * Makes each colour from its hex string at the call, so widgets share one definition per role and
 * nothing is stored.
 */
#pragma once

#include "core/views/ColorUtils.h"

namespace paperlark::viewcolors {

// The application's colours as the shared widgets use them.
inline platform::Color text() {
    return colorWithHexString("#000000");
}
inline platform::Color listBackground() {
    return colorWithHexString("#DDDDDD");
}
inline platform::Color stripBackground() {
    return colorWithHexString("#F3F3F3");
}
inline platform::Color box() {
    return colorWithHexString("#FFFFFF");
}
inline platform::Color title() {
    return colorWithHexString("#AAAAAA");
}
inline platform::Color selectedTitle() {
    // Red 0xAE is 174, green 44, blue 39; the other colours here are greys, black or white.
    return colorWithHexString("#AE2C27");
}

}  // namespace paperlark::viewcolors
