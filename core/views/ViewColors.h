#pragma once

#include "platform/ui/Color.h"

namespace paperlark::viewcolors {

// The application's colours as the shared widgets use them.
inline platform::Color text() {
    return platform::Color::fromHex("#000000");
}
inline platform::Color listBackground() {
    return platform::Color::fromHex("#DDDDDD");
}
inline platform::Color stripBackground() {
    return platform::Color::fromHex("#F3F3F3");
}
inline platform::Color box() {
    return platform::Color::fromHex("#FFFFFF");
}
inline platform::Color title() {
    return platform::Color::fromHex("#AAAAAA");
}
inline platform::Color selectedTitle() {
    return platform::Color::fromHex("#AE2C27");
}

}  // namespace paperlark::viewcolors
