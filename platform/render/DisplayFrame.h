#pragma once

#include "platform/render/Surface.h"
#include "platform/ui/Geometry.h"

namespace platform {

class View;

// What a display shows of a window: the window drawn at the display's pixel scale, darkened to the
// screen's brightness (1 shows it as drawn, 0 black).
Surface renderDisplayFrame(const View& window, Size pointSize, float scale);
// Darkens a drawn picture to brightness (0..1).
void dimToBrightness(Surface& surface, float brightness);

}  // namespace platform
