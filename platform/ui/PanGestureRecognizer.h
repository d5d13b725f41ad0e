#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Began once the finger has moved 10 points; Changed on every move after; Ended on lift-off.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(const std::weak_ptr<void>& target = {}, Action action = {});
    std::string className() const override { return "PanGestureRecognizer"; }

    // Movement since the start (or the last setTranslation), in view's coordinate scale.
    Point translationInView(const std::shared_ptr<const View>& view) const;
    void setTranslation(Point translation, const std::shared_ptr<const View>& view);
    // Points per second over the last move, by the touches' timestamps.
    Point velocityInView(const std::shared_ptr<const View>& view) const { return velocity_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

    static constexpr float kHysteresis = 10;

private:
    PanGestureRecognizer() = default;
    Point start_;
    Point current_;
    Point velocity_;
    double lastTime_ = 0;
};

}  // namespace platform
