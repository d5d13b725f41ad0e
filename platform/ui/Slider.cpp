/*
 * Turns a touch position into a value between the minimum and the maximum and reports changes as
 * ValueChanged. The three tracking methods share one path: beginTracking and endTracking both go
 * through continueTracking, which asks valueAt for the value under the finger. Setting a value or
 * a limit from code keeps the value in range but sends no event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cstdio>

namespace platform {

std::shared_ptr<Slider> Slider::create(const Rect& frame) {
    return std::shared_ptr<Slider>(new Slider(frame));
}

std::string Slider::dumpState() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "value=%.2f", double(value_));
    std::string base = Control::dumpState();
    return buf + (base.empty() ? "" : "," + base);
}

// The upper bound is never passed below min_, since std::clamp requires ordered bounds.
void Slider::setValue(float value, bool) {
    value_ = std::clamp(value, min_, std::max(min_, max_));
}

// A minimum above the maximum pushes the maximum up with it: with a range of 0 to 1, a minimum of
// 5 gives 5 to 5 and the value becomes 5.
void Slider::setMinimumValue(float v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

// Example: bounds 130 wide leave a 100 point track, so x = 40 gives t = 0.25, which in a range of
// 0 to 8 is 2. Touches beyond either end give that end's value, and the width floor of 1 avoids
// dividing by zero on a very narrow slider.
float Slider::valueAt(Point location) const {
    const float thumb = 15;  // half the thumb: the track ends where the thumb's centre can go
    float width = std::max(1.f, bounds().width() - 2 * thumb);
    float t = std::clamp((location.x - thumb) / width, 0.f, 1.f);
    return min_ + t * (max_ - min_);
}

bool Slider::beginTracking(Point location) {
    changedWhileTracking_ = false;
    return continueTracking(location);
}

bool Slider::continueTracking(Point location) {
    float v = valueAt(location);
    if (v != value_) {
        value_ = v;
        changedWhileTracking_ = true;
        if (continuous_) sendActionsForControlEvents(ValueChanged);
    }
    return true;
}

// The release point counts as a last move. A slider that isn't continuous reports here, even when
// the drag came back to the value it started from, because the flag records any change on the way.
void Slider::endTracking(Point location, bool) {
    continueTracking(location);
    if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(ValueChanged);
}

}  // namespace platform
