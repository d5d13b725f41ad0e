#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class ScrollView;
class View;

// Mouse to touches. A press starts a touch on the view under it; a release ends it (a click is a
// tap). A press that moves further than a few points over a scroll view becomes a drag of that
// scroll view: the touch is cancelled, the content follows the mouse, and the release lets go with
// the mouse's speed, so the content decelerates. The wheel scrolls the scroll view under the mouse.
class HostPointer {
public:
    explicit HostPointer(std::weak_ptr<View> window) : window_(std::move(window)) {}

    // Points in the window's coordinates; time in seconds on the run loop's clock.
    void press(Point p, double time);
    void move(Point p, double time);
    void release(Point p, double time);
    // Wheel steps (positive y: towards the top of the content).
    void wheel(Point p, float dx, float dy);
    bool isPressed() const { return touch_ != nullptr; }

    static constexpr float kDragSlop = 6;
    static constexpr float kWheelStep = 40;

private:
    static std::shared_ptr<ScrollView> scrollViewAt(const std::shared_ptr<View>& window, Point p);
    void dispatch(TouchPhase phase, double time);

    std::weak_ptr<View> window_;
    std::shared_ptr<Touch> touch_;
    std::weak_ptr<ScrollView> dragged_;
    Point start_;
    Point last_;
    double lastTime_ = 0;
    Point velocity_;  // of the content offset, points per second
};

}  // namespace platform
