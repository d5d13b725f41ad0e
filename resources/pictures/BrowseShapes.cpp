#include "BrowseShapes.h"
#include "PictureText.h"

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

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -kPi / 2 + i * kPi / 5;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A five-pointed star, filled: the favourite mark.
void star(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h);
    starPath(cr, w / 2, h / 2 + s * 0.04, s * 0.5, s * 0.21);
    source(cr, at(c, 0));
    cairo_fill(cr);
}

// The same star as an outline: not a favourite.
void starOutline(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h);
    starPath(cr, w / 2, h / 2 + s * 0.04, s * 0.44, s * 0.19);
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(1.0, s / 12));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A speech bubble: a comment.
void bubble(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h);
    const double x = (w - s) / 2, y = (h - s) / 2;
    cairo_save(cr);
    cairo_translate(cr, x + s / 2, y + s * 0.42);
    cairo_scale(cr, s * 0.48, s * 0.36);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_move_to(cr, x + s * 0.28, y + s * 0.66);
    cairo_line_to(cr, x + s * 0.18, y + s * 0.96);
    cairo_line_to(cr, x + s * 0.48, y + s * 0.74);
    cairo_close_path(cr);
    source(cr, at(c, 0));
    cairo_fill(cr);
}

void textIn(cairo_t* cr, const char* text, double w, double h, double size, Rgb colour, bool bold) {
    source(cr, colour);
    centredText(cr, text, w / 2, h / 2, size, bold);
}

// A small outlined tag reading "PDF": the article has a full text.
void fullText(cairo_t* cr, double w, double h, const Colours& c) {
    const Rgb ink = at(c, 0);
    const double r = h * 0.2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - 1 - r, 1 + r, r, -kPi / 2, 0);
    cairo_arc(cr, w - 1 - r, h - 1 - r, r, 0, kPi / 2);
    cairo_arc(cr, 1 + r, h - 1 - r, r, kPi / 2, kPi);
    cairo_arc(cr, 1 + r, 1 + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    source(cr, ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    textIn(cr, "PDF", w, h, h * 0.62, ink, true);
}

// "更多" over a downward chevron: the row that shows more picks.
void moreBar(cairo_t* cr, double w, double h, const Colours& c) {
    const Rgb ink = at(c, 0);
    textIn(cr, "更多", w - h * 0.8, h, h * 0.7, ink, false);
    const double cx = w - h * 0.55, cy = h / 2, s = h * 0.22;
    cairo_move_to(cr, cx - s, cy - s / 2);
    cairo_line_to(cr, cx, cy + s / 2);
    cairo_line_to(cr, cx + s, cy - s / 2);
    source(cr, ink);
    cairo_set_line_width(cr, std::max(1.0, h / 12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Head and shoulders, outlined: the "me" button of a bar.
void person(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(1.5, s / 14));
    cairo_arc(cr, x + s / 2, y + s * 0.36, s * 0.17, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, x + s / 2, y + s * 0.92, s * 0.32, kPi, 2 * kPi);
    cairo_stroke(cr);
}

// A magnifying glass: the search button of a bar.
void magnifier(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(1.5, s / 12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, x + s * 0.43, y + s * 0.43, s * 0.22, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, x + s * 0.59, y + s * 0.59);
    cairo_line_to(cr, x + s * 0.80, y + s * 0.80);
    cairo_stroke(cr);
}

// A small keyboard over a downward chevron: puts the keyboard away.
void keyboardDown(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h), cx = w / 2, top = h / 2 - s * 0.32;
    const double kw = s * 0.7, kh = s * 0.36;
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(1.0, s / 20));
    cairo_rectangle(cr, cx - kw / 2, top, kw, kh);
    cairo_stroke(cr);
    for (int row = 0; row < 2; ++row) {
        for (int key = 0; key < 5; ++key) {
            cairo_rectangle(cr, cx - kw / 2 + kw * (0.08 + 0.18 * key), top + kh * (0.18 + 0.4 * row), kw * 0.1,
                            kh * 0.22);
        }
    }
    cairo_fill(cr);
    const double cy = top + kh + s * 0.14, d = s * 0.1;
    cairo_move_to(cr, cx - d, cy);
    cairo_line_to(cr, cx, cy + d);
    cairo_line_to(cr, cx + d, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A rightward chevron: the row leads on to more rows.
void chevronRight(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h), cx = w / 2, cy = h / 2, d = s * 0.3;
    cairo_move_to(cr, cx - d / 2, cy - d);
    cairo_line_to(cr, cx + d / 2, cy);
    cairo_line_to(cr, cx - d / 2, cy + d);
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(1.0, s / 6));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A grip bar with an upward chevron in its middle: the handle that pushes a panel back up.
void handleUp(cairo_t* cr, double w, double h, const Colours& c) {
    source(cr, at(c, 0));
    cairo_paint(cr);
    const double cx = w / 2, cy = h / 2, d = h * 0.25;
    cairo_move_to(cr, cx - d * 1.6, cy + d / 2);
    cairo_line_to(cr, cx, cy - d / 2);
    cairo_line_to(cr, cx + d * 1.6, cy + d / 2);
    source(cr, at(c, 1));
    cairo_set_line_width(cr, std::max(1.0, h / 10));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A blank page with its corner turned over "暂无文献": a list without articles.
void emptyList(cairo_t* cr, double w, double h, const Colours& c) {
    const Rgb ink = at(c, 0);
    const double pw = h * 0.42, ph = h * 0.55, x = (w - pw) / 2, y = h * 0.06, fold = pw * 0.3;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + pw - fold, y);
    cairo_line_to(cr, x + pw, y + fold);
    cairo_line_to(cr, x + pw, y + ph);
    cairo_line_to(cr, x, y + ph);
    cairo_close_path(cr);
    cairo_move_to(cr, x + pw - fold, y);
    cairo_line_to(cr, x + pw - fold, y + fold);
    cairo_line_to(cr, x + pw, y + fold);
    for (int line = 0; line < 3; ++line) {
        const double ly = y + ph * (0.45 + 0.16 * line);
        cairo_move_to(cr, x + pw * 0.2, ly);
        cairo_line_to(cr, x + pw * 0.8, ly);
    }
    source(cr, ink);
    cairo_set_line_width(cr, std::max(1.0, h / 60));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, h * 0.64);
    textIn(cr, "暂无文献", w, h * 0.3, h * 0.13, at(c, 1, ink), false);
    cairo_restore(cr);
}

// A waste bin in the first colour: lid with its handle, and a body with three grooves. The edit
// button's delete mark.
void bin(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h), x0 = (w - s) / 2, y0 = (h - s) / 2;
    const auto X = [&](double f) { return x0 + s * f; };
    const auto Y = [&](double f) { return y0 + s * f; };
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(1.5, s / 13));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The handle, then the lid.
    cairo_move_to(cr, X(0.40), Y(0.24));
    cairo_line_to(cr, X(0.40), Y(0.16));
    cairo_line_to(cr, X(0.60), Y(0.16));
    cairo_line_to(cr, X(0.60), Y(0.24));
    cairo_move_to(cr, X(0.18), Y(0.26));
    cairo_line_to(cr, X(0.82), Y(0.26));
    // The body, narrowing to its foot.
    cairo_move_to(cr, X(0.26), Y(0.34));
    cairo_line_to(cr, X(0.31), Y(0.86));
    cairo_line_to(cr, X(0.69), Y(0.86));
    cairo_line_to(cr, X(0.74), Y(0.34));
    for (double f : {0.40, 0.50, 0.60}) {
        cairo_move_to(cr, X(f), Y(0.42));
        cairo_line_to(cr, X(f), Y(0.76));
    }
    cairo_stroke(cr);
}

// A check mark in the first colour: the edit button's "done".
void check(cairo_t* cr, double w, double h, const Colours& c) {
    const double s = std::min(w, h), x0 = (w - s) / 2, y0 = (h - s) / 2;
    source(cr, at(c, 0));
    cairo_set_line_width(cr, std::max(2.0, s / 9));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x0 + s * 0.18, y0 + s * 0.52);
    cairo_line_to(cr, x0 + s * 0.42, y0 + s * 0.74);
    cairo_line_to(cr, x0 + s * 0.84, y0 + s * 0.28);
    cairo_stroke(cr);
}

// A push pin in the top right corner, slanting towards the row: the mark of a new journal already
// opened. A round head, its collar and the needle, in the first colour with a highlight in the second.
void pin(cairo_t* cr, double w, double h, const Colours& c) {
    const Rgb ink = at(c, 0), light = at(c, 1, {1, 1, 1});
    const double s = std::min(w, h);
    const double hx = w - s * 0.3, hy = s * 0.3, r = s * 0.17;
    // The needle, from under the head down to the left.
    source(cr, ink);
    cairo_set_line_width(cr, std::max(1.0, s / 18));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, hx, hy);
    cairo_line_to(cr, hx - s * 0.5, hy + s * 0.5);
    cairo_stroke(cr);
    // The collar across the needle, then the head.
    cairo_set_line_width(cr, std::max(2.0, s / 8));
    cairo_move_to(cr, hx - s * 0.27, hy + s * 0.09);
    cairo_line_to(cr, hx - s * 0.09, hy + s * 0.27);
    cairo_stroke(cr);
    cairo_arc(cr, hx, hy, r, 0, 2 * kPi);
    cairo_fill(cr);
    source(cr, light, 0.8);
    cairo_arc(cr, hx + r * 0.3, hy - r * 0.3, r * 0.3, 0, 2 * kPi);
    cairo_fill(cr);
}

}  // namespace

bool drawBrowseShape(cairo_t* cr, const std::string& shape, double w, double h, const Colours& colours) {
    using Draw = std::function<void(cairo_t*, double, double, const Colours&)>;
    static const std::map<std::string, Draw> shapes = {
        {"star", star},
        {"staroutline", starOutline},
        {"bubble", bubble},
        {"fulltext", fullText},
        {"morebar", moreBar},
        {"person", person},
        {"magnifier", magnifier},
        {"keyboarddown", keyboardDown},
        {"chevronright", chevronRight},
        {"handleup", handleUp},
        {"emptylist", emptyList},
        {"bin", bin},
        {"check", check},
        {"pin", pin},
    };
    auto it = shapes.find(shape);
    if (it == shapes.end()) return false;
    it->second(cr, w, h, colours);
    return true;
}

}  // namespace pictures
