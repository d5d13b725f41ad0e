#include "PictureShapes.h"

#include "AppShapes.h"
#include "ArticleShapes.h"
#include "LibraryShapes.h"
#include "PictureText.h"
#include "UserCentreShapes.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>

namespace pictures {

namespace {

constexpr double kPi = std::numbers::pi;

Rgb colourAt(const std::vector<Rgb>& colours, std::size_t i, Rgb fallback = {1, 1, 1}) {
    return i < colours.size() ? colours[i] : fallback;
}

void setColour(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// A filled rounded card with a hairline border.
void card(cairo_t* cr, double x, double y, double w, double h, double r, Rgb fill, Rgb border) {
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A downward arrow: the drawn orientation of the list headers' arrow.
void arrow(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    double shaft = w * 0.28, cx = w / 2;
    setColour(cr, colourAt(c, 0));
    cairo_rectangle(cr, cx - shaft / 2, h * 0.06, shaft, h * 0.56);
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.08, h * 0.55);
    cairo_line_to(cr, w * 0.92, h * 0.55);
    cairo_line_to(cr, cx, h * 0.96);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A left chevron in the middle of a clear square: the bar's back button.
void back(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    setColour(cr, colourAt(c, 0));
    cairo_set_line_width(cr, std::max(2.0, w * 0.08));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, w * 0.56, h * 0.3);
    cairo_line_to(cr, w * 0.38, h * 0.5);
    cairo_line_to(cr, w * 0.56, h * 0.7);
    cairo_stroke(cr);
}

void button(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    card(cr, 0, 0, w, h, std::min(3.0, std::min(w, h) / 2), colourAt(c, 0), colourAt(c, 1, colourAt(c, 0)));
}

// A round choice mark: a ring (one colour), or a filled disc with a tick (two colours).
void choice(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    const double r = std::min(w, h) / 2 - 1.5, cx = w / 2, cy = h / 2;
    setColour(cr, colourAt(c, 0));
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    if (c.size() < 2) {
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return;
    }
    cairo_fill(cr);
    setColour(cr, colourAt(c, 1));
    cairo_set_line_width(cr, r * 0.22);
    cairo_move_to(cr, cx - r * 0.5, cy);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.4);
    cairo_line_to(cr, cx + r * 0.55, cy - r * 0.35);
    cairo_stroke(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? outer : inner, a = -kPi / 2 + i * kPi / 5;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// An empty-collection picture: a folder outline with a star.
void collect(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    Rgb ink = colourAt(c, 0);
    setColour(cr, ink);
    cairo_set_line_width(cr, std::max(1.5, w / 30));
    roundedRect(cr, w * 0.1, h * 0.22, w * 0.8, h * 0.62, w * 0.06);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.1, h * 0.3);
    cairo_line_to(cr, w * 0.1, h * 0.16);
    cairo_line_to(cr, w * 0.4, h * 0.16);
    cairo_line_to(cr, w * 0.46, h * 0.22);
    cairo_stroke(cr);
    star(cr, w / 2, h * 0.54, w * 0.2, w * 0.08);
    cairo_fill(cr);
}

// A person's head and shoulders on a round badge.
void user(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    double r = std::min(w, h) / 2 - 1, cx = w / 2, cy = h / 2;
    setColour(cr, colourAt(c, 0));
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    setColour(cr, colourAt(c, 1));
    cairo_arc(cr, cx, cy - r * 0.22, r * 0.34, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_arc(cr, cx, cy + r * 0.85, r * 0.62, kPi, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A round close button with a cross.
void close(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    double r = std::min(w, h) / 2 - 0.5, cx = w / 2, cy = h / 2, d = r * 0.42;
    setColour(cr, colourAt(c, 0));
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    setColour(cr, colourAt(c, 1));
    cairo_set_line_width(cr, std::max(1.5, r / 5));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    cairo_stroke(cr);
}

// A floating panel: a card with a title bar.
void panel(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    card(cr, 0, 0, w, h, 8, colourAt(c, 0), colourAt(c, 1));
    setColour(cr, colourAt(c, 1));
    cairo_rectangle(cr, w * 0.2, h * 0.2, w * 0.6, 3);
    cairo_fill(cr);
}

// The comment vote panel: a card asking for the reader's view above the two vote buttons.
void vote(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    card(cr, 0, 0, w, h, 8, colourAt(c, 0), colourAt(c, 1));
    setColour(cr, colourAt(c, 2));
    centredText(cr, "您觉得这条评论怎么样？", w / 2, h * 0.24, 14, false);
    setColour(cr, colourAt(c, 1));
    cairo_rectangle(cr, w * 0.1, h * 0.43, w * 0.8, 1);
    cairo_fill(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.4, cy, cx - s * 0.7, cy - s, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 0.7, cy - s, cx + s * 1.4, cy, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void praise(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    card(cr, 0, 0, w, h, 8, colourAt(c, 0), colourAt(c, 1));
    setColour(cr, colourAt(c, 1));
    heart(cr, w / 2, h * 0.32, h * 0.18);
    cairo_fill(cr);
}

// A help page: a phone-like card with lines of text and a highlight.
void help(cairo_t* cr, double w, double h, const std::vector<Rgb>& c, bool last) {
    Rgb bg = colourAt(c, 0), accent = colourAt(c, 1);
    setColour(cr, bg);
    cairo_paint(cr);
    card(cr, w * 0.15, h * 0.1, w * 0.7, h * 0.62, 10, {1, 1, 1}, {0.87, 0.87, 0.87});
    setColour(cr, {0.8, 0.8, 0.8});
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, w * 0.22, h * (0.2 + 0.09 * i), w * (i % 2 ? 0.4 : 0.56), 6);
        cairo_fill(cr);
    }
    setColour(cr, accent);
    if (last) {
        roundedRect(cr, w * 0.25, h * 0.8, w * 0.5, 36, 6);
        cairo_fill(cr);
    } else {
        cairo_arc(cr, w / 2, h * 0.84, 14, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A small round notice mark with an exclamation.
void tip(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    double r = std::min(w, h) / 2, cx = w / 2;
    setColour(cr, colourAt(c, 0));
    cairo_arc(cr, cx, h / 2, r, 0, 2 * kPi);
    cairo_fill(cr);
    setColour(cr, colourAt(c, 1));
    cairo_rectangle(cr, cx - r * 0.12, h * 0.2, r * 0.24, h * 0.4);
    cairo_fill(cr);
    cairo_arc(cr, cx, h * 0.76, r * 0.14, 0, 2 * kPi);
    cairo_fill(cr);
}

// A plain square icon: a rounded square in the first colour with a dot in the second.
void icon(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    double s = std::min(w, h) * 0.7;
    roundedRect(cr, (w - s) / 2, (h - s) / 2, s, s, s / 5);
    setColour(cr, colourAt(c, 0));
    cairo_fill(cr);
    setColour(cr, colourAt(c, 1));
    cairo_arc(cr, w / 2, h / 2, s / 5, 0, 2 * kPi);
    cairo_fill(cr);
}

}  // namespace

Rgb parseColour(const std::string& text) {
    std::string hex = text.size() == 7 && text[0] == '#' ? text.substr(1) : std::string();
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return {};
    long v = std::strtol(hex.c_str(), nullptr, 16);
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// A filled round mark (badges, favourite dots).
void dot(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    setColour(cr, colourAt(c, 0));
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 0.5, 0, 2 * kPi);
    cairo_fill(cr);
}

// A plus sign in the upper part of an empty cover (the tile that adds journals).
void plus(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    setColour(cr, colourAt(c, 0));
    cairo_paint(cr);
    const double s = std::min(w, h) * 0.36, cx = w / 2, cy = h * 0.36, bar = std::max(2.0, s / 8);
    setColour(cr, colourAt(c, 1));
    cairo_rectangle(cr, cx - s / 2, cy - bar / 2, s, bar);
    cairo_rectangle(cr, cx - bar / 2, cy - s / 2, bar, s);
    cairo_fill(cr);
}

// A bar button's plus: the first colour's cross, centred, on the bar itself (nothing else drawn).
void barPlus(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    setColour(cr, colourAt(c, 0));
    const double s = std::min(w, h) * 0.45, cx = w / 2, cy = h / 2, bar = std::max(2.0, s / 7);
    cairo_rectangle(cr, cx - s / 2, cy - bar / 2, s, bar);
    cairo_rectangle(cr, cx - bar / 2, cy - s / 2, bar, s);
    cairo_fill(cr);
}

// The compose (edit) mark in the first colour: a page's outline with a pencil writing across it.
void barCompose(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    setColour(cr, colourAt(c, 0));
    const double line = std::max(1.5, w / 22);
    cairo_set_line_width(cr, line);
    // The page, open at its upper right where the pencil lies.
    cairo_move_to(cr, w * 0.52, h * 0.27);
    cairo_line_to(cr, w * 0.25, h * 0.27);
    cairo_line_to(cr, w * 0.25, h * 0.75);
    cairo_line_to(cr, w * 0.73, h * 0.75);
    cairo_line_to(cr, w * 0.73, h * 0.5);
    cairo_stroke(cr);
    // The pencil: a thick stroke from its tip near the page's middle up to the upper right.
    cairo_set_line_width(cr, line * 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, w * 0.47, h * 0.55);
    cairo_line_to(cr, w * 0.78, h * 0.24);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.42, h * 0.6);
    cairo_line_to(cr, w * 0.5, h * 0.58);
    cairo_line_to(cr, w * 0.44, h * 0.52);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A corner ribbon: a triangle in the upper right corner (recommended and new marks).
void corner(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    setColour(cr, colourAt(c, 0));
    cairo_move_to(cr, w * 0.3, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A magnifier in the first colour.
void search(cairo_t* cr, double w, double h, const std::vector<Rgb>& c) {
    setColour(cr, colourAt(c, 0));
    cairo_set_line_width(cr, std::max(2.0, w / 16));
    cairo_arc(cr, w * 0.45, h * 0.45, std::min(w, h) * 0.16, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.57, h * 0.57);
    cairo_line_to(cr, w * 0.7, h * 0.7);
    cairo_stroke(cr);
}

bool drawShape(cairo_t* cr, const std::string& shape, double w, double h, const std::vector<Rgb>& colours) {
    using Draw = std::function<void(cairo_t*, double, double, const std::vector<Rgb>&)>;
    static const std::map<std::string, Draw> shapes = {
        {"arrow", arrow},
        {"back", back},
        {"button", button},
        {"collect", collect},
        {"user", user},
        {"close", close},
        {"panel", panel},
        {"vote", vote},
        {"praise", praise},
        {"help", [](cairo_t* cr, double w, double h, const std::vector<Rgb>& c) { help(cr, w, h, c, false); }},
        {"helpend", [](cairo_t* cr, double w, double h, const std::vector<Rgb>& c) { help(cr, w, h, c, true); }},
        {"tip", tip},
        {"icon", icon},
        {"dot", dot},
        {"plus", plus},
        {"barplus", barPlus},
        {"barcompose", barCompose},
        {"corner", corner},
        {"search", search},
        {"choice", choice},
    };
    auto it = shapes.find(shape);
    if (it == shapes.end())
        return drawArticleShape(cr, shape, w, h, colours) || drawLibraryShape(cr, shape, w, h, colours) ||
               drawAppShape(cr, shape, w, h, colours) || drawUserCentreShape(cr, shape, w, h, colours);
    it->second(cr, w, h, colours);
    return true;
}

}  // namespace pictures
