// The pango functions the text layout and drawing use, loaded from the library at their first call: a
// start's first frame (the launch picture) shows no text, and the fonts are set up after it on an idle
// thread (TextMetrics::prepareInBackground), so the program's start no longer loads pango and the
// shaping and font libraries beneath it. Without the library every call does nothing and gives what
// pango gives for nothing (no layout, no font), which the text code treats as text it cannot lay out.
#include <pango/pangocairo.h>

#include "platform/foundation/LazyLibrary.h"

namespace {

void* findSymbol(const char* name) {
    // pango's own functions are found beneath pangocairo, which depends on it.
    static void* const library = platform::LazyLibrary::open({"libpangocairo-1.0.so.0", "libpangocairo-1.0.so"});
    return platform::LazyLibrary::symbol({library}, name);
}

}  // namespace

#define PAPERLARK_PANGO_FORWARD(result, name, parameters, arguments, failed) \
    PAPERLARK_FORWARD(findSymbol, result, name, parameters, arguments, failed)
#define PAPERLARK_PANGO_FORWARD_VOID(name, parameters, arguments) \
    PAPERLARK_FORWARD_VOID(findSymbol, name, parameters, arguments)

// Fonts and contexts.
PAPERLARK_PANGO_FORWARD(GType, pango_cairo_font_map_get_type, (void), (), G_TYPE_INVALID)
PAPERLARK_PANGO_FORWARD(PangoFontMap*, pango_cairo_font_map_new, (void), (), nullptr)
PAPERLARK_PANGO_FORWARD_VOID(pango_cairo_font_map_set_resolution, (PangoCairoFontMap * map, double dpi), (map, dpi))
PAPERLARK_PANGO_FORWARD(PangoContext*, pango_font_map_create_context, (PangoFontMap * map), (map), nullptr)
PAPERLARK_PANGO_FORWARD_VOID(pango_cairo_context_set_font_options,
                             (PangoContext * context, const cairo_font_options_t* options), (context, options))
PAPERLARK_PANGO_FORWARD_VOID(pango_context_set_round_glyph_positions, (PangoContext * context, gboolean round),
                             (context, round))
PAPERLARK_PANGO_FORWARD(PangoFontMetrics*, pango_context_get_metrics,
                        (PangoContext * context, const PangoFontDescription* description, PangoLanguage* language),
                        (context, description, language), nullptr)
PAPERLARK_PANGO_FORWARD(PangoLanguage*, pango_language_from_string, (const char* language), (language), nullptr)
PAPERLARK_PANGO_FORWARD(int, pango_font_metrics_get_ascent, (PangoFontMetrics * metrics), (metrics), 0)
PAPERLARK_PANGO_FORWARD(int, pango_font_metrics_get_descent, (PangoFontMetrics * metrics), (metrics), 0)
PAPERLARK_PANGO_FORWARD_VOID(pango_font_metrics_unref, (PangoFontMetrics * metrics), (metrics))

// Font descriptions.
PAPERLARK_PANGO_FORWARD(PangoFontDescription*, pango_font_description_new, (void), (), nullptr)
PAPERLARK_PANGO_FORWARD(PangoFontDescription*, pango_font_description_from_string, (const char* text), (text), nullptr)
PAPERLARK_PANGO_FORWARD_VOID(pango_font_description_free, (PangoFontDescription * description), (description))
PAPERLARK_PANGO_FORWARD_VOID(pango_font_description_set_family,
                             (PangoFontDescription * description, const char* family), (description, family))
PAPERLARK_PANGO_FORWARD_VOID(pango_font_description_set_absolute_size,
                             (PangoFontDescription * description, double size), (description, size))
PAPERLARK_PANGO_FORWARD_VOID(pango_font_description_set_style, (PangoFontDescription * description, PangoStyle style),
                             (description, style))
PAPERLARK_PANGO_FORWARD_VOID(pango_font_description_set_weight,
                             (PangoFontDescription * description, PangoWeight weight), (description, weight))

// Layouts.
PAPERLARK_PANGO_FORWARD(PangoLayout*, pango_layout_new, (PangoContext * context), (context), nullptr)
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_set_text, (PangoLayout * layout, const char* text, int length),
                             (layout, text, length))
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_set_font_description,
                             (PangoLayout * layout, const PangoFontDescription* description), (layout, description))
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_set_width, (PangoLayout * layout, int width), (layout, width))
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_set_wrap, (PangoLayout * layout, PangoWrapMode wrap), (layout, wrap))
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_set_single_paragraph_mode, (PangoLayout * layout, gboolean setting),
                             (layout, setting))
PAPERLARK_PANGO_FORWARD(int, pango_layout_get_baseline, (PangoLayout * layout), (layout), 0)
PAPERLARK_PANGO_FORWARD(int, pango_layout_get_line_count, (PangoLayout * layout), (layout), 0)
PAPERLARK_PANGO_FORWARD(PangoLayoutLine*, pango_layout_get_line_readonly, (PangoLayout * layout, int line),
                        (layout, line), nullptr)
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_get_extents,
                             (PangoLayout * layout, PangoRectangle* ink, PangoRectangle* logical),
                             (layout, ink, logical))
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_get_pixel_extents,
                             (PangoLayout * layout, PangoRectangle* ink, PangoRectangle* logical),
                             (layout, ink, logical))
PAPERLARK_PANGO_FORWARD_VOID(pango_layout_line_get_extents,
                             (PangoLayoutLine * line, PangoRectangle* ink, PangoRectangle* logical),
                             (line, ink, logical))

// Drawing.
PAPERLARK_PANGO_FORWARD_VOID(pango_cairo_show_layout, (cairo_t * cr, PangoLayout* layout), (cr, layout))
PAPERLARK_PANGO_FORWARD_VOID(pango_cairo_show_layout_line, (cairo_t * cr, PangoLayoutLine* line), (cr, line))
