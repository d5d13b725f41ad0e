#pragma once

#include <functional>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

// How the desktop window looks and how long it runs.
struct DesktopHostOptions {
    std::string title = "Paperlark";
    // The phone screen in points (empty: the main screen's bounds), and desktop pixels per point at
    // the start (0: what suits the display). The window can be resized; the scale follows it.
    Size screenSize;
    float scale = 0;
    // Stop by itself after this many seconds of real time; 0 runs until the window is closed.
    double maxSeconds = 0;
    // Called after each drawn frame (tools and tests watch the screen through it).
    std::function<void()> afterFrame;
};

}  // namespace platform
