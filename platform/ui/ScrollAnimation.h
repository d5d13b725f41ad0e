#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

// The path of an animated scroll: from one offset to another over a time span on the loop's clock,
// easing out so the last steps are the slowest.
class ScrollAnimation {
public:
    enum class Kind { Scroll, Deceleration };

    ScrollAnimation() = default;
    ScrollAnimation(Kind kind, Point from, Point to, double start, double duration);

    Kind kind() const { return kind_; }
    Point target() const { return to_; }
    double duration() const { return duration_; }
    double endTime() const { return start_ + duration_; }
    // The offset at time now; exactly the target from the end time on.
    Point offsetAt(double now) const;
    bool isFinishedAt(double now) const { return now >= endTime(); }

    // How many intermediate steps an animation takes before it arrives.
    static constexpr int kSteps = 6;

private:
    Kind kind_ = Kind::Scroll;
    Point from_;
    Point to_;
    double start_ = 0;
    double duration_ = 0;
};

}  // namespace platform
