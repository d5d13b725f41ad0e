#include "LibraryShapes.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace pictures {

namespace {

constexpr double kLibPi = std::numbers::pi;
using LibColours = std::vector<Rgb>;

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kInk{0.2, 0.2, 0.2};
constexpr Rgb kGrey{0.67, 0.67, 0.67};
constexpr Rgb kLine{0.87, 0.87, 0.87};

Rgb colour(const LibColours& c, std::size_t i, Rgb fallback) {
    return i < c.size() ? c[i] : fallback;
}

void paint(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kLibPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kLibPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kLibPi / 2, kLibPi);
    cairo_arc(cr, x + r, y + r, r, kLibPi, 3 * kLibPi / 2);
    cairo_close_path(cr);
}

// Text centred on cx at top y, in "Sans [Bold] size"; returns its height.
double text(cairo_t* cr, const char* words, double size, bool bold, double cx, double y, Rgb c, double width = 0) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Sans");
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    if (width > 0) {
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    }
    pango_layout_set_text(layout, words, -1);
    int tw = 0, th = 0;
    pango_layout_get_size(layout, &tw, &th);
    const double shown = width > 0 ? width : double(tw) / PANGO_SCALE;
    paint(cr, c);
    cairo_move_to(cr, cx - shown / 2, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    return double(th) / PANGO_SCALE;
}

// A fingertip: a round pad with a ring, where a finger touches.
void fingertip(cairo_t* cr, double x, double y, double r, Rgb accent) {
    paint(cr, accent, 0.25);
    cairo_arc(cr, x, y, r * 1.6, 0, 2 * kLibPi);
    cairo_fill(cr);
    paint(cr, accent);
    cairo_arc(cr, x, y, r, 0, 2 * kLibPi);
    cairo_fill(cr);
    paint(cr, kWhite);
    cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.3, 0, 2 * kLibPi);
    cairo_fill(cr);
}

// A horizontal arrow from x0 to x1 at y (its head at x1).
void arrow(cairo_t* cr, double x0, double x1, double y, double thickness, Rgb c) {
    const double dir = x1 > x0 ? 1 : -1, head = thickness * 2.4;
    paint(cr, c);
    cairo_set_line_width(cr, thickness);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1 - dir * head * 0.6, y);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x1 - dir * head, y - head * 0.7);
    cairo_line_to(cr, x1 - dir * head, y + head * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A small phone screen with a bar on top and list rows, at (x, y) of size w x h.
void phone(cairo_t* cr, double x, double y, double w, double h, Rgb accent, int rows) {
    rounded(cr, x, y, w, h, 8);
    paint(cr, kWhite);
    cairo_fill_preserve(cr);
    paint(cr, kLine);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    paint(cr, accent);
    cairo_rectangle(cr, x + 4, y + 4, w - 8, h * 0.1);
    cairo_fill(cr);
    const double rowH = (h * 0.86 - 8) / std::max(rows, 1);
    for (int i = 0; i < rows; ++i) {
        const double ry = y + 8 + h * 0.1 + i * rowH;
        paint(cr, kGrey);
        cairo_rectangle(cr, x + 10, ry + rowH * 0.3, w * (i % 2 ? 0.5 : 0.68), std::max(2.0, rowH * 0.16));
        cairo_fill(cr);
        paint(cr, kLine);
        cairo_rectangle(cr, x + 4, ry + rowH - 1, w - 8, 1);
        cairo_fill(cr);
    }
}

// A gesture help: a phone with a finger swiping in the given directions and a caption below.
// directions: +1 right, -1 left, 0 both.
void swipeHelp(cairo_t* cr, double w, double h, const LibColours& c, int direction, const char* caption,
               const char* detail) {
    const Rgb accent = colour(c, 1, {0.68, 0.17, 0.15});
    rounded(cr, 1, 1, w - 2, h - 2, 12);
    paint(cr, colour(c, 0, kWhite));
    cairo_fill(cr);
    const double pw = w * 0.5, ph = h * 0.52, px = (w - pw) / 2, py = h * 0.06;
    phone(cr, px, py, pw, ph, accent, 5);
    const double y = py + ph * 0.6, reach = pw * 0.42;
    if (direction >= 0) arrow(cr, w / 2 - reach * (direction == 0 ? 0.1 : 1), w / 2 + reach, y, 4, accent);
    if (direction <= 0) arrow(cr, w / 2 + reach * (direction == 0 ? 0.1 : 1), w / 2 - reach, y, 4, accent);
    fingertip(cr, direction > 0 ? w / 2 - reach : direction < 0 ? w / 2 + reach : w / 2, y + 16, 9, accent);
    const double th = text(cr, caption, std::max(14.0, w / 14), true, w / 2, h * 0.66, kInk);
    text(cr, detail, std::max(11.0, w / 20), false, w / 2, h * 0.66 + th + 6, {0.4, 0.4, 0.4}, w * 0.84);
}

// The list help: a phone whose bar's right button is pointed at, and a caption.
void listHelp(cairo_t* cr, double w, double h, const LibColours& c) {
    const Rgb accent = colour(c, 1, {0.68, 0.17, 0.15});
    rounded(cr, 1, 1, w - 2, h - 2, 12);
    paint(cr, colour(c, 0, kWhite));
    cairo_fill(cr);
    const double pw = w * 0.56, ph = h * 0.5, px = (w - pw) / 2, py = h * 0.14;
    phone(cr, px, py, pw, ph, accent, 5);
    // The button at the bar's right end, ringed.
    const double bx = px + pw - 16, by = py + 4 + ph * 0.05;
    paint(cr, kWhite);
    cairo_arc(cr, bx, by, 5, 0, 2 * kLibPi);
    cairo_fill(cr);
    paint(cr, accent);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, bx, by, 11, 0, 2 * kLibPi);
    cairo_stroke(cr);
    // A curved pointer from the caption up to it.
    cairo_move_to(cr, w * 0.3, h * 0.08);
    cairo_curve_to(cr, w * 0.5, h * 0.0, w * 0.7, h * 0.02, bx - 12, by - 4);
    cairo_stroke(cr);
    fingertip(cr, bx + 2, by + 16, 7, accent);
    const double th = text(cr, "点右上角按钮", std::max(14.0, w / 14), true, w / 2, h * 0.7, kInk);
    text(cr, "整理您关注的内容", std::max(11.0, w / 20), false, w / 2, h * 0.7 + th + 6, {0.4, 0.4, 0.4}, w * 0.84);
}

// A help page of the "what is new" pictures: a screen sketch and what it offers; the last page ends
// in a button.
void screenHelp(cairo_t* cr, double w, double h, const LibColours& c, const char* title, const char* detail, int kind,
                bool last) {
    const Rgb accent = colour(c, 1, {0.68, 0.17, 0.15});
    paint(cr, colour(c, 0, {0.95, 0.95, 0.95}));
    cairo_paint(cr);
    const double pw = std::min(w * 0.5, h * 0.32), ph = pw * 1.6, px = (w - pw) / 2, py = h * 0.06;
    phone(cr, px, py, pw, ph, accent, kind == 0 ? 2 : 5);
    if (kind == 0) {
        // A banner that pages sideways over the list.
        paint(cr, accent, 0.35);
        cairo_rectangle(cr, px + 8, py + ph * 0.16, pw - 16, ph * 0.3);
        cairo_fill(cr);
        arrow(cr, px + pw * 0.6, px + pw * 0.2, py + ph * 0.31, 3, accent);
        arrow(cr, px + pw * 0.4, px + pw * 0.8, py + ph * 0.31, 3, accent);
    } else if (kind == 1) {
        // Two tabs at the top of the list.
        paint(cr, accent);
        cairo_rectangle(cr, px + 8, py + ph * 0.13, (pw - 16) / 2, 3);
        cairo_fill(cr);
        paint(cr, kGrey);
        cairo_rectangle(cr, px + pw / 2, py + ph * 0.13, (pw - 16) / 2, 1.5);
        cairo_fill(cr);
    } else {
        // A favourite star on the first row.
        paint(cr, accent);
        const double cx = px + pw - 16, cy = py + ph * 0.22, r = 6;
        for (int i = 0; i < 10; ++i) {
            const double a = -kLibPi / 2 + i * kLibPi / 5, rr = i % 2 ? r * 0.45 : r;
            if (i == 0)
                cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
            else
                cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    const double ty = py + ph + h * 0.05;
    const double th = text(cr, title, std::max(15.0, w / 16), true, w / 2, ty, kInk);
    text(cr, detail, std::max(11.0, w / 24), false, w / 2, ty + th + 8, {0.4, 0.4, 0.4}, w * 0.8);
    if (last) {
        rounded(cr, w * 0.28, h * 0.84, w * 0.44, std::max(18.0, h * 0.08), 6);
        paint(cr, accent);
        cairo_fill(cr);
        text(cr, "开始使用", std::max(11.0, w / 22), true, w / 2, h * 0.84 + std::max(18.0, h * 0.08) * 0.22, kWhite);
    } else {
        // Page dots, the current one in the accent colour.
        for (int i = 0; i < 3; ++i) {
            paint(cr, i == kind ? accent : kGrey);
            cairo_arc(cr, w / 2 + (i - 1) * 14, h * 0.9, 4, 0, 2 * kLibPi);
            cairo_fill(cr);
        }
    }
}

// A menu button of the keyword pop-up: a small sign and its word.
void menuButton(cairo_t* cr, double w, double h, const LibColours& c, const char* word, int sign) {
    const Rgb bg = colour(c, 0, {0.97, 0.97, 0.97}), ink = colour(c, 1, kInk);
    paint(cr, bg);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    paint(cr, kLine);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
    const double s = h * 0.36, x = w / 2 - s - 10, y = (h - s) / 2;
    paint(cr, ink);
    cairo_set_line_width(cr, 1.8);
    if (sign == 0) {  // outline: three lines of different length
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, x + (i == 0 ? 0 : 4), y + s * (0.15 + 0.35 * i));
            cairo_line_to(cr, x + s, y + s * (0.15 + 0.35 * i));
        }
        cairo_stroke(cr);
    } else if (sign == 1) {  // titles only: a bold bar over a thin one
        cairo_rectangle(cr, x, y + s * 0.1, s, s * 0.3);
        cairo_fill(cr);
        cairo_move_to(cr, x, y + s * 0.8);
        cairo_line_to(cr, x + s * 0.7, y + s * 0.8);
        cairo_stroke(cr);
    } else {  // follow: a heart
        const double cx = x + s / 2, cy = y + s * 0.35, r = s * 0.26;
        cairo_arc(cr, cx - r, cy, r, kLibPi, 0);
        cairo_arc(cr, cx + r, cy, r, kLibPi, 0);
        cairo_line_to(cr, cx, y + s);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    text(cr, word, std::max(12.0, h * 0.3), false, w / 2 + s / 2 + 4, (h - std::max(12.0, h * 0.3) * 1.25) / 2, ink);
}

// The favourites' edit button: a pencil; its selected twin a check mark.
void editSign(cairo_t* cr, double w, double h, const LibColours& c, bool done) {
    const double s = std::min(w, h) * 0.62, x = (w - s) / 2, y = (h - s) / 2;
    paint(cr, colour(c, 0, kWhite));
    cairo_set_line_width(cr, std::max(2.0, s / 10));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (done) {
        cairo_move_to(cr, x + s * 0.08, y + s * 0.52);
        cairo_line_to(cr, x + s * 0.4, y + s * 0.84);
        cairo_line_to(cr, x + s * 0.94, y + s * 0.2);
        cairo_stroke(cr);
        return;
    }
    // The pencil's body at 45 degrees, its tip at the lower left, and a line to write on.
    cairo_move_to(cr, x + s * 0.12, y + s * 0.88);
    cairo_line_to(cr, x + s * 0.2, y + s * 0.62);
    cairo_line_to(cr, x + s * 0.74, y + s * 0.08);
    cairo_line_to(cr, x + s * 0.92, y + s * 0.26);
    cairo_line_to(cr, x + s * 0.38, y + s * 0.8);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, x + s * 0.62, y + s * 0.2);
    cairo_line_to(cr, x + s * 0.8, y + s * 0.38);
    cairo_stroke(cr);
}

// A list row's background: white with a faint shade towards the bottom and a hairline.
void rowBackground(cairo_t* cr, double w, double h, const LibColours& c) {
    const Rgb top = colour(c, 0, kWhite), bottom = colour(c, 1, {0.96, 0.96, 0.96});
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    paint(cr, kLine);
    cairo_rectangle(cr, 0, h - 0.5, w, 0.5);
    cairo_fill(cr);
}

// A collection's cover before its picture comes: a stack of three journals on a soft ground.
void collectionCover(cairo_t* cr, double w, double h, const LibColours& c) {
    const Rgb ground = colour(c, 0, {0.95, 0.95, 0.95}), accent = colour(c, 1, {0.68, 0.17, 0.15});
    paint(cr, ground);
    cairo_paint(cr);
    const double bw = h * 0.42, bh = h * 0.6;
    for (int i = 0; i < 3; ++i) {
        const double x = w / 2 - bw * 0.9 + i * bw * 0.45, y = h * 0.14 + (2 - i) * 3;
        rounded(cr, x, y, bw, bh, 3);
        paint(cr, i == 2 ? accent : Rgb{0.8 - 0.1 * i, 0.8 - 0.1 * i, 0.8 - 0.1 * i});
        cairo_fill_preserve(cr);
        paint(cr, kWhite);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        paint(cr, kWhite, 0.85);
        cairo_rectangle(cr, x + bw * 0.18, y + bh * 0.2, bw * 0.64, 2.5);
        cairo_rectangle(cr, x + bw * 0.18, y + bh * 0.32, bw * 0.44, 2);
        cairo_fill(cr);
    }
    paint(cr, kGrey);
    cairo_rectangle(cr, w * 0.2, h * 0.86, w * 0.6, 1.5);
    cairo_fill(cr);
}

// An empty collection: an open, empty box and the words that say so.
void emptyCollection(cairo_t* cr, double w, double h, const LibColours& c) {
    const Rgb ink = colour(c, 0, kGrey);
    const double bw = w * 0.44, bh = h * 0.3, x = (w - bw) / 2, y = h * 0.2;
    paint(cr, ink);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_rectangle(cr, x, y + bh * 0.3, bw, bh * 0.7);
    cairo_stroke(cr);
    // The open flaps.
    cairo_move_to(cr, x, y + bh * 0.3);
    cairo_line_to(cr, x - bw * 0.16, y);
    cairo_move_to(cr, x + bw, y + bh * 0.3);
    cairo_line_to(cr, x + bw * 1.16, y);
    cairo_stroke(cr);
    const double th = text(cr, "这个文献集还没有文献", std::max(13.0, w / 13), true, w / 2, h * 0.6, ink);
    text(cr, "下拉可以刷新", std::max(11.0, w / 17), false, w / 2, h * 0.6 + th + 6, ink);
}

// The "new" sign over a tile's corner: a round red mark with the word.
void newSign(cairo_t* cr, double w, double h, const LibColours& c) {
    const double r = std::min(w, h) / 2 - 0.5;
    paint(cr, colour(c, 0, {0.88, 0.2, 0.18}));
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kLibPi);
    cairo_fill(cr);
    text(cr, "新", r * 1.05, true, w / 2, h / 2 - r * 0.68, kWhite);
}

// ---- the discipline tiles' pictograms, the keyword rows' key and arrow, the rate prompt

// A discipline's tile: a rounded square in the first colour with the discipline's pictogram drawn in the
// second, in strokes of one width (the chosen tile swaps the colours).
struct Pen {
    cairo_t* cr;
    double x0, y0, s;  // the pictogram's square
    double px(double u) const { return x0 + u * s; }
    double py(double v) const { return y0 + v * s; }
    void move(double u, double v) const { cairo_move_to(cr, px(u), py(v)); }
    void line(double u, double v) const { cairo_line_to(cr, px(u), py(v)); }
    void curve(double u1, double v1, double u2, double v2, double u3, double v3) const {
        cairo_curve_to(cr, px(u1), py(v1), px(u2), py(v2), px(u3), py(v3));
    }
    void circle(double u, double v, double r) const {
        cairo_new_sub_path(cr);
        cairo_arc(cr, px(u), py(v), r * s, 0, 2 * kLibPi);
    }
};

void tileGround(cairo_t* cr, double w, double h, Rgb fill) {
    const double side = std::min(w, h) * 0.92;
    rounded(cr, (w - side) / 2, (h - side) / 2, side, side, side * 0.22);
    paint(cr, fill);
    cairo_fill(cr);
}

void pictogram(cairo_t* cr, double w, double h, const LibColours& c, const std::function<void(const Pen&)>& draw) {
    const Rgb ground = colour(c, 0, {0.95, 0.95, 0.95}), ink = colour(c, 1, {0.68, 0.17, 0.15});
    tileGround(cr, w, h, ground);
    const double s = std::min(w, h) * 0.62;
    Pen pen{cr, (w - s) / 2, (h - s) / 2, s};
    paint(cr, ink);
    cairo_set_line_width(cr, std::max(1.2, s * 0.085));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw(pen);
}

// Internal medicine: a stethoscope (ear tubes, the tube down and round to the chest piece).
void stethoscope(const Pen& p) {
    p.move(0.18, 0.05);
    p.line(0.18, 0.35);
    p.curve(0.18, 0.62, 0.52, 0.62, 0.52, 0.35);
    p.line(0.52, 0.05);
    cairo_stroke(p.cr);
    p.move(0.35, 0.56);
    p.curve(0.35, 0.95, 0.78, 0.98, 0.78, 0.66);
    cairo_stroke(p.cr);
    p.circle(0.78, 0.58, 0.1);
    cairo_stroke(p.cr);
}

// Surgery: a scalpel, its blade up to the right.
void scalpel(const Pen& p) {
    p.move(0.08, 0.92);
    p.line(0.5, 0.5);
    cairo_stroke(p.cr);
    p.move(0.46, 0.54);
    p.line(0.7, 0.2);
    p.curve(0.82, 0.06, 1.0, 0.1, 0.9, 0.28);
    p.line(0.58, 0.62);
    cairo_close_path(p.cr);
    cairo_fill(p.cr);
}

// Obstetrics and gynaecology: the female sign.
void femaleSign(const Pen& p) {
    p.circle(0.5, 0.34, 0.27);
    cairo_stroke(p.cr);
    p.move(0.5, 0.62);
    p.line(0.5, 0.98);
    p.move(0.32, 0.8);
    p.line(0.68, 0.8);
    cairo_stroke(p.cr);
}

// Paediatrics: a baby's face with a curl on top.
void babyFace(const Pen& p) {
    p.circle(0.5, 0.56, 0.38);
    cairo_stroke(p.cr);
    p.move(0.5, 0.18);
    p.curve(0.42, 0.04, 0.62, 0.0, 0.6, 0.12);
    cairo_stroke(p.cr);
    p.circle(0.36, 0.52, 0.05);
    p.circle(0.64, 0.52, 0.05);
    cairo_fill(p.cr);
    p.move(0.36, 0.7);
    p.curve(0.44, 0.8, 0.56, 0.8, 0.64, 0.7);
    cairo_stroke(p.cr);
}

// Oncology: the awareness ribbon.
void ribbon(const Pen& p) {
    p.move(0.2, 0.98);
    p.line(0.58, 0.42);
    p.curve(0.74, 0.2, 0.64, 0.02, 0.5, 0.02);
    p.curve(0.36, 0.02, 0.26, 0.2, 0.42, 0.42);
    p.line(0.8, 0.98);
    cairo_stroke(p.cr);
}

// Ophthalmology: an eye with its iris and pupil.
void eye(const Pen& p) {
    p.move(0.02, 0.5);
    p.curve(0.28, 0.12, 0.72, 0.12, 0.98, 0.5);
    p.curve(0.72, 0.88, 0.28, 0.88, 0.02, 0.5);
    cairo_close_path(p.cr);
    cairo_stroke(p.cr);
    p.circle(0.5, 0.5, 0.19);
    cairo_stroke(p.cr);
    p.circle(0.5, 0.5, 0.07);
    cairo_fill(p.cr);
}

// Emergency medicine: a cross with the two beams of a warning light.
void emergencyCross(const Pen& p) {
    const double t = 0.2;
    cairo_rectangle(p.cr, p.px(0.5 - t / 2), p.py(0.28), t * p.s, 0.7 * p.s);
    cairo_rectangle(p.cr, p.px(0.15), p.py(0.63 - t / 2), 0.7 * p.s, t * p.s);
    cairo_fill(p.cr);
    p.move(0.18, 0.18);
    p.line(0.06, 0.06);
    p.move(0.82, 0.18);
    p.line(0.94, 0.06);
    p.move(0.5, 0.12);
    p.line(0.5, 0.0);
    cairo_stroke(p.cr);
}

// Psychiatry and psychology: a head in profile with a spiral of thought.
void thinkingHead(const Pen& p) {
    p.move(0.3, 0.98);
    p.line(0.3, 0.76);
    p.curve(0.06, 0.62, 0.08, 0.08, 0.5, 0.06);
    p.curve(0.86, 0.06, 0.96, 0.36, 0.86, 0.5);
    p.line(0.94, 0.64);
    p.line(0.84, 0.66);
    p.curve(0.84, 0.84, 0.76, 0.86, 0.64, 0.84);
    p.line(0.64, 0.98);
    cairo_stroke(p.cr);
    p.move(0.5, 0.4);
    cairo_arc(p.cr, p.px(0.46), p.py(0.4), 0.04 * p.s, 0, kLibPi);
    cairo_arc(p.cr, p.px(0.5), p.py(0.38), 0.1 * p.s, kLibPi, 2 * kLibPi);
    cairo_arc(p.cr, p.px(0.46), p.py(0.38), 0.16 * p.s, 0, kLibPi * 0.9);
    cairo_stroke(p.cr);
}

// Nursing: a nurse's cap with a cross.
void nurseCap(const Pen& p) {
    p.move(0.04, 0.78);
    p.line(0.14, 0.3);
    p.curve(0.3, 0.14, 0.7, 0.14, 0.86, 0.3);
    p.line(0.96, 0.78);
    p.curve(0.66, 0.64, 0.34, 0.64, 0.04, 0.78);
    cairo_close_path(p.cr);
    cairo_stroke(p.cr);
    const double t = 0.1;
    cairo_rectangle(p.cr, p.px(0.5 - t / 2), p.py(0.27), t * p.s, 0.3 * p.s);
    cairo_rectangle(p.cr, p.px(0.35), p.py(0.42 - t / 2), 0.3 * p.s, t * p.s);
    cairo_fill(p.cr);
}

// The keyword rows' key: a ring with its hole, the shaft and two teeth, in the second colour on a
// clear ground.
void keyIcon(cairo_t* cr, double w, double h, const LibColours& c) {
    const Rgb ink = colour(c, 1, {0.68, 0.17, 0.15});
    const double s = std::min(w, h) * 0.6;
    Pen p{cr, (w - s) / 2, (h - s) / 2, s};
    paint(cr, ink);
    cairo_set_line_width(cr, std::max(1.5, s * 0.12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    p.circle(0.28, 0.5, 0.2);
    cairo_stroke(cr);
    p.move(0.48, 0.5);
    p.line(0.98, 0.5);
    p.move(0.8, 0.5);
    p.line(0.8, 0.72);
    p.move(0.94, 0.5);
    p.line(0.94, 0.68);
    cairo_stroke(cr);
}

// The keyword rows' arrow: a chevron pointing right, in the second colour on a clear ground.
void moreArrow(cairo_t* cr, double w, double h, const LibColours& c) {
    const Rgb ink = colour(c, 1, {0.8, 0.8, 0.8});
    paint(cr, ink);
    cairo_set_line_width(cr, std::max(1.5, std::min(w, h) * 0.07));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, w * 0.42, h * 0.32);
    cairo_line_to(cr, w * 0.58, h * 0.5);
    cairo_line_to(cr, w * 0.42, h * 0.68);
    cairo_stroke(cr);
}

// A five-pointed star centred on (cx, cy), filled or outlined.
void star(cairo_t* cr, double cx, double cy, double r, bool filled) {
    for (int i = 0; i < 10; ++i) {
        const double a = -kLibPi / 2 + i * kLibPi / 5, rr = i % 2 ? r * 0.42 : r;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    if (filled)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
}

// The rate prompt: on the first colour, a heading band with a heart and five stars in its top 100
// points (the part kept when the picture is stretched), then below the paragraph a phone with a review
// being written in a bubble and a pencil; the rest is plain for the words and the buttons.
void ratePrompt(cairo_t* cr, double w, double, const LibColours& c) {
    const Rgb ground = colour(c, 0, {0.99, 0.95, 0.82}), accent = colour(c, 1, {0.97, 0.59, 0.11});
    const Rgb soft{(ground.r + accent.r) / 2, (ground.g + accent.g) / 2, (ground.b + accent.b) / 2};
    paint(cr, ground);
    cairo_paint(cr);
    // Heading: a heart between two stars, a row of five stars under it.
    const double cx = w / 2;
    paint(cr, accent);
    cairo_move_to(cr, cx, 52);
    cairo_curve_to(cr, cx - 30, 34, cx - 22, 8, cx, 20);
    cairo_curve_to(cr, cx + 22, 8, cx + 30, 34, cx, 52);
    cairo_fill(cr);
    paint(cr, soft);
    star(cr, cx - 60, 28, 9, true);
    star(cr, cx + 60, 28, 9, true);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 5; ++i) {
        paint(cr, accent);
        star(cr, cx + (i - 2) * 26, 78, 10, i < 4);
    }
    // The phone, its screen holding a bubble with stars and lines of a review, and a pencil.
    const double top = 206, pw = 96, ph = 142, px = cx - pw / 2 - 14;
    rounded(cr, px, top, pw, ph, 12);
    paint(cr, kWhite);
    cairo_fill_preserve(cr);
    paint(cr, accent);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    rounded(cr, px + 8, top + 16, pw - 16, ph - 36, 4);
    paint(cr, soft);
    cairo_stroke(cr);
    cairo_arc(cr, px + pw / 2, top + ph - 10, 5, 0, 2 * kLibPi);
    paint(cr, accent);
    cairo_fill(cr);
    rounded(cr, px + 16, top + 26, pw - 32, 56, 8);
    paint(cr, accent);
    cairo_fill(cr);
    cairo_move_to(cr, px + 30, top + 82);
    cairo_line_to(cr, px + 26, top + 94);
    cairo_line_to(cr, px + 42, top + 82);
    cairo_close_path(cr);
    cairo_fill(cr);
    paint(cr, kWhite);
    for (int i = 0; i < 5; ++i) star(cr, px + 28 + i * 10, top + 40, 4.5, true);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, px + 26, top + 56 + i * 12);
        cairo_line_to(cr, px + pw - 26 - i * 14, top + 56 + i * 12);
        cairo_stroke(cr);
    }
    paint(cr, soft);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, px + 18, top + 108 + i * 10);
        cairo_line_to(cr, px + pw - 18 - i * 20, top + 108 + i * 10);
        cairo_stroke(cr);
    }
    // The pencil, slanting down to the bubble.
    const double bx = px + pw + 34, by = top + 18;
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, kLibPi / 5);
    cairo_rectangle(cr, -7, 0, 14, 78);
    paint(cr, accent);
    cairo_fill(cr);
    cairo_rectangle(cr, -7, 0, 14, 12);
    paint(cr, soft);
    cairo_fill(cr);
    cairo_move_to(cr, -7, 78);
    cairo_line_to(cr, 7, 78);
    cairo_line_to(cr, 0, 96);
    cairo_close_path(cr);
    paint(cr, {0.35, 0.25, 0.2});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

bool drawLibraryShape(cairo_t* cr, const std::string& shape, double w, double h, const LibColours& c) {
    using Draw = std::function<void(cairo_t*, double, double, const LibColours&)>;
    static const std::map<std::string, Draw> shapes = {
        {"help-swipe-right",
         [](cairo_t* cr, double w, double h, const LibColours& c) {
             swipeHelp(cr, w, h, c, 1, "向右滑动", "在页面上向右滑动，返回上一页");
         }},
        {"help-swipe-left",
         [](cairo_t* cr, double w, double h, const LibColours& c) {
             swipeHelp(cr, w, h, c, -1, "向左滑动", "向左滑动，离开图片墙");
         }},
        {"help-swipe-both",
         [](cairo_t* cr, double w, double h, const LibColours& c) {
             swipeHelp(cr, w, h, c, 0, "左右滑动", "左右滑动，阅读上一篇或下一篇");
         }},
        {"help-list-button", listHelp},
        {"help-page-home",
         [](cairo_t* cr, double w, double h, const LibColours& c) {
             screenHelp(cr, w, h, c, "首页推荐", "左右滑动浏览推荐，下拉刷新最新文献", 0, false);
         }},
        {"help-page-archives",
         [](cairo_t* cr, double w, double h, const LibColours& c) {
             screenHelp(cr, w, h, c, "文献集", "专科推荐与全部专辑，新文献集带有标记", 1, false);
         }},
        {"help-page-mine",
         [](cairo_t* cr, double w, double h, const LibColours& c) {
             screenHelp(cr, w, h, c, "我的文献", "收藏的文章和关注的主题词都在这里", 2, true);
         }},
        {"menu-outline",
         [](cairo_t* cr, double w, double h, const LibColours& c) { menuButton(cr, w, h, c, "大纲", 0); }},
        {"menu-titles",
         [](cairo_t* cr, double w, double h, const LibColours& c) { menuButton(cr, w, h, c, "标题", 1); }},
        {"menu-follow",
         [](cairo_t* cr, double w, double h, const LibColours& c) { menuButton(cr, w, h, c, "关注", 2); }},
        {"menu-titles-only",
         [](cairo_t* cr, double w, double h, const LibColours& c) { menuButton(cr, w, h, c, "只看标题", 1); }},
        {"edit-pencil", [](cairo_t* cr, double w, double h, const LibColours& c) { editSign(cr, w, h, c, false); }},
        {"edit-done", [](cairo_t* cr, double w, double h, const LibColours& c) { editSign(cr, w, h, c, true); }},
        {"row-background", rowBackground},
        {"collection-cover", collectionCover},
        {"empty-collection", emptyCollection},
        {"new-sign", newSign},
        {"specialty-internal",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, stethoscope); }},
        {"specialty-surgery",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, scalpel); }},
        {"specialty-women",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, femaleSign); }},
        {"specialty-children",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, babyFace); }},
        {"specialty-tumour",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, ribbon); }},
        {"specialty-eye", [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, eye); }},
        {"specialty-emergency",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, emergencyCross); }},
        {"specialty-mind",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, thinkingHead); }},
        {"specialty-nursing",
         [](cairo_t* cr, double w, double h, const LibColours& c) { pictogram(cr, w, h, c, nurseCap); }},
        {"keyword-key", keyIcon},
        {"keyword-more", moreArrow},
        {"rate-prompt", ratePrompt},
    };
    auto it = shapes.find(shape);
    if (it == shapes.end()) return false;
    it->second(cr, w, h, c);
    return true;
}

}  // namespace pictures
