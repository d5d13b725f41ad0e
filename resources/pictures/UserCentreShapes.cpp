#include "UserCentreShapes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numbers>

namespace pictures {

namespace {

using Colours = std::vector<Rgb>;

constexpr double kCircle = 2 * std::numbers::pi;

Rgb ucColour(const Colours& c, std::size_t i, Rgb fallback) {
    return i < c.size() ? c[i] : fallback;
}

void ucSource(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void ucRounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kCircle / 4, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kCircle / 4);
    cairo_arc(cr, x + r, y + h - r, r, kCircle / 4, kCircle / 2);
    cairo_arc(cr, x + r, y + r, r, kCircle / 2, 3 * kCircle / 4);
    cairo_close_path(cr);
}

// A phone standing at x, y: body, screen and home button.
void ucPhone(cairo_t* cr, double x, double y, double w, double h, Rgb body, Rgb screen) {
    ucRounded(cr, x, y, w, h, w * 0.16);
    ucSource(cr, body);
    cairo_fill(cr);
    ucSource(cr, screen);
    cairo_rectangle(cr, x + w * 0.1, y + h * 0.12, w * 0.8, h * 0.7);
    cairo_fill(cr);
    cairo_arc(cr, x + w / 2, y + h * 0.91, w * 0.07, 0, kCircle);
    cairo_fill(cr);
}

// A round badge with a tick.
void ucTick(cairo_t* cr, double cx, double cy, double r, Rgb fill, Rgb mark) {
    ucSource(cr, fill);
    cairo_arc(cr, cx, cy, r, 0, kCircle);
    cairo_fill(cr);
    ucSource(cr, mark);
    cairo_set_line_width(cr, r * 0.28);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - r * 0.45, cy);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.35);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.35);
    cairo_stroke(cr);
}

// The activation header: a phone, a message bubble carrying six code digits (dots) flying to it, and a
// tick for the activated account. Colours: background, accent, phone body.
void activateTip(cairo_t* cr, double w, double h, const Colours& c) {
    const Rgb back = ucColour(c, 0, {0.95, 0.95, 0.95}), accent = ucColour(c, 1, {0.68, 0.17, 0.15}),
              body = ucColour(c, 2, {0.33, 0.33, 0.33});
    ucSource(cr, back);
    cairo_paint(cr);
    const double ph = h * 0.78, pw = ph * 0.55, px = w * 0.18, py = (h - ph) / 2;
    ucPhone(cr, px, py, pw, ph, body, {1, 1, 1});
    // The bubble with the code.
    const double bx = px + pw + w * 0.06, bw = w * 0.34, bh = h * 0.4, by = h * 0.22;
    ucRounded(cr, bx, by, bw, bh, bh * 0.25);
    cairo_move_to(cr, bx + bw * 0.12, by + bh);
    cairo_line_to(cr, bx - bw * 0.06, by + bh * 1.35);
    cairo_line_to(cr, bx + bw * 0.3, by + bh);
    cairo_close_path(cr);
    ucSource(cr, accent);
    cairo_fill(cr);
    ucSource(cr, {1, 1, 1});
    for (int i = 0; i < 6; ++i) {
        cairo_arc(cr, bx + bw * (0.17 + 0.133 * i), by + bh / 2, bh * 0.09, 0, kCircle);
        cairo_fill(cr);
    }
    ucTick(cr, bx + bw + w * 0.09, h / 2, h * 0.2, accent, {1, 1, 1});
    // A thin rule under the header.
    ucSource(cr, body, 0.25);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
}

// The single-sign-on header: a phone showing a signed-in account (a head and shoulders) with a key
// beside it. Colours: background, accent, phone body.
void loginTips(cairo_t* cr, double w, double h, const Colours& c) {
    const Rgb back = ucColour(c, 0, {0.95, 0.95, 0.95}), accent = ucColour(c, 1, {0.68, 0.17, 0.15}),
              body = ucColour(c, 2, {0.33, 0.33, 0.33});
    ucSource(cr, back);
    cairo_paint(cr);
    const double ph = h * 0.8, pw = ph * 0.55, px = (w - pw) / 2 - w * 0.08, py = (h - ph) / 2;
    ucPhone(cr, px, py, pw, ph, body, {1, 1, 1});
    // The account on the phone's screen.
    const double cx = px + pw / 2, cy = py + ph * 0.4, r = pw * 0.17;
    ucSource(cr, accent);
    cairo_arc(cr, cx, cy - r * 0.4, r, 0, kCircle);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + r * 2.2, r * 1.8, kCircle / 2, kCircle);
    cairo_fill(cr);
    // A key: ring, shaft and two teeth.
    const double kx = px + pw + w * 0.07, ky = h * 0.45, kr = h * 0.11;
    ucSource(cr, accent);
    cairo_set_line_width(cr, kr * 0.5);
    cairo_arc(cr, kx, ky, kr, 0, kCircle);
    cairo_stroke(cr);
    cairo_rectangle(cr, kx + kr, ky - kr * 0.22, kr * 3, kr * 0.44);
    cairo_fill(cr);
    cairo_rectangle(cr, kx + kr * 3.2, ky, kr * 0.4, kr * 0.8);
    cairo_rectangle(cr, kx + kr * 2.4, ky, kr * 0.4, kr * 0.6);
    cairo_fill(cr);
    ucTick(cr, px + pw, py + ph * 0.12, h * 0.09, accent, {1, 1, 1});
}

// The picker's search field: a white rounded box with a grey edge and a magnifier in its left end
// (the part kept when the picture is stretched). Colours: fill, edge.
void searchField(cairo_t* cr, double w, double h, const Colours& c) {
    const Rgb fill = ucColour(c, 0, {1, 1, 1}), edge = ucColour(c, 1, {0.8, 0.8, 0.8});
    const double inset = h * 0.16, r = (h - 2 * inset) / 2;
    ucRounded(cr, 1.5, inset, w - 3, h - 2 * inset, std::min(r, 8.0));
    ucSource(cr, fill);
    cairo_fill_preserve(cr);
    ucSource(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The magnifier keeps to the 25 points left of the field laid over the picture, clear of the text.
    const double mr = h * 0.12, mx = 3 + mr + 2, my = h / 2 - 2;
    ucSource(cr, {0.55, 0.55, 0.55});
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, mx, my, mr, 0, kCircle);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, mx + mr * 0.75, my + mr * 0.75);
    cairo_line_to(cr, mx + mr * 1.6, my + mr * 1.6);
    cairo_stroke(cr);
}

}  // namespace

bool drawUserCentreShape(cairo_t* cr, const std::string& shape, double w, double h, const Colours& colours) {
    using Draw = std::function<void(cairo_t*, double, double, const Colours&)>;
    static const std::map<std::string, Draw> shapes = {
        {"activatetip", activateTip},
        {"logintips", loginTips},
        {"searchfield", searchField},
    };
    auto it = shapes.find(shape);
    if (it == shapes.end()) return false;
    it->second(cr, w, h, colours);
    return true;
}

}  // namespace pictures
