/*
 * Holds an on/off state that changes in two ways: setOn stores it silently, while a touch released
 * inside flips it and then sends ValueChanged, so handlers already read the new state. A release
 * outside leaves it alone.
 */
#pragma once

#include "platform/ui/Control.h"

namespace platform {

// An on/off switch; a tap flips it and sends value-changed.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(const Rect& frame = {});
    std::string className() const override { return "Switch"; }
    std::string dumpState() const override;

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) { on_ = on; }
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& c) { onTint_ = c; }

protected:
    explicit Switch(const Rect& frame);
    void endTracking(Point location, bool inside) override;

private:
    bool on_ = false;
    Color onTint_ = Color::rgba(0.3f, 0.85f, 0.39f);
};

}  // namespace platform
