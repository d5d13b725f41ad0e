#include "platform/host/HostPointer.h"

#include <cmath>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<ScrollView> HostPointer::scrollViewAt(const std::shared_ptr<View>& window, Point p) {
    for (auto view = window->hitTest(p); view; view = view->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && scroll->isScrollEnabled()) return scroll;
    return nullptr;
}

void HostPointer::dispatch(TouchPhase phase, double time) {
    auto window = window_.lock();
    if (!window || !touch_) return;
    TouchDispatcher::dispatch(window, {touch_}, phase, time);
}

void HostPointer::press(Point p, double time) {
    if (touch_) release(last_, time);
    touch_ = TouchDispatcher::makeTouch(p);
    dragged_.reset();
    start_ = last_ = p;
    lastTime_ = time;
    velocity_ = {};
    dispatch(TouchPhase::Began, time);
}

void HostPointer::move(Point p, double time) {
    if (!touch_) return;
    auto window = window_.lock();
    if (!window) return;
    auto scroll = dragged_.lock();
    if (!scroll && std::hypot(p.x - start_.x, p.y - start_.y) > kDragSlop) {
        if (auto found = scrollViewAt(window, start_)) {
            TouchDispatcher::moveTouch(touch_, p);
            dispatch(TouchPhase::Cancelled, time);
            scroll = found;
            dragged_ = found;
            scroll->beginDrag();
            scroll->dragBy(start_.x - last_.x, start_.y - last_.y);
        }
    }
    Point delta{last_.x - p.x, last_.y - p.y};
    if (scroll) {
        scroll->dragBy(delta.x, delta.y);
        double dt = time - lastTime_;
        if (dt > 0) velocity_ = {float(delta.x / dt), float(delta.y / dt)};
    } else {
        TouchDispatcher::moveTouch(touch_, p);
        dispatch(TouchPhase::Moved, time);
    }
    last_ = p;
    lastTime_ = time;
}

void HostPointer::release(Point p, double time) {
    if (!touch_) return;
    if (last_.x != p.x || last_.y != p.y) move(p, time);
    if (auto scroll = dragged_.lock()) {
        // A pause before letting go stops the content where it is.
        scroll->endDrag(time - lastTime_ > 0.1 ? Point{} : velocity_);
    } else {
        TouchDispatcher::moveTouch(touch_, p);
        dispatch(TouchPhase::Ended, time);
    }
    touch_.reset();
    dragged_.reset();
}

void HostPointer::wheel(Point p, float dx, float dy) {
    auto window = window_.lock();
    if (!window) return;
    auto scroll = scrollViewAt(window, p);
    if (!scroll) return;
    Point offset = scroll->contentOffset();
    scroll->setContentOffset(scroll->clampedContentOffset({offset.x - dx * kWheelStep, offset.y - dy * kWheelStep}));
}

}  // namespace platform
