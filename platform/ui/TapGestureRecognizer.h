/*
 * Declares a gesture recogniser for one or more taps, with its settings, its limits and the
 * counters that last for one attempt.
 */
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises numberOfTapsRequired taps with numberOfTouchesRequired fingers, each tap within 0.35 s
// of the last and moving less than 10 points.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(const std::weak_ptr<void>& target = {}, Action action = {});
    std::string className() const override { return "TapGestureRecognizer"; }

    int numberOfTapsRequired() const { return taps_; }
    // Values below 1 become 1, so a gesture needs at least one tap.
    void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    // Kept at 1 or more, which also makes the conversion to std::size_t in the touch methods
    // sound.
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }
    bool yieldsToControls() const override { return taps_ == 1; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

    static constexpr double kTapInterval = 0.35;
    static constexpr float kSlop = 10;

private:
    TapGestureRecognizer() = default;
    int taps_ = 1;
    int touchesRequired_ = 1;
    int tapsSoFar_ = 0;
    // The most fingers down at once during the current tap; fingers may lift one by one, so the
    // number at the end would not do.
    std::size_t maxTouches_ = 0;
    Point start_;
};

}  // namespace platform
