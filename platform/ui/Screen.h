#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

// Pixel sizes of the phone screens the application knows; None when the mode is unknown.
enum class ScreenMode { None, Pixels640x960, Pixels640x1136, Pixels750x1334, Pixels1242x2208 };

// The phone's screen: size in points, scale, pixel mode and brightness. Settable for tests.
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return bounds_; }
    void setBounds(Size size) { bounds_ = {{0, 0}, size}; }
    float scale() const { return scale_; }
    void setScale(float scale) { scale_ = scale > 0 ? scale : 1; }

    ScreenMode currentMode() const { return mode_; }
    // The mode's size in pixels ({0, 0} for None).
    Size currentModeSize() const;
    // A known mode also sets the bounds and scale that go with it; None changes nothing else.
    void setCurrentMode(ScreenMode mode);

    // 0 (dark) .. 1 (bright); values outside are clamped.
    float brightness() const { return brightness_; }
    void setBrightness(float value);

    // The system version (shared with Device): 6, 7, 8 and later change bar heights and layout.
    double systemVersion() const;
    void setSystemVersion(const std::string& version);
    // Since version 7 the status bar lies over the content and bars take its 20 points.
    bool barsUnderStatusBar() const { return systemVersion() >= 7; }

    // 320x568 points, scale 2, mode 640x1136, brightness 0.5.
    void reset();

private:
    Screen() { reset(); }

    Rect bounds_;
    float scale_ = 2;
    ScreenMode mode_ = ScreenMode::Pixels640x1136;
    float brightness_ = 0.5f;
};

}  // namespace platform
