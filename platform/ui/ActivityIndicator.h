#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner; hidden while stopped unless hidesWhenStopped is off. While it animates and shows (in a
// window, nothing above it hidden) it turns by the main loop's clock, one step a frame of the window's
// rate (SyncWait::kFrameMilliseconds): a step scheduled on the loop asks for the next frame. A spinner that
// is stopped, hidden or off the window schedules nothing; drawing or showing it again starts it turning.
// Main thread only.
class ActivityIndicator : public View {
public:
    // One turn a second, in twelve steps (the spokes).
    static constexpr double kTurnSeconds = 1.0;
    static constexpr int kSpokes = 12;

    static std::shared_ptr<ActivityIndicator> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    std::string className() const override { return "ActivityIndicator"; }
    std::string dumpState() const override { return animating_ ? "animating" : ""; }
    ~ActivityIndicator() override;

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle s);
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);

    // The spoke drawn solid now (0..kSpokes-1): by the loop's clock while animating, 0 when stopped.
    int leadingSpoke() const;
    // Whether a step of the turn is scheduled on the main loop.
    bool isTurning() const { return step_ != 0; }
    // Drawn: a spinner that animates and shows keeps turning (the painter calls it).
    void drawn() const;

    void setHidden(bool hidden) override;
    void didMoveToWindow() override;

protected:
    explicit ActivityIndicator(ActivityIndicatorStyle style);

private:
    // Whether the spinner can be seen: animating, in a window, neither it nor a view above it hidden.
    bool showing() const;
    // Schedules the next step when the spinner shows and none is scheduled; cancels it otherwise.
    void keepTurning() const;
    void cancelStep() const;

    ActivityIndicatorStyle style_;
    Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    mutable RunLoop::TaskId step_ = 0;
    mutable std::uint64_t stepLoop_ = 0;  // the loop the step was scheduled on
};

}  // namespace platform
