#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

// Recognises a quick stroke of at least 50 points in one of the allowed directions, made within
// kMaximumDuration of the touch going down (a press held first and then moved is no swipe).
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create(const std::weak_ptr<void>& target = {}, Action action = {});
    std::string className() const override { return "SwipeGestureRecognizer"; }

    unsigned direction() const { return direction_; }
    void setDirection(unsigned d) { direction_ = d; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

    static constexpr float kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

private:
    SwipeGestureRecognizer() = default;
    unsigned direction_ = SwipeRight;
    int touchesRequired_ = 1;
    Point start_;
    double startTime_ = 0;
};

}  // namespace platform
