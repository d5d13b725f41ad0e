#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Began after the finger has rested minimumPressDuration seconds (on the clock) without moving more
// than allowableMovement; then Changed on moves and Ended on lift-off.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(const std::weak_ptr<void>& target = {},
                                                              Action action = {});
    std::string className() const override { return "LongPressGestureRecognizer"; }

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double s) { minimumPressDuration_ = s; }
    float allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(float m) { allowableMovement_ = m; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    LongPressGestureRecognizer() = default;
    double minimumPressDuration_ = 0.5;
    float allowableMovement_ = 10;
    Point start_;
};

}  // namespace platform
