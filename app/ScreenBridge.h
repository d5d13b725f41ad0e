#pragma once

#include <optional>
#include <utility>

namespace paperlark {

// The main screen values the delegate's services read: its current mode in pixels and its brightness.
// Kept in one place until the platform's screen object serves them.
class ScreenBridge {
public:
    using Mode = std::pair<int, int>;  // width, height in pixels

    static std::optional<Mode> currentMode();
    static void setCurrentMode(std::optional<Mode> mode);
    static double brightness();
    static void setBrightness(double value);
    static void reset();  // no mode, brightness 0.5
};

}  // namespace paperlark
