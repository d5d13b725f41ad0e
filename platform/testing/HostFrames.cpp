/*
 * Runs the main loop with one window laid out around the work: before and after the time passes in
 * advance(), and at each check in runUntil(). A null window is skipped.
 */
#include "platform/testing/HostFrames.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

void HostFrames::advance(const std::shared_ptr<platform::View>& window, double seconds) {
    if (window) window->layoutIfNeeded();
    platform::RunLoop::main().advance(seconds);
    if (window) window->layoutIfNeeded();
}

bool HostFrames::runUntil(const std::shared_ptr<platform::View>& window, const std::function<bool()>& condition,
                          double timeoutSeconds) {
    return platform::RunLoop::main().runUntil(
        [&] {
            // Laid out first, so condition judges the views in their current places.
            if (window) window->layoutIfNeeded();
            return condition();
        },
        timeoutSeconds);
}

}  // namespace platform
