#include "AppShapes.h"

#include "BrowseShapes.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace pictures {

namespace {

constexpr double kPi = std::numbers::pi;
using Colours = std::vector<Rgb>;

Rgb at(const Colours& c, std::size_t i, Rgb fallback = {1, 1, 1}) {
    return i < c.size() ? c[i] : fallback;
}

void source(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Rgb darker(Rgb c, double by) {
    return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by)};
}

void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A flat fill; without a colour the picture stays transparent.
void plain(cairo_t* cr, double w, double h, const Colours& c) {
    if (c.empty()) return;
    source(cr, c[0]);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// A navigation bar's background: the accent colour, a little lighter at the top, with a hairline below.
void header(cairo_t* cr, double w, double h, const Colours& c) {
    Rgb base = at(c, 0);
    verticalGradient(cr, w, h,
                     {std::min(1.0, base.r * 1.08), std::min(1.0, base.g * 1.08), std::min(1.0, base.b * 1.08)},
                     darker(base, 0.08));
    source(cr, at(c, 1, darker(base, 0.3)));
    cairo_rectangle(cr, 0, h - 0.5, w, 0.5);
    cairo_fill(cr);
}

void strokeStyle(cairo_t* cr, double size) {
    cairo_set_line_width(cr, std::max(1.5, size / 14));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

// Tab icons: line drawings in one colour, centred in a square of side s.
void tabHome(cairo_t* cr, double w, double h, const Colours& c) {
    double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
    source(cr, at(c, 0));
    strokeStyle(cr, s);
    cairo_move_to(cr, x + s * 0.12, y + s * 0.48);
    cairo_line_to(cr, x + s * 0.5, y + s * 0.14);
    cairo_line_to(cr, x + s * 0.88, y + s * 0.48);
    cairo_stroke(cr);
    cairo_move_to(cr, x + s * 0.24, y + s * 0.40);
    cairo_line_to(cr, x + s * 0.24, y + s * 0.86);
    cairo_line_to(cr, x + s * 0.76, y + s * 0.86);
    cairo_line_to(cr, x + s * 0.76, y + s * 0.40);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + s * 0.42, y + s * 0.60, s * 0.16, s * 0.26);
    cairo_fill(cr);
}

void tabJournal(cairo_t* cr, double w, double h, const Colours& c) {
    double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
    source(cr, at(c, 0));
    strokeStyle(cr, s);
    // An open book: two pages from a spine.
    cairo_move_to(cr, x + s * 0.5, y + s * 0.26);
    cairo_curve_to(cr, x + s * 0.38, y + s * 0.16, x + s * 0.22, y + s * 0.16, x + s * 0.1, y + s * 0.22);
    cairo_line_to(cr, x + s * 0.1, y + s * 0.80);
    cairo_curve_to(cr, x + s * 0.22, y + s * 0.74, x + s * 0.38, y + s * 0.74, x + s * 0.5, y + s * 0.84);
    cairo_curve_to(cr, x + s * 0.62, y + s * 0.74, x + s * 0.78, y + s * 0.74, x + s * 0.9, y + s * 0.80);
    cairo_line_to(cr, x + s * 0.9, y + s * 0.22);
    cairo_curve_to(cr, x + s * 0.78, y + s * 0.16, x + s * 0.62, y + s * 0.16, x + s * 0.5, y + s * 0.26);
    cairo_close_path(cr);
    cairo_move_to(cr, x + s * 0.5, y + s * 0.26);
    cairo_line_to(cr, x + s * 0.5, y + s * 0.84);
    cairo_stroke(cr);
    for (double line : {0.38, 0.52}) {
        cairo_move_to(cr, x + s * 0.2, y + s * line);
        cairo_line_to(cr, x + s * 0.4, y + s * line);
        cairo_move_to(cr, x + s * 0.6, y + s * line);
        cairo_line_to(cr, x + s * 0.8, y + s * line);
    }
    cairo_set_line_width(cr, std::max(1.0, s / 24));
    cairo_stroke(cr);
}

void tabArchive(cairo_t* cr, double w, double h, const Colours& c) {
    double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
    source(cr, at(c, 0));
    strokeStyle(cr, s);
    // Stacked papers: two offset sheet edges behind a front sheet with lines.
    cairo_move_to(cr, x + s * 0.30, y + s * 0.14);
    cairo_line_to(cr, x + s * 0.86, y + s * 0.14);
    cairo_line_to(cr, x + s * 0.86, y + s * 0.70);
    cairo_move_to(cr, x + s * 0.22, y + s * 0.22);
    cairo_line_to(cr, x + s * 0.78, y + s * 0.22);
    cairo_line_to(cr, x + s * 0.78, y + s * 0.78);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + s * 0.14, y + s * 0.30, s * 0.56, s * 0.56);
    cairo_stroke(cr);
    for (double line : {0.46, 0.58, 0.70}) {
        cairo_move_to(cr, x + s * 0.24, y + s * line);
        cairo_line_to(cr, x + s * 0.60, y + s * line);
    }
    cairo_set_line_width(cr, std::max(1.0, s / 24));
    cairo_stroke(cr);
}

void tabMine(cairo_t* cr, double w, double h, const Colours& c) {
    double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
    source(cr, at(c, 0));
    strokeStyle(cr, s);
    // A document with a bookmark ribbon.
    cairo_move_to(cr, x + s * 0.20, y + s * 0.12);
    cairo_line_to(cr, x + s * 0.64, y + s * 0.12);
    cairo_line_to(cr, x + s * 0.80, y + s * 0.28);
    cairo_line_to(cr, x + s * 0.80, y + s * 0.88);
    cairo_line_to(cr, x + s * 0.20, y + s * 0.88);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, x + s * 0.32, y + s * 0.12);
    cairo_line_to(cr, x + s * 0.32, y + s * 0.46);
    cairo_line_to(cr, x + s * 0.40, y + s * 0.38);
    cairo_line_to(cr, x + s * 0.48, y + s * 0.46);
    cairo_line_to(cr, x + s * 0.48, y + s * 0.12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, x + s * 0.32, y + s * 0.62);
    cairo_line_to(cr, x + s * 0.68, y + s * 0.62);
    cairo_move_to(cr, x + s * 0.32, y + s * 0.74);
    cairo_line_to(cr, x + s * 0.60, y + s * 0.74);
    cairo_set_line_width(cr, std::max(1.0, s / 24));
    cairo_stroke(cr);
}

// Centred text in the given font description ("Noto Sans CJK SC Bold 34").
// Draws text centred across the width w with the top of its inked part at inkTop (not the top of its
// line box, which sits well above the letters in the CJK fonts); returns the bottom of the inked part,
// descenders included.
double centredText(cairo_t* cr, const char* text, const char* font, double w, double inkTop, Rgb colour,
                   double alpha = 1) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    source(cr, colour, alpha);
    const double top = inkTop - double(ink.y) / PANGO_SCALE;
    cairo_move_to(cr, (w - double(logical.width) / PANGO_SCALE) / 2, top);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
    return top + double(ink.y + ink.height) / PANGO_SCALE;
}

// A heartbeat trace across the width at height y.
void heartbeat(cairo_t* cr, double w, double y, double amplitude) {
    cairo_move_to(cr, 0, y);
    const double mid = w / 2;
    cairo_line_to(cr, mid - 46, y);
    cairo_line_to(cr, mid - 36, y - amplitude * 0.3);
    cairo_line_to(cr, mid - 28, y);
    cairo_line_to(cr, mid - 16, y);
    cairo_line_to(cr, mid - 8, y - amplitude);
    cairo_line_to(cr, mid + 4, y + amplitude * 0.7);
    cairo_line_to(cr, mid + 12, y);
    cairo_line_to(cr, mid + 26, y);
    cairo_line_to(cr, mid + 36, y - amplitude * 0.35);
    cairo_line_to(cr, mid + 48, y);
    cairo_line_to(cr, w, y);
}

// The launch picture: the accent colour, an open journal with a medical cross, the name and a
// heartbeat line.
void launch(cairo_t* cr, double w, double h, const Colours& c) {
    Rgb accent = at(c, 0), ink = at(c, 1);
    verticalGradient(cr, w, h, accent, darker(accent, 0.35));
    const double cx = w / 2, cy = h * 0.34, r = 58;
    source(cr, ink, 0.12);
    cairo_arc(cr, cx, cy, r + 16, 0, 2 * kPi);
    cairo_fill(cr);
    source(cr, ink);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    // The open journal inside the badge, in the accent colour.
    cairo_save(cr);
    cairo_translate(cr, cx - 34, cy - 30);
    const Colours bookInk{accent};
    tabJournal(cr, 68, 68, bookInk);
    cairo_restore(cr);
    // A cross over the spine's top.
    source(cr, accent);
    const double arm = 7, len = 22, crossY = cy - 40;
    cairo_rectangle(cr, cx - arm / 2 + 26, crossY - len / 2 + 8, arm, len);
    cairo_rectangle(cr, cx - len / 2 + 26, crossY - arm / 2 + 8, len, arm);
    cairo_fill(cr);
    // The subtitle starts a clear gap below the name's lowest stroke (the tail of its "p").
    const double nameBottom = centredText(cr, "Paperlark", "Noto Sans CJK SC Bold 34", w, cy + r + 44, ink);
    centredText(cr, "医学期刊文献 · 随身阅读", "Noto Sans CJK SC 15", w, nameBottom + 16, ink, 0.9);
    source(cr, ink, 0.55);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    heartbeat(cr, w, h * 0.82, 22);
    cairo_stroke(cr);
}

// The bar's back chevron, drawn in the first colour.
void back(cairo_t* cr, double w, double h, const Colours& c) {
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(2.0, w / 14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, w * 0.56, h * 0.28);
    cairo_line_to(cr, w * 0.36, h * 0.5);
    cairo_line_to(cr, w * 0.56, h * 0.72);
    cairo_stroke(cr);
}

// An envelope outline.
void mail(cairo_t* cr, double w, double h, const Colours& c) {
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(1.5, w / 16));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double x = w * 0.14, y = h * 0.26, ew = w * 0.72, eh = h * 0.48;
    cairo_rectangle(cr, x, y, ew, eh);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + ew / 2, y + eh * 0.58);
    cairo_line_to(cr, x + ew, y);
    cairo_stroke(cr);
}

// A bookmark ribbon with a notch at the bottom.
void mark(cairo_t* cr, double w, double h, const Colours& c) {
    source(cr, at(c, 0));
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, w / 2, h * 0.72);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

bool drawAppShape(cairo_t* cr, const std::string& shape, double w, double h, const Colours& colours) {
    using Draw = std::function<void(cairo_t*, double, double, const Colours&)>;
    static const std::map<std::string, Draw> shapes = {
        {"plain", plain},
        {"header", header},
        {"tabhome", tabHome},
        {"tabjournal", tabJournal},
        {"tabarchive", tabArchive},
        {"tabmine", tabMine},
        {"launch", launch},
        {"back", back},
        {"mail", mail},
        {"mark", mark},
    };
    auto it = shapes.find(shape);
    if (it == shapes.end()) return drawBrowseShape(cr, shape, w, h, colours);
    it->second(cr, w, h, colours);
    return true;
}

}  // namespace pictures
