/*
 * Turns an "article-" shape name into cairo drawing calls on the caller's context. The entry point
 * strips the prefix, paints the optional background, sets the foreground colour and one common
 * pen, then picks a helper by the rest of the name. Most helpers work in fractions of a centred
 * square, so a symbol keeps its proportions in a picture of any size. They depend on the colour,
 * line width, caps and joins being set before they run, and the ones that stroke or fill use up
 * their path, so the next arc starts without a stray joining line.
 */
#include "ArticleShapes.h"
#include "PictureText.h"

#include <cmath>
#include <functional>
#include <map>

namespace pictures {
namespace {

using Colours = std::vector<Rgb>;

// A short colour list is allowed: an index past its end gives the fallback instead of reading
// outside the vector.
Rgb colourAt(const Colours& c, std::size_t i, Rgb fallback) {
    return i < c.size() ? c[i] : fallback;
}
void paint(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Symbols are drawn in a square of side s centred in the picture.
struct Box {
    double x, y, s;
};
// The smaller side decides the size, so the square fits both ways. For 60 x 40 and fraction 0.5, s
// is 20 and the corner is at (20, 10).
Box centred(double w, double h, double fraction) {
    const double s = std::min(w, h) * fraction;
    return {(w - s) / 2, (h - s) / 2, s};
}

// Walks ten corners 36 degrees apart, even ones on the outer radius and odd ones on the inner.
// Starting at -90 degrees puts a point at the top, because cairo's y axis runs down.
void star(cairo_t* cr, Box b, bool filled) {
    const double cx = b.x + b.s / 2, cy = b.y + b.s / 2, outer = b.s / 2, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? inner : outer;
        i == 0 ? cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a))
               : cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    if (filled)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
}

void document(cairo_t* cr, Box b) {
    cairo_rectangle(cr, b.x + b.s * 0.15, b.y, b.s * 0.7, b.s);
    cairo_stroke(cr);
    // The text lines lie at 0.28, 0.50 and 0.72 of the height, within the page's sides at 0.15 and
    // 0.85. They gather in one path for a single stroke.
    for (int i = 1; i <= 3; ++i) {
        cairo_move_to(cr, b.x + b.s * 0.3, b.y + b.s * (0.22 * i + 0.06));
        cairo_line_to(cr, b.x + b.s * 0.7, b.y + b.s * (0.22 * i + 0.06));
    }
    cairo_stroke(cr);
}

void bubble(cairo_t* cr, Box b) {
    // The squeezed scale makes an ellipse of the circle. Restoring before the stroke keeps the
    // path but drops the scale, so the outline has the same thickness all round; stroking first
    // would thin it at top and bottom.
    cairo_save(cr);
    cairo_translate(cr, b.x + b.s / 2, b.y + b.s * 0.42);
    cairo_scale(cr, 1, 0.75);
    cairo_arc(cr, 0, 0, b.s / 2, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, b.x + b.s * 0.3, b.y + b.s * 0.7);
    cairo_line_to(cr, b.x + b.s * 0.2, b.y + b.s * 0.95);
    cairo_line_to(cr, b.x + b.s * 0.5, b.y + b.s * 0.77);
    cairo_stroke(cr);
}

void dots(cairo_t* cr, Box b) {
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, b.x + b.s * (0.2 + 0.3 * i), b.y + b.s / 2, b.s * 0.08, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The left edge starts at 0.2 rather than 0, which shifts the triangle right so that its weight
// sits nearer the middle of the box.
void triangle(cairo_t* cr, Box b) {
    cairo_move_to(cr, b.x + b.s * 0.2, b.y);
    cairo_line_to(cr, b.x + b.s, b.y + b.s / 2);
    cairo_line_to(cr, b.x + b.s * 0.2, b.y + b.s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void bars(cairo_t* cr, Box b) {
    cairo_rectangle(cr, b.x + b.s * 0.15, b.y, b.s * 0.25, b.s);
    cairo_rectangle(cr, b.x + b.s * 0.6, b.y, b.s * 0.25, b.s);
    cairo_fill(cr);
}

void square(cairo_t* cr, Box b) {
    cairo_rectangle(cr, b.x + b.s * 0.1, b.y + b.s * 0.1, b.s * 0.8, b.s * 0.8);
    cairo_fill(cr);
}

// Only strokes an open line, so the ends and the corner get their round look from the cap and join
// set by the caller.
void chevron(cairo_t* cr, Box b, bool up) {
    if (up) {
        cairo_move_to(cr, b.x, b.y + b.s * 0.7);
        cairo_line_to(cr, b.x + b.s / 2, b.y + b.s * 0.25);
        cairo_line_to(cr, b.x + b.s, b.y + b.s * 0.7);
    } else {  // back: pointing left
        cairo_move_to(cr, b.x + b.s * 0.7, b.y);
        cairo_line_to(cr, b.x + b.s * 0.25, b.y + b.s / 2);
        cairo_line_to(cr, b.x + b.s * 0.7, b.y + b.s);
    }
    cairo_stroke(cr);
}

void letters(cairo_t* cr, double w, double h, const std::string& text, double size) {
    centredText(cr, text, w / 2, h / 2, size, true);
}

void share(cairo_t* cr, Box b) {
    const double pts[3][2] = {{0.8, 0.15}, {0.2, 0.5}, {0.8, 0.85}};
    cairo_move_to(cr, b.x + b.s * pts[0][0], b.y + b.s * pts[0][1]);
    cairo_line_to(cr, b.x + b.s * pts[1][0], b.y + b.s * pts[1][1]);
    cairo_line_to(cr, b.x + b.s * pts[2][0], b.y + b.s * pts[2][1]);
    cairo_stroke(cr);
    // The discs come after the connecting line and cover its ends and its bend. Filling inside the
    // loop empties the path before the next arc.
    for (const auto& p : pts) {
        cairo_arc(cr, b.x + b.s * p[0], b.y + b.s * p[1], b.s * 0.13, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The rays start at 0.3 of the box, outside the disc of radius 0.22 or 0.15, so a gap stays
// between them. The big form also has longer rays, ending at 0.48 instead of 0.4.
void sun(cairo_t* cr, Box b, bool big) {
    const double cx = b.x + b.s / 2, cy = b.y + b.s / 2;
    cairo_arc(cr, cx, cy, b.s * (big ? 0.22 : 0.15), 0, 2 * M_PI);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_move_to(cr, cx + b.s * 0.3 * std::cos(a), cy + b.s * 0.3 * std::sin(a));
        cairo_line_to(cr, cx + b.s * (big ? 0.48 : 0.4) * std::cos(a), cy + b.s * (big ? 0.48 : 0.4) * std::sin(a));
    }
    cairo_stroke(cr);
}

void photos(cairo_t* cr, Box b, bool several) {
    // The second frame is up and to the right of the front one. Both are outlines, so its lines
    // stay visible where the two overlap.
    if (several) {
        cairo_rectangle(cr, b.x + b.s * 0.3, b.y + b.s * 0.1, b.s * 0.6, b.s * 0.5);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, b.x + b.s * 0.1, b.y + b.s * 0.35, b.s * 0.6, b.s * 0.5);
    cairo_stroke(cr);
    cairo_move_to(cr, b.x + b.s * 0.15, b.y + b.s * 0.8);
    cairo_line_to(cr, b.x + b.s * 0.35, b.y + b.s * 0.55);
    cairo_line_to(cr, b.x + b.s * 0.5, b.y + b.s * 0.7);
    cairo_line_to(cr, b.x + b.s * 0.65, b.y + b.s * 0.6);
    cairo_stroke(cr);
}

// Only builds the path; the caller strokes or fills it. Cairo joins the four corner arcs with
// straight sides, and the new sub-path stops a line being drawn from an earlier point. The radius
// is not limited here, so it must be at most half of either side.
void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The toolbar's comment button: a wide bubble on the right part of the picture, clear inside, so the
// count the button draws over its left part reads on white; the tail points down to the left.
void countBubble(cairo_t* cr, double w, double h) {
    // In a picture 100 wide and 40 high the bubble spans x 47 to 97 and y 8 to 30, and the tail's
    // tip reaches y 35.6.
    const double x = w * 0.47, y = h * 0.2, bw = w * 0.5, bh = h * 0.55;
    rounded(cr, x, y, bw, bh, bh * 0.3);
    cairo_stroke(cr);
    cairo_move_to(cr, x + bw * 0.16, y + bh);
    cairo_line_to(cr, x + bw * 0.06, y + bh + h * 0.14);
    cairo_line_to(cr, x + bw * 0.36, y + bh);
    cairo_stroke(cr);
}

// The web page's tool bar: forward, the system browser and reload.
void nextChevron(cairo_t* cr, Box b) {
    // The exact mirror of the back chevron: 0.3 and 0.75 here stand against 0.7 and 0.25 there.
    cairo_move_to(cr, b.x + b.s * 0.3, b.y);
    cairo_line_to(cr, b.x + b.s * 0.75, b.y + b.s / 2);
    cairo_line_to(cr, b.x + b.s * 0.3, b.y + b.s);
    cairo_stroke(cr);
}

void globe(cairo_t* cr, Box b) {
    const double r = b.s / 2, cx = b.x + r, cy = b.y + r;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Narrows the second circle to 0.45 of its width to make the meridian; as in the bubble, the
    // stroke waits for the restore.
    cairo_scale(cr, 0.45, 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, b.x, cy);
    cairo_line_to(cr, b.x + b.s, cy);
    cairo_stroke(cr);
}

void refreshArc(cairo_t* cr, Box b) {
    const double r = b.s / 2, cx = b.x + r, cy = b.y + r;
    // Runs clockwise on screen from -60 to 288 degrees, which leaves a 12 degree gap. The arrow
    // head below is built on the arc's starting point, half a radius right of the centre.
    cairo_arc(cr, cx, cy, r, -M_PI / 3, 1.6 * M_PI);
    cairo_stroke(cr);
    const double ex = cx + r * std::cos(-M_PI / 3), ey = cy + r * std::sin(-M_PI / 3);
    cairo_move_to(cr, ex - r * 0.5, ey - r * 0.1);
    cairo_line_to(cr, ex, ey);
    cairo_line_to(cr, ex + r * 0.05, ey - r * 0.5);
    cairo_stroke(cr);
}

}  // namespace

// Colour 0 is the foreground, colour 1 an optional background and colour 2 is read only for the
// video sign. An unknown kind returns false after the background and pen have already been
// applied.
bool drawArticleShape(cairo_t* cr, const std::string& shape, double w, double h, const Colours& c) {
    if (shape.rfind("article-", 0) != 0) return false;
    const std::string kind = shape.substr(8);
    const Rgb fg = colourAt(c, 0, {0.4, 0.4, 0.4});
    const bool hasBackground = c.size() > 1;
    if (hasBackground) {
        paint(cr, c[1]);
        // These three get a rounded plate, inset by half a unit, and leave the corners untouched;
        // other kinds flood the whole clip area.
        if (kind == "player" || kind == "outer" || kind == "banner") {
            rounded(cr, 0.5, 0.5, w - 1, h - 1, std::min(w, h) * 0.2);
            cairo_fill(cr);
        } else {
            cairo_paint(cr);
        }
    }
    paint(cr, fg);
    // One eighteenth of the smaller side, but at least 1: a 36 unit picture gets 2, a 12 unit one
    // gets 1 instead of 0.67.
    cairo_set_line_width(cr, std::max(1.0, std::min(w, h) / 18));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Names and helpers do not match one to one: "bubble" draws the wide count bubble, while
    // "message" draws the round one.
    if (kind == "star")
        star(cr, centred(w, h, 0.55), false);
    else if (kind == "starfilled")
        star(cr, centred(w, h, 0.55), true);
    else if (kind == "document")
        document(cr, centred(w, h, 0.5));
    else if (kind == "bubble")
        countBubble(cr, w, h);
    else if (kind == "dots")
        dots(cr, centred(w, h, 0.5));
    else if (kind == "play")
        triangle(cr, centred(w, h, 0.4));
    else if (kind == "pause")
        bars(cr, centred(w, h, 0.36));
    else if (kind == "stop")
        square(cr, centred(w, h, 0.36));
    else if (kind == "up")
        chevron(cr, centred(w, h, 0.45), true);
    else if (kind == "back")
        chevron(cr, centred(w, h, 0.4), false);
    else if (kind == "en")
        letters(cr, w, h, "EN", std::min(w, h) * 0.36);
    else if (kind == "zh")
        letters(cr, w, h, "CN", std::min(w, h) * 0.36);
    else if (kind == "asmall")
        letters(cr, w, h, "A", std::min(w, h) * 0.4);
    else if (kind == "abig")
        letters(cr, w, h, "A+", std::min(w, h) * 0.55);
    else if (kind == "settings")
        letters(cr, w, h, "Aa", std::min(w, h) * 0.42);
    else if (kind == "share")
        share(cr, centred(w, h, 0.45));
    else if (kind == "message")
        bubble(cr, centred(w, h, 0.45));
    else if (kind == "sunsmall")
        sun(cr, centred(w, h, 0.8), false);
    else if (kind == "sunbig")
        sun(cr, centred(w, h, 0.8), true);
    else if (kind == "single")
        photos(cr, centred(w, h, 0.7), false);
    else if (kind == "multiple")
        photos(cr, centred(w, h, 0.7), true);
    else if (kind == "next")
        nextChevron(cr, centred(w, h, 0.4));
    else if (kind == "globe")
        globe(cr, centred(w, h, 0.5));
    else if (kind == "refresh")
        refreshArc(cr, centred(w, h, 0.45));
    else if (kind == "mark") {
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == "dash") {
        const double dash[] = {3, 2};
        // Round caps add half the line width to both ends of a dash, so with width 1 the pattern
        // of 3 on and 2 off shows as about 4 on and 1 off.
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 0, h / 2);
        cairo_line_to(cr, w, h / 2);
        cairo_stroke(cr);
    } else if (kind == "video") {
        cairo_rectangle(cr, 2, 2, w - 4, h - 4);
        cairo_fill(cr);
        // The plate has used the foreground, so the ring and triangle need a second colour, white
        // by default. In a 100 x 100 picture the ring's radius is 25 and the triangle's box is 25
        // wide, well inside it.
        paint(cr, colourAt(c, 2, {1, 1, 1}));
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.25, 0, 2 * M_PI);
        cairo_stroke(cr);
        triangle(cr, centred(w, h, 0.25));
    } else if (kind == "loading") {
        photos(cr, centred(w, h, 0.4), false);
    } else if (kind == "player" || kind == "outer" || kind == "banner") {
        // The plate painted above is the whole picture for "player" and "banner", so without a
        // second colour they draw nothing and still return true. The label's size is bounded by
        // both sides: 180 x 40 gives min(30, 16) = 16.
        if (kind == "outer") letters(cr, w, h, "相关链接", std::min(w / 6, h * 0.4));
    } else {
        return false;
    }
    return true;
}

}  // namespace pictures
