#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class View;

// Delivers touches inside a window: the view is hit-tested at touch-down; the gesture recognisers of
// that view and its ancestors see each touch first; the view gets it unless a recogniser that
// recognised cancels touches in views (then the view gets touchesCancelled once).
class TouchDispatcher {
public:
    static void dispatch(const std::shared_ptr<View>& window, const TouchSet& touches, TouchPhase phase,
                         double timestamp);

    // Helpers for drivers: a new touch at a window point, moved to another point.
    static std::shared_ptr<Touch> makeTouch(Point locationInWindow, int tapCount = 1);
    static void moveTouch(const std::shared_ptr<Touch>& touch, Point locationInWindow);
};

}  // namespace platform
