#include "platform/ui/Switch.h"

namespace platform {

std::shared_ptr<Switch> Switch::create(const Rect& frame) {
    return std::shared_ptr<Switch>(new Switch(frame));
}

// A switch has a fixed size; only the origin is taken from frame.
Switch::Switch(const Rect& frame) : Control({frame.origin, {51, 31}}) {
    setOpaque(false);
}

std::string Switch::dumpState() const {
    std::string base = Control::dumpState();
    return (on_ ? "on" : "off") + (base.empty() ? "" : "," + base);
}

void Switch::endTracking(Point, bool inside) {
    if (!inside) return;
    on_ = !on_;
    sendActionsForControlEvents(ValueChanged);
}

}  // namespace platform
