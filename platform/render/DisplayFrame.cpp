#include "platform/render/DisplayFrame.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"

namespace platform {

void dimToBrightness(Surface& surface, float brightness) {
    if (!surface || std::isnan(brightness)) return;
    // The backlight's range, lowest to full, spread over the whole 0..1 scale: every step dims a little.
    const double light = kLowestBacklight + (1.0 - kLowestBacklight) * std::clamp(double(brightness), 0.0, 1.0);
    const double dark = 1.0 - light;
    if (dark <= 0) return;
    cairo_t* cr = cairo_create(surface.get());
    // Only where something was drawn: a transparent part stays transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, 0, 0, 0, dark);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
}

Surface renderDisplayFrame(const View& window, Size pointSize, float scale) {
    Surface surface = renderView(window, pointSize, scale);
    dimToBrightness(surface, Screen::main().brightness());
    return surface;
}

}  // namespace platform
