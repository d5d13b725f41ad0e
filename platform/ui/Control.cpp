/*
 * Turns touches into control events and delivers them to the registered entries. The touch
 * callbacks update tracking and the inside and highlighted flags first and call
 * sendActionsForControlEvents last, so an action that reads the control sees the new state. An
 * entry is either a handler tied to an owner or a named action for one target or the responder
 * chain; both kinds share one list and are picked by event bit mask.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Control> Control::create(const Rect& frame) {
    return std::shared_ptr<Control>(new Control(frame));
}

std::string Control::dumpState() const {
    std::string s;
    auto add = [&](const char* word) { s += s.empty() ? word : std::string(",") + word; };
    if (!enabled_) add("disabled");
    if (selected_) add("selected");
    if (highlighted_) add("highlighted");
    return s;
}

std::uint32_t Control::state() const {
    unsigned state = 0;
    if (highlighted_) state |= StateHighlighted;
    if (!enabled_) state |= StateDisabled;
    if (selected_) state |= StateSelected;
    return state;
}

void Control::addTarget(const std::shared_ptr<Responder>& target, const std::string& action, std::uint32_t events) {
    // The same target and action merge into one entry, so one event fires the action once: adding
    // TouchDown and then TouchUpInside leaves a single entry with mask 1 | 64 = 65. Comparing
    // chain with !target matters because a dead target also locks to null and would otherwise pass
    // for a chain entry.
    for (auto& t : targets_)
        if (!t.handler && t.action == action && t.chain == !target && t.target.lock() == target) {
            t.events |= events;
            return;
        }
    Target t;
    t.target = target;
    t.chain = !target;
    t.action = action;
    t.events = events;
    targets_.push_back(std::move(t));
}

void Control::removeTarget(const std::shared_ptr<Responder>& target, const std::string& action, std::uint32_t events) {
    // A null target or an empty action matches everything, but handler entries keep their bits.
    // Only the given bits are cleared, and an entry is dropped once its mask reaches 0.
    for (auto& t : targets_)
        if (!t.handler && (!target || t.target.lock() == target) && (action.empty() || t.action == action))
            t.events &= ~events;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.events == 0; }),
                   targets_.end());
}

void Control::addHandler(const std::weak_ptr<void>& owner, Handler handler, std::uint32_t events) {
    if (!handler) return;
    Target t;
    t.owner = owner;
    t.handler = std::move(handler);
    t.events = events;
    targets_.push_back(std::move(t));
}

std::uint32_t Control::allControlEvents() const {
    std::uint32_t all = 0;
    for (auto& t : targets_) all |= t.events;
    return all;
}

void Control::sendActionsForControlEvents(std::uint32_t events) {
    auto self = sharedView();  // an action may remove this control
    // Looping over a copy keeps the iteration valid when an action adds or removes targets; an
    // entry removed during the send can still get this event.
    auto targets = targets_;
    for (auto& t : targets) {
        if (!(t.events & events)) continue;
        if (t.handler) {
            if (t.owner.lock()) t.handler(*this);
        } else if (t.chain) {
            Responder::sendAction(t.action, nullptr, self);
        } else if (auto target = t.target.lock()) {
            Responder::sendAction(t.action, target, self);
        }
    }
}

void Control::touchesBegan(const TouchSet& touches, const Event&) {
    if (!enabled_ || touches.empty()) return;
    Point p = touches.front()->locationInView(sharedView());
    tracking_ = beginTracking(p);
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(touches.front()->tapCount > 1 ? (TouchDown | TouchDownRepeat) : TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
    if (!enabled_ || touches.empty()) return;
    Point p = touches.front()->locationInView(sharedView());
    bool inside = pointInside(p);
    // Once continueTracking returns false, tracking stays off until the next touchesBegan, while
    // drag events still go out.
    if (tracking_) tracking_ = continueTracking(p);
    std::uint32_t events = inside ? TouchDragInside : TouchDragOutside;
    // Crossing the edge adds a bit to the drag event: leaving sends TouchDragOutside |
    // TouchDragExit, 8 | 32 = 40, in one call.
    if (inside != touchInside_) events |= inside ? TouchDragEnter : TouchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
    if (!enabled_ || touches.empty()) return;
    Point p = touches.front()->locationInView(sharedView());
    bool inside = pointInside(p);
    // Runs before the flag is cleared, so isTracking() is still true inside endTracking.
    if (tracking_) endTracking(p, inside);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? TouchUpInside : TouchUpOutside);
}

// Does not test enabled_, unlike the other touch callbacks, so a control disabled in mid-touch
// still drops its tracking and highlight.
void Control::touchesCancelled(const TouchSet&, const Event&) {
    if (tracking_) cancelTracking();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

}  // namespace platform
