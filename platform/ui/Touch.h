#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class View;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// The longest time between two taps at one place that makes them a double tap. A view that does one
// thing on a single tap and another on a double tap acts on the single tap only once this time has
// passed without a second one.
inline constexpr double kDoubleTapTime = 0.35;

// One finger on the screen. The same object lives from touch-down to lift-off.
struct Touch {
    Point locationInWindow;
    Point previousLocationInWindow;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    double timestamp = 0;
    std::weak_ptr<View> view;    // the view hit at touch-down
    std::weak_ptr<View> window;  // the root the touch happened in
    // Set by the dispatcher: who watches this touch, and whether the view lost it to a gesture.
    std::vector<std::weak_ptr<GestureRecognizer>> gestureRecognizers;
    bool cancelledForView = false;

    // Location in the coordinates of view (nullptr: the window's).
    Point locationInView(const std::shared_ptr<const View>& view) const;
    Point previousLocationInView(const std::shared_ptr<const View>& view) const;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

struct Event {
    TouchSet allTouches;
    double timestamp = 0;
};

}  // namespace platform
