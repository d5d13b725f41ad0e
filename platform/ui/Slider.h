/*
 * Keeps a value, its limits and its look, and plugs into Control's tracking calls to follow a
 * finger. The limits and the value are tied together by their setters, so the value stays between
 * them. A drag writes value_ directly and sends events, while setValue stores a clamped value
 * silently.
 */
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform {

// A value between a minimum and a maximum chosen by dragging along the track. Continuous sliders
// send value-changed on every move, others once on release.
class Slider : public Control {
public:
    static std::shared_ptr<Slider> create(const Rect& frame = {});
    std::string className() const override { return "Slider"; }
    std::string dumpState() const override;

    float value() const { return value_; }
    void setValue(float value, bool animated = false);
    float minimumValue() const { return min_; }
    // Both limit setters clamp the current value again, so the order of calls matters: setting a
    // value of 50 before raising the maximum from 1 to 100 leaves it at 1.
    void setMinimumValue(float v);
    float maximumValue() const { return max_; }
    void setMaximumValue(float v);
    bool isContinuous() const { return continuous_; }
    // Read during the drag, so it decides between events on each change and one at release.
    void setContinuous(bool on) { continuous_ = on; }
    void setThumbImage(std::shared_ptr<const Image> image, std::uint32_t state) { thumb_ = std::move(image); }
    std::shared_ptr<const Image> currentThumbImage() const { return thumb_; }
    Color minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(const Color& c) { minTint_ = c; }
    Color maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(const Color& c) { maxTint_ = c; }

protected:
    explicit Slider(const Rect& frame) : Control(frame) { setOpaque(false); }
    bool beginTracking(Point location) override;
    bool continueTracking(Point location) override;
    void endTracking(Point location, bool inside) override;

private:
    float valueAt(Point location) const;
    float value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
    // Cleared when a touch starts; lets a slider that isn't continuous stay silent at release if
    // nothing moved.
    bool changedWhileTracking_ = false;
    std::shared_ptr<const Image> thumb_;
    Color minTint_ = Color::rgba(0, 0.48f, 1), maxTint_ = Color::lightGray();
};

}  // namespace platform
