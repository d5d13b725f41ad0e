#pragma once

#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner; hidden while stopped unless hidesWhenStopped is off.
class ActivityIndicator : public View {
public:
    static std::shared_ptr<ActivityIndicator> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    std::string className() const override { return "ActivityIndicator"; }
    std::string dumpState() const override { return animating_ ? "animating" : ""; }

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle s);
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);

protected:
    explicit ActivityIndicator(ActivityIndicatorStyle style);

private:
    ActivityIndicatorStyle style_;
    Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace platform
