/*
 * Computes where a timed scroll stands at a given moment from its two ends, start time and
 * duration, keeping no running state.
 */
#include "platform/ui/ScrollAnimation.h"

namespace platform {

ScrollAnimation::ScrollAnimation(Kind kind, Point from, Point to, double start, double duration)
    : kind_(kind), from_(from), to_(to), start_(start), duration_(duration < 0 ? 0 : duration) {}

Point ScrollAnimation::offsetAt(double now) const {
    if (duration_ <= 0 || now >= endTime()) return to_;
    double t = (now - start_) / duration_;
    if (t <= 0) return from_;
    // Halfway through the time, t = 0.5 has covered 0.75 of the distance.
    double eased = 1 - (1 - t) * (1 - t);  // ease out
    return {float(from_.x + (to_.x - from_.x) * eased), float(from_.y + (to_.y - from_.y) * eased)};
}

}  // namespace platform
