/*
 * Lays out one string with pango, measures the box its glyphs ink, and moves the layout so that
 * the middle of that box lands on the given point.
 */
#include "PictureText.h"

#include <pango/pangocairo.h>

namespace pictures {

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold) {
    // The negated comparison also turns away a NaN size.
    if (text.empty() || !(size > 0)) return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kTextFamily);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    // Extents are in pango units (1024 to a point) from the layout's origin: ink.x 2048 and width
    // 20480 put x 12 points left of cx.
    const double x = cx - (ink.x + ink.width / 2.0) / PANGO_SCALE;
    const double y = cy - (ink.y + ink.height / 2.0) / PANGO_SCALE;
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

}  // namespace pictures
