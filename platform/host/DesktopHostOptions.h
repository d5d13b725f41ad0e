#pragma once

#include <functional>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

// How the desktop window looks and how long it runs.
struct DesktopHostOptions {
    std::string title = "Paperlark";
    // The phone screen in points (empty: the main screen's bounds), and desktop pixels per point (1 or 2).
    Size screenSize;
    float scale = 1;
    // Stop by itself after this many seconds of real time; 0 runs until the window is closed.
    double maxSeconds = 0;
    // Called after each drawn frame (tools and tests watch the screen through it).
    std::function<void()> afterFrame;
};

}  // namespace platform
