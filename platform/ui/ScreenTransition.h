#pragma once

#include <functional>

namespace platform {

// Screen changes (push, pop, present, dismiss) that end later on the main loop's clock. Starting a
// new change first runs every change still under way to its end, so screens never see two
// overlapping changes.
class ScreenTransition {
public:
    static constexpr double kDuration = 0.35;

    // Runs finish after kDuration on the clock, or at once when not animated or animations are off.
    static void run(bool animated, std::function<void()> finish);
    // Ends every running change now, in the order they were started.
    static void finishAll();
    static bool isRunning();
};

}  // namespace platform
