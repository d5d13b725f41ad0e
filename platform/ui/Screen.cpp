/*
 * Holds the shared screen's values and keeps mode, scale and bounds in step when a known mode is
 * set. The system version is not stored here but read from and written to Device.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Device.h"

namespace platform {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::reset() {
    bounds_ = {0, 0, 320, 568};
    scale_ = 2;
    mode_ = ScreenMode::Pixels640x1136;
    brightness_ = 0.5f;
}

Size Screen::currentModeSize() const {
    switch (mode_) {
        case ScreenMode::None:
            return {0, 0};
        case ScreenMode::Pixels640x960:
            return {640, 960};
        case ScreenMode::Pixels640x1136:
            return {640, 1136};
        case ScreenMode::Pixels750x1334:
            return {750, 1334};
        case ScreenMode::Pixels1242x2208:
            return {1242, 2208};
    }
    return {0, 0};
}

void Screen::setCurrentMode(ScreenMode mode) {
    mode_ = mode;
    if (mode == ScreenMode::None) return;
    float scale = mode == ScreenMode::Pixels1242x2208 ? 3 : 2;
    Size pixels = currentModeSize();
    scale_ = scale;
    // Points are pixels over scale: 1242x2208 at 3 gives 414x736, and 750x1334 at 2 gives 375x667.
    bounds_ = {0, 0, pixels.width / scale, pixels.height / scale};
}

void Screen::setBrightness(float value) {
    // Comparisons with NaN are false, so std::clamp would let it through; the old brightness stays
    // instead.
    if (std::isnan(value)) return;
    brightness_ = std::clamp(value, 0.f, 1.f);
}

double Screen::systemVersion() const {
    return Device::current().systemVersionNumber();
}

void Screen::setSystemVersion(const std::string& version) {
    Device::current().setSystemVersion(version);
}

}  // namespace platform
