#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

enum ControlEvent : std::uint32_t {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x0FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
};

// Control states; a state can combine Highlighted, Disabled and Selected.
enum ControlState : std::uint32_t { StateNormal = 0, StateHighlighted = 1, StateDisabled = 2, StateSelected = 4 };

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into control events and sends actions for them. Targets are held weakly;
// a target-action added without a target travels the responder chain from the control.
class Control : public View {
public:
    using Handler = std::function<void(Control& sender)>;

    static std::shared_ptr<Control> create(const Rect& frame = {});
    std::string className() const override { return "Control"; }
    std::string dumpState() const override;

    // target may be empty (nullptr): then the action goes up the responder chain.
    void addTarget(const std::shared_ptr<Responder>& target, const std::string& action, std::uint32_t events);
    void removeTarget(const std::shared_ptr<Responder>& target, const std::string& action, std::uint32_t events);
    // A handler runs while owner is alive.
    void addHandler(const std::weak_ptr<void>& owner, Handler handler, std::uint32_t events);
    void removeAllTargets() { targets_.clear(); }
    std::uint32_t allControlEvents() const;
    void sendActionsForControlEvents(std::uint32_t events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    std::uint32_t state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { hAlign_ = a; }
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { vAlign_ = a; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    explicit Control(const Rect& frame) : View(frame) {}
    // Tracking hooks for subclasses (slider drags, switch toggles). Location is in this view.
    virtual bool beginTracking(Point location) { return true; }
    virtual bool continueTracking(Point location) { return true; }
    virtual void endTracking(Point location, bool inside) {}
    virtual void cancelTracking() {}

private:
    struct Target {
        std::weak_ptr<Responder> target;
        bool chain = false;  // no target given: responder chain
        std::string action;
        std::weak_ptr<void> owner;
        Handler handler;
        std::uint32_t events = 0;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace platform
