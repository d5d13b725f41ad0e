/*
 * Declares a recognizer whose whole measurement is two numbers, a starting distance and a scale,
 * which the touch overrides update and reset puts back.
 */
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Two fingers: scale is the current distance between them over the starting distance.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(const std::weak_ptr<void>& target = {}, Action action = {});
    std::string className() const override { return "PinchGestureRecognizer"; }

    float scale() const { return scale_; }
    void setScale(float s);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    PinchGestureRecognizer() = default;
    float distance() const;
    // Zero means that no pinch has been measured; touchesMoved ignores moves until this is
    // positive.
    float startDistance_ = 0;
    float scale_ = 1;
};

}  // namespace platform
