#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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

namespace detail {
// What an action method takes: nothing, the sender (a control class), or the sender's tag (a number).
template <class Method>
struct ActionMethod;
template <class R, class C>
struct ActionMethod<R (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class R, class C, class A>
struct ActionMethod<R (C::*)(A)> {
    using Class = C;
    using Arg = A;
};
}  // namespace detail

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
    // Calls owner's method while owner is alive; a destroyed owner gets no call. The method takes
    // nothing, the sender (as the control class it names), or the sender's tag.
    template <class Owner, class Method>
    void addAction(const std::weak_ptr<Owner>& owner, Method method, std::uint32_t events = TouchUpInside);
    template <class Owner, class Method>
    void addAction(const std::shared_ptr<Owner>& owner, Method method, std::uint32_t events = TouchUpInside) {
        addAction(std::weak_ptr<Owner>(owner), method, events);
    }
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

template <class Owner, class Method>
void Control::addAction(const std::weak_ptr<Owner>& owner, Method method, std::uint32_t events) {
    using Traits = detail::ActionMethod<Method>;
    using Class = typename Traits::Class;
    using Arg = typename Traits::Arg;
    static_assert(std::is_base_of_v<Class, Owner> || std::is_base_of_v<Owner, Class>,
                  "the method belongs to another class than the owner");
    addHandler(
        owner,
        [owner, method](Control& sender) {
            auto locked = owner.lock();
            Class* target = nullptr;
            if constexpr (std::is_base_of_v<Class, Owner>)
                target = locked.get();
            else
                target = dynamic_cast<Class*>(locked.get());
            if (!target) return;
            if constexpr (std::is_void_v<Arg>) {
                (target->*method)();
            } else if constexpr (std::is_arithmetic_v<std::remove_cvref_t<Arg>>) {
                (target->*method)(static_cast<std::remove_cvref_t<Arg>>(sender.tag()));
            } else {
                using Sender = std::remove_reference_t<Arg>;
                static_assert(std::is_lvalue_reference_v<Arg> && std::is_base_of_v<Control, std::remove_cv_t<Sender>>,
                              "an action method takes nothing, the sender or its tag");
                if (auto* typed = dynamic_cast<Sender*>(&sender)) (target->*method)(*typed);
            }
        },
        events);
}

}  // namespace platform
