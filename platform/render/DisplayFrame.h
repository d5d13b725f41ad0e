#pragma once

#include "platform/render/Surface.h"
#include "platform/ui/Geometry.h"

namespace platform {

class View;

// A phone's backlight at its lowest still lights the screen: the picture is never darker than this
// share of its drawn light. It is chosen so that the faintest text the screens draw (the standard
// grey on white) still stands out from its paper by a contrast ratio of 3:1 (the accessibility rules'
// least for large text), measured on the drawn pixels.
constexpr float kLowestBacklight = 0.7f;

// What a display shows of a window: the window drawn at the display's pixel scale, darkened to the
// screen's brightness. The brightness scale spans the backlight's whole range: 1 shows the window as
// drawn, 0 at kLowestBacklight, and each value between lies as far between them.
Surface renderDisplayFrame(const View& window, Size pointSize, float scale);
// Darkens a drawn picture to brightness (0..1) on the backlight's range, kLowestBacklight..1.
void dimToBrightness(Surface& surface, float brightness);

}  // namespace platform
