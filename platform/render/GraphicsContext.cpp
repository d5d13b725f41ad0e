/*
 * Draws shapes, text and pictures through a cairo context, keeping the fill colour, stroke colour
 * and alpha in a stack of its own beside cairo's state. A shape becomes a path, and fillPath() or
 * strokePath() then tries to lay down a bitmap kept from an earlier draw before letting cairo
 * rasterise it. Text lines are shaped through a cache and then take the same two routes. Pictures
 * come from ImageSurfaceCache and are painted whole or as nine cells. The bitmap routes are
 * shortcuts: when one declines, it leaves the path or line for the direct route to draw.
 */
#include "platform/render/GraphicsContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/foundation/LruCache.h"
#include "platform/render/ImageSurfaceCache.h"

namespace platform {

namespace {

// Layouts are GObjects, so they are released by dropping a reference, not by delete.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A layout in the same pango context layout measures with, so drawn text matches measured text.
LayoutPtr singleLineLayout(const std::string& text, const Font& font) {
    LayoutPtr layout(pango_layout_new(TextMetrics::pangoContext()));
    // The layout copies the description, so it can be freed straight after being set.
    PangoFontDescription* desc = pango_font_description_from_string(font.pangoDescription().c_str());
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    // Pango needs valid UTF-8. Broken bytes are replaced in a new string, which must be freed with
    // g_free once the layout has copied it.
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    } else {
        gchar* fixed = g_utf8_make_valid(text.data(), gssize(text.size()));
        pango_layout_set_text(layout.get(), fixed, -1);
        g_free(fixed);
    }
    return layout;
}

// Shaped lines kept between frames: a frame mostly draws the lines the last one drew, and shaping
// them again is most of the cost of drawing text. Bounded by the bytes of text kept.
struct ShapedLine {
    // Shared so that a copy taken by drawLine keeps the layout alive whatever becomes of the cache
    // entry.
    std::shared_ptr<PangoLayout> layout;
    // In the font's units, not Pango's: the distance from the top of the logical box down to the
    // baseline, and the height of that box.
    float ascent = 0, height = 0;
};

// One cache per thread, so no lock is needed and a layout is not used by two threads at once.
LruCache<std::string, ShapedLine>& shapedLines() {
    thread_local LruCache<std::string, ShapedLine> cache(1u << 20);
    return cache;
}

// Drawn lines kept between frames as bitmaps of their glyphs in their colour, at their pixel size and
// their position within a pixel: a frame mostly draws the lines the last one drew at the same places,
// and laying one bitmap over the target costs far less than placing each glyph's coverage again.
// Glyphs go where they would go on the target (each at its whole pixel), so the pixels are the same.
struct LineBitmap {
    std::shared_ptr<cairo_surface_t> surface;
    int left = 0, top = 0;  // its top left, from the whole pixel the line starts in
};

// The budget is 12 MiB, counted at 4 bytes a pixel plus the key: a line of 200 by 20 pixels costs
// a little over 16000 bytes, so roughly 780 of them fit.
LruCache<std::string, LineBitmap>& lineBitmaps() {
    thread_local LruCache<std::string, LineBitmap> cache(12u << 20);
    return cache;
}

// One bitmap at this limit takes 4 MiB, a third of the cache's budget; longer or larger lines are
// drawn directly.
constexpr double kMaxLineBitmapPixels = 1 << 20;

// Small filled and stroked shapes (a chevron, a button's outline, a badge) kept the same way, keyed by
// their geometry within a pixel: the rows of a list repeat them at whole-pixel steps. Large ones are
// filled straight, which costs no more than laying a bitmap over them.
using ShapeBitmap = std::shared_ptr<cairo_surface_t>;  // its top left at the whole pixel the key is relative to

LruCache<std::string, ShapeBitmap>& shapeBitmaps() {
    thread_local LruCache<std::string, ShapeBitmap> cache(4u << 20);
    return cache;
}

// The limit is on area, not on either side: 300 by 30 pixels is 9000 and is kept, 100 by 100 is
// 10000 and is not.
constexpr double kMaxShapeBitmapPixels = 96 * 96;

// Appends the raw bytes of the value. Use it for types without padding, such as the numbers and
// arrays passed here; stray padding bytes would make equal shapes get different keys.
template <typename T>
void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// False if one of the numbers is NaN or infinite; callers then skip the rectangle instead of
// passing it to cairo.
bool finite(const Rect& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

}  // namespace

// Takes no reference, so the caller must keep cr alive for as long as this object draws with it.
GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cr) {}

// Cairo keeps the matrix, clip and line width, while state_ keeps the colours and alpha. The two
// stacks must grow and shrink together, or a restore would bring back settings from different
// moments.
void GraphicsContext::save() {
    cairo_save(cr_);
    state_.push_back(state_.back());
}

void GraphicsContext::restore() {
    // An unmatched restore is ignored rather than corrupting the renderer's own state.
    if (state_.size() <= 1) return;
    cairo_restore(cr_);
    state_.pop_back();
}

void GraphicsContext::translate(float x, float y) {
    cairo_translate(cr_, x, y);
}
void GraphicsContext::scale(float sx, float sy) {
    if (sx != 0 && sy != 0) cairo_scale(cr_, sx, sy);  // a singular matrix would put cairo in an error state
}
void GraphicsContext::rotate(float radians) {
    cairo_rotate(cr_, radians);
}

// A zero determinant means the transform flattens everything to a line or point and cannot be
// inverted; it is ignored, as in scale(). Otherwise t acts on coordinates before the matrix
// already set.
void GraphicsContext::concat(const AffineTransform& t) {
    if (t.a * t.d - t.b * t.c == 0) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

// The old path is dropped first so it does not become part of the clip. An empty rectangle adds
// nothing to the path, and clipping to an empty path hides what is drawn until the matching
// restore.
void GraphicsContext::clipToRect(const Rect& rect) {
    cairo_new_path(cr_);
    addRect(rect);
    cairo_clip(cr_);
}

void GraphicsContext::clipToRoundedRect(const Rect& rect, float radius) {
    cairo_new_path(cr_);
    addRoundedRect(rect, radius);
    cairo_clip(cr_);
}

// In the current user coordinates, so the same clip gives other numbers after a translate or
// scale. drawLines relies on this to compare it with its own line positions.
Rect GraphicsContext::clipBoundingBox() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return Rect(float(x1), float(y1), float(x2 - x1), float(y2 - y1));
}

// Only remembered here. Cairo has a single source shared by fills and strokes, so setSource
// installs the right colour at the moment of drawing.
void GraphicsContext::setFillColor(const Color& color) {
    state_.back().fill = color;
}
void GraphicsContext::setStrokeColor(const Color& color) {
    state_.back().stroke = color;
}
// Goes straight to cairo, so cairo's own save and restore cover it. The width is in user units and
// grows with the scale.
void GraphicsContext::setLineWidth(float width) {
    cairo_set_line_width(cr_, std::max(0.f, width));
}
// Replaces the current alpha and does not multiply it: setting 0.5 twice still gives 0.5.
void GraphicsContext::setAlpha(float alpha) {
    state_.back().alpha = std::clamp(alpha, 0.f, 1.f);
}

// Returns the alpha the caller still has to apply. A plain colour takes it in at once: colour
// alpha 0.5 under a context alpha of 0.5 is set as 0.25, and 1 is returned. A tiled picture has no
// place for it, so the context alpha is handed back. A pattern whose surface cannot be had falls
// through to the plain colour.
float GraphicsContext::setSource(const Color& color) {
    float alpha = state_.back().alpha;
    if (color.pattern) {
        if (cairo_surface_t* surface = ImageSurfaceCache::surfaceFor(color.pattern)) {
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
            // The pattern holds its own reference, so the one that came from surfaceFor is given
            // up here.
            cairo_surface_destroy(surface);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_matrix_t m;
            // A pattern matrix maps user space to picture pixels, the reverse of a drawing matrix.
            // At scale 2, a tile 40 pixels wide repeats after 20 units.
            cairo_matrix_init_scale(&m, color.pattern->scale(), color.pattern->scale());
            cairo_pattern_set_matrix(pattern, &m);
            cairo_set_source(cr_, pattern);
            cairo_pattern_destroy(pattern);
            return alpha;
        }
    }
    cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a * alpha);
    return 1;
}

// Like the other ready-made shapes, this starts a new path, so a path begun with beginPath() and
// not yet drawn is lost.
void GraphicsContext::fillRect(const Rect& rect) {
    cairo_new_path(cr_);
    addRect(rect);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
    cairo_new_path(cr_);
    addRect(rect);
    strokePath();
}

void GraphicsContext::fillRoundedRect(const Rect& rect, float radius) {
    cairo_new_path(cr_);
    addRoundedRect(rect, radius);
    fillPath();
}

void GraphicsContext::strokeRoundedRect(const Rect& rect, float radius) {
    cairo_new_path(cr_);
    addRoundedRect(rect, radius);
    strokePath();
}

// Makes a unit circle under a stretched matrix. The matrix is put back before stroking, as
// otherwise the line would be thicker along the longer axis; the path itself survives the restore.
// The empty check also keeps a zero scale away from cairo.
bool GraphicsContext::ellipsePath(const Rect& rect) {
    if (rect.isEmpty()) return false;
    cairo_new_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, rect.midX(), rect.midY());
    cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr_);
    return true;
}

// Without a new path there is nothing to fill, and going on would fill whatever path was left
// over.
void GraphicsContext::fillEllipseInRect(const Rect& rect) {
    if (ellipsePath(rect)) fillPath();
}

void GraphicsContext::strokeEllipseInRect(const Rect& rect) {
    if (ellipsePath(rect)) strokePath();
}

void GraphicsContext::strokeLine(Point from, Point to) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    strokePath();
}

// The path lives in cairo and its points pass through the matrix as they are added, so a later
// translate does not move points already there. Filling, stroking or clipping uses the path up.
void GraphicsContext::beginPath() {
    cairo_new_path(cr_);
}
void GraphicsContext::moveTo(float x, float y) {
    cairo_move_to(cr_, x, y);
}
void GraphicsContext::addLineTo(float x, float y) {
    cairo_line_to(cr_, x, y);
}
void GraphicsContext::addCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) {
    cairo_curve_to(cr_, cp1x, cp1y, cp2x, cp2y, x, y);
}

// Angles are in radians from the x axis, and growing angles turn clockwise because y points down.
// If the path has a current point, cairo joins it to the arc's start with a straight line.
void GraphicsContext::addArc(float cx, float cy, float radius, float startAngle, float endAngle, bool clockwise) {
    if (radius <= 0) return;
    if (clockwise)
        cairo_arc(cr_, cx, cy, radius, startAngle, endAngle);
    else
        cairo_arc_negative(cr_, cx, cy, radius, startAngle, endAngle);
}

void GraphicsContext::addRect(const Rect& rect) {
    if (rect.isEmpty() || !finite(rect)) return;
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
}

void GraphicsContext::addRoundedRect(const Rect& rect, float radius) {
    if (rect.isEmpty() || !finite(rect)) return;
    // The radius is held to half the shorter side: 60 by 20 with radius 15 uses 10, which gives a
    // capsule. A larger radius would make the corner arcs overlap.
    float r = std::min({std::max(0.f, radius), rect.width() / 2, rect.height() / 2});
    if (r <= 0) {
        addRect(rect);
        return;
    }
    constexpr double pi = std::numbers::pi;
    // Starts a separate subpath so no line runs from an earlier point to the first arc. The arcs
    // go clockwise from the top right corner, and cairo adds the straight sides between them.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, rect.maxX() - r, rect.minY() + r, r, -pi / 2, 0);
    cairo_arc(cr_, rect.maxX() - r, rect.maxY() - r, r, 0, pi / 2);
    cairo_arc(cr_, rect.minX() + r, rect.maxY() - r, r, pi / 2, pi);
    cairo_arc(cr_, rect.minX() + r, rect.minY() + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr_);
}

void GraphicsContext::closePath() {
    cairo_close_path(cr_);
}

void GraphicsContext::fillPath() {
    if (drawKeptShape(false)) return;
    float rest = setSource(state_.back().fill);
    if (rest >= 1) {
        cairo_fill(cr_);
        return;
    }
    // A tiled picture under alpha: paint it through the path at that alpha.
    cairo_save(cr_);
    // The clip uses up the path, and the surrounding save and restore keep it from outliving this
    // fill.
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, rest);
    cairo_restore(cr_);
}

void GraphicsContext::strokePath() {
    if (drawKeptShape(true)) return;
    setSource(state_.back().stroke);
    cairo_stroke(cr_);
}

// True means the shape is drawn and the path used up; false means nothing was drawn and the path
// is still there for the caller. Tiled pictures, dashes and operators other than OVER are refused,
// since the bitmap and its key do not describe them.
bool GraphicsContext::drawKeptShape(bool stroke) {
    const Color& color = stroke ? state_.back().stroke : state_.back().fill;
    if (color.pattern || cairo_get_operator(cr_) != CAIRO_OPERATOR_OVER || cairo_get_dash_count(cr_) != 0) return false;
    // The surface being drawn on right now, which is the group's own while a group is open.
    cairo_surface_t* target = cairo_get_group_target(cr_);
    double dsx = 0, dsy = 0;
    cairo_surface_get_device_scale(target, &dsx, &dsy);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // A kept bitmap fits just when one of its pixels is one target pixel: an image surface with
    // device scale 1, and an even, positive scale without rotation. The negated comparison also
    // refuses NaN.
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || dsx != 1 || dsy != 1 || m.xy != 0 || m.yx != 0 ||
        m.xx != m.yy || !(m.xx > 0) || m.xx > 16)
        return false;
    // These extents ignore the clip, so the bitmap holds the complete shape and can be used again
    // where another part is visible.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (stroke)
        cairo_stroke_extents(cr_, &x1, &y1, &x2, &y2);
    else
        cairo_fill_extents(cr_, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cr_, &x1, &y1);
    cairo_user_to_device(cr_, &x2, &y2);
    // The negated comparisons catch NaN as well as empty extents, and the bound keeps the
    // conversions to int below in range.
    if (!(x2 > x1) || !(y2 > y1) || std::fabs(x1) > 1e6 || std::fabs(y1) > 1e6 || std::fabs(x2) > 1e6 ||
        std::fabs(y2) > 1e6)
        return false;
    // Whole pixels around the shape with a spare one on each side. Extents from 10.3 to 20.6 give
    // ix 9 and w 13, covering pixels 9 to 21.
    const double ix = std::floor(x1) - 1, iy = std::floor(y1) - 1;
    const int w = int(std::ceil(x2) - ix) + 1, h = int(std::ceil(y2) - iy) + 1;
    if (double(w) * h > kMaxShapeBitmapPixels) return false;
    // The path in device pixels from (ix, iy), with all that decides its pixels.
    cairo_path_t* path = cairo_copy_path(cr_);
    if (!path || path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return false;
    }
    // Keeps a fill and a stroke of the same path from sharing a key.
    std::string key(1, stroke ? 'S' : 'F');
    // The two alphas are multiplied before they enter the key, so 0.5 of an opaque colour and a
    // half-transparent colour at full alpha share one bitmap.
    const float alpha = color.a * state_.back().alpha;
    appendBytes(key, std::array<float, 5>{color.r, color.g, color.b, alpha, float(m.xx)});
    if (stroke) {
        appendBytes(key, float(cairo_get_line_width(cr_)));
        appendBytes(key, std::array<int, 2>{int(cairo_get_line_cap(cr_)), int(cairo_get_line_join(cr_))});
        appendBytes(key, float(cairo_get_miter_limit(cr_)));
    } else {
        appendBytes(key, int(cairo_get_fill_rule(cr_)));
    }
    // An item is a header followed by its points, and header.length counts the header too; hence
    // the step by length and the points starting at 1.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* item = &path->data[i];
        appendBytes(key, int(item->header.type));
        for (int j = 1; j < item->header.length; ++j) {
            double px = item[j].point.x, py = item[j].point.y;
            // Copied paths are in user units. Measured in device pixels from (ix, iy), the same
            // shape 44 whole pixels further down gives the same key, while a shift of half a pixel
            // gives another.
            cairo_user_to_device(cr_, &px, &py);
            appendBytes(key, std::array<float, 2>{float(px - ix), float(py - iy)});
        }
    }
    const ShapeBitmap* kept = shapeBitmaps().find(key);
    if (!kept) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        // The same transform moved by whole pixels: the same coverage in every pixel.
        cairo_matrix_t moved = m;
        // Only whole pixels are taken off, so the fraction is kept: an offset of 100.5 with ix 99
        // becomes 1.5, and edges are smoothed just as on the target.
        moved.x0 -= ix;
        moved.y0 -= iy;
        cairo_set_matrix(cr, &moved);
        cairo_append_path(cr, path);
        cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
        cairo_set_tolerance(cr, cairo_get_tolerance(cr_));
        cairo_set_antialias(cr, cairo_get_antialias(cr_));
        if (stroke) {
            cairo_set_line_width(cr, cairo_get_line_width(cr_));
            cairo_set_line_cap(cr, cairo_get_line_cap(cr_));
            cairo_set_line_join(cr, cairo_get_line_join(cr_));
            cairo_set_miter_limit(cr, cairo_get_miter_limit(cr_));
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr, cairo_get_fill_rule(cr_));
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        // The cache entry takes over the surface and destroys it when its last holder goes; a
        // surface in an error state is destroyed here instead.
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            kept = shapeBitmaps().put(key, ShapeBitmap(surface, cairo_surface_destroy),
                                      std::size_t(w) * std::size_t(h) * 4 + key.size());
        else
            cairo_surface_destroy(surface);
    }
    cairo_path_destroy(path);
    // No bitmap was made or kept. The path on cr_ has not been touched, so the caller can still
    // draw it directly.
    if (!kept) return false;
    cairo_save(cr_);
    // Without the matrix the bitmap lands pixel on pixel and is not resampled. The clip set
    // earlier still applies, and the alpha is already in the bitmap.
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, kept->get(), ix, iy);
    cairo_paint(cr_);
    cairo_restore(cr_);
    // Cairo's own fill and stroke clear the path, so this route must too, or the shape would join
    // the next path.
    cairo_new_path(cr_);
    return true;
}

// Narrows the clip by the path built so far and uses that path up; a matching restore() widens it
// again.
void GraphicsContext::clipToPath() {
    cairo_clip(cr_);
}

// Takes the top of the line box, not the baseline. Shaping is looked up or done first, then the
// baseline is worked out, then the line is laid down from a bitmap or drawn by Pango.
void GraphicsContext::drawLine(const TextLine& line, float x, float top, const Font& font) {
    if (line.text.empty()) return;
    const std::string key = font.pangoDescription() + '\n' + line.text;
    ShapedLine shaped;
    if (const ShapedLine* known = shapedLines().find(key)) {
        shaped = *known;
    } else {
        auto layout = singleLineLayout(line.text, font);
        PangoLayoutLine* first = pango_layout_get_line_readonly(layout.get(), 0);
        if (!first) return;
        PangoRectangle logical;
        // Pango measures from the baseline in units of 1/PANGO_SCALE, with y negative above it: a
        // logical y of -12 * PANGO_SCALE becomes an ascent of 12.
        pango_layout_line_get_extents(first, nullptr, &logical);
        shaped = {std::shared_ptr<PangoLayout>(layout.release(), [](PangoLayout* l) { g_object_unref(l); }),
                  float(-logical.y) / PANGO_SCALE, float(logical.height) / PANGO_SCALE};
        // The flat 256 is charged on top of the key, so an entry with a 44 byte key costs 300 and
        // about 3500 such lines fit the cache.
        shapedLines().put(key, shaped, key.size() + 256);
    }
    PangoLayoutLine* pl = pango_layout_get_line_readonly(shaped.layout.get(), 0);
    if (!pl) return;
    // For a line height of 20, a shaped height of 18 and an ascent of 14, a top of 100 puts the
    // baseline at 100 + 1 + 14 = 115.
    const float ascent = shaped.ascent, height = shaped.height;
    // The font's own line box is centred in the layout's line height.
    float baseline = top + (font.lineHeight() - height) / 2 + ascent;
    if (drawKeptLine(key, pl, x, baseline)) return;
    setSource(state_.back().fill);
    cairo_move_to(cr_, x, baseline);
    pango_cairo_show_layout_line(cr_, pl);
    // Clears the current point set by the move, so a later line or arc does not start from the
    // text.
    cairo_new_path(cr_);
}

// Has the same contract as drawKeptShape: false means nothing was drawn and drawLine must show the
// line itself. The key extends the shaping key, so font and text are already part of it.
bool GraphicsContext::drawKeptLine(const std::string& shapedKey, PangoLayoutLine* line, float x, float baseline) {
    const Color& fill = state_.back().fill;
    if (fill.pattern || cairo_get_operator(cr_) != CAIRO_OPERATOR_OVER) return false;
    // Only onto pixels, unturned, at the same scale both ways.
    cairo_surface_t* target = cairo_get_group_target(cr_);
    double dsx = 0, dsy = 0;
    cairo_surface_get_device_scale(target, &dsx, &dsy);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || dsx != 1 || dsy != 1 || m.xy != 0 || m.yx != 0 ||
        m.xx != m.yy || !(m.xx > 0) || m.xx > 16)
        return false;
    double dx = x, dy = baseline;
    cairo_user_to_device(cr_, &dx, &dy);
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > 1e6 || std::fabs(dy) > 1e6) return false;
    // Splits the position into a whole pixel and a fraction. A start at 30.25 gives ix 30 and fx
    // 0.25; scrolling by whole pixels finds the same bitmap, while another fraction needs a new
    // one.
    const double ix = std::floor(dx), iy = std::floor(dy);
    const float fx = float(dx - ix), fy = float(dy - iy), scale = float(m.xx);
    const float alpha = fill.a * state_.back().alpha;
    const float exact[] = {fill.r, fill.g, fill.b, alpha, scale, fx, fy};
    std::string key = shapedKey;
    // Seven floats of fixed length at the end of the key, so they cannot be confused with text of
    // varying length before them.
    key.append(reinterpret_cast<const char*>(exact), sizeof exact);
    const LineBitmap* kept = lineBitmaps().find(key);
    if (!kept) {
        PangoRectangle ink;
        // The ink box is needed here because glyphs may overhang the logical box, and a bitmap of
        // that size would cut them.
        pango_layout_line_get_extents(line, &ink, nullptr);
        const double units = double(scale) / PANGO_SCALE;
        // Offsets from the whole pixel the line starts in, with a spare pixel for smoothed edges.
        // At scale 2, ink starting half a unit in with fx 0.25 lies at 1.25, so left is 0.
        const int left = int(std::floor(ink.x * units + fx)) - 1, top = int(std::floor(ink.y * units + fy)) - 1;
        const int right = int(std::ceil((ink.x + ink.width) * units + fx)) + 1;
        const int bottom = int(std::ceil((ink.y + ink.height) * units + fy)) + 1;
        const int w = right - left, h = bottom - top;
        if (w <= 0 || h <= 0 || double(w) * h > kMaxLineBitmapPixels) return false;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        // Puts the start of the baseline at the same fraction of a pixel as on the target, moved
        // so that the ink's top left falls inside the bitmap.
        cairo_translate(cr, fx - left, fy - top);
        cairo_scale(cr, scale, scale);
        cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, alpha);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout_line(cr, line);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
        // From here the shared pointer owns the surface, and left and top are stored with it
        // because a later hit does not measure the ink again.
        kept = lineBitmaps().put(key, {std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy), left, top},
                                 std::size_t(w) * std::size_t(h) * 4 + key.size());
        if (!kept) return false;
    }
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // The sums are whole numbers, so the glyphs are copied without blurring.
    cairo_set_source_surface(cr_, kept->surface.get(), ix + kept->left, iy + kept->top);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_new_path(cr_);
    return true;
}

// Stacks lines from the top of rect and does not stop at its bottom; the clip is what ends the
// drawing. Lines wholly above the visible part are skipped but still move top on, so the later
// ones keep their places.
void GraphicsContext::drawLines(const std::vector<TextLine>& lines, const Rect& rect, const Font& font,
                                TextAlignment alignment, float lineSpacing) {
    float top = rect.y();
    Rect visible = clipBoundingBox();
    for (const auto& line : lines) {
        if (top > visible.maxY()) break;
        if (top + font.lineHeight() < visible.minY()) {
            top += font.lineHeight() + lineSpacing;
            continue;
        }
        float x = rect.x();
        if (alignment == TextAlignment::Center)
            x += (rect.width() - line.width) / 2;
        else if (alignment == TextAlignment::Right)
            x = rect.maxX() - line.width;
        drawLine(line, x, top, font);
        top += font.lineHeight() + lineSpacing;
    }
}

// Draws one line at most and returns its width, so a caller can place something after it; no line
// gives 0.
float GraphicsContext::drawText(const std::string& text, Point point, const Font& font) {
    auto lines = TextMetrics::lines(text, font, 0, LineBreakMode::Clip, 1);
    if (lines.empty()) return 0;
    drawLine(lines.front(), point.x, point.y, font);
    return lines.front().width;
}

float GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font, LineBreakMode mode,
                                TextAlignment alignment) {
    int limit = 0;
    // Whole lines that fit, but at least one: a height of 50 with lines of 20 gives 2. Without a
    // height the limit stays 0.
    if (rect.height() > 0) limit = std::max(1, int(std::floor(rect.height() / font.lineHeight() + 1e-4f)));
    auto lines = TextMetrics::lines(text, font, rect.width(), mode, limit);
    drawLines(lines, rect, font, alignment);
    // The height of the lines laid out, including those the clip kept from being drawn.
    return float(lines.size()) * font.lineHeight();
}

// Source is in the picture's units and imageScale turns it into pixels; dest is in user units.
// Empty cells are skipped, which is how a cap of zero width drops out of the nine-cell drawing.
void GraphicsContext::paintImageCell(cairo_surface_t* surface, float imageScale, const Rect& source, const Rect& dest) {
    if (source.isEmpty() || dest.isEmpty()) return;
    // A sub-surface with padded edges keeps neighbouring cells from bleeding in when scaled; the whole
    // picture has no neighbours and is drawn from its own surface, which spares cairo a copy of it.
    const bool whole = source.x() == 0 && source.y() == 0 &&
                       source.width() * imageScale == float(cairo_image_surface_get_width(surface)) &&
                       source.height() * imageScale == float(cairo_image_surface_get_height(surface));
    // Both branches yield a reference of our own, so the single destroy at the end fits either
    // one.
    cairo_surface_t* cell =
        whole ? cairo_surface_reference(surface)
              : cairo_surface_create_for_rectangle(surface, source.x() * imageScale, source.y() * imageScale,
                                                   source.width() * imageScale, source.height() * imageScale);
    cairo_save(cr_);
    cairo_rectangle(cr_, dest.x(), dest.y(), dest.width(), dest.height());
    // Needed because the padded source has no end: without the clip its edge pixels would be
    // smeared over the rest of the target.
    cairo_clip(cr_);
    cairo_translate(cr_, dest.x(), dest.y());
    // Stretches pixels to the target: 10 units at image scale 2 are 20 pixels, and a dest 40 wide
    // scales them by 2.
    cairo_scale(cr_, dest.width() / (source.width() * imageScale), dest.height() / (source.height() * imageScale));
    cairo_set_source_surface(cr_, cell, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, state_.back().alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(cell);
}

void GraphicsContext::drawImage(const std::shared_ptr<const Image>& image, const Rect& rect) {
    if (!image || rect.isEmpty() || !finite(rect)) return;
    cairo_surface_t* surface = ImageSurfaceCache::surfaceFor(image);
    if (!surface) return;
    Size size = image->size();
    float scale = image->scale();
    EdgeInsets caps = image->capInsets();
    // A resizable picture without caps has no fixed edges and is stretched as one piece.
    bool capped = image->isResizable() && (caps.left > 0 || caps.right > 0 || caps.top > 0 || caps.bottom > 0);
    if (!capped) {
        paintImageCell(surface, scale, Rect(0, 0, size.width, size.height), rect);
        cairo_surface_destroy(surface);
        return;
    }
    // Caps larger than the picture or the target shrink to fit.
    auto fit = [](float a, float b, float room) {
        // Caps of 10 and 10 in a room of 15 give 0.75, so both become 7.5 and just meet.
        float total = a + b;
        return total > room && total > 0 ? room / total : 1.f;
    };
    // The smaller factor serves picture and target alike, so a corner has the same size in both
    // and is not stretched, apart from the pixel rounding below.
    float sx = std::min(fit(caps.left, caps.right, size.width), fit(caps.left, caps.right, rect.width()));
    float sy = std::min(fit(caps.top, caps.bottom, size.height), fit(caps.top, caps.bottom, rect.height()));
    float l = caps.left * sx, r = caps.right * sx, t = caps.top * sy, b = caps.bottom * sy;
    // Four edges bound three columns or rows. A picture 30 wide with caps of 10, drawn from 0 to
    // 100, has source edges 0, 10, 20, 30 and target edges 0, 10, 90, 100: the middle alone grows,
    // from 10 to 80.
    float srcX[4] = {0, l, size.width - r, size.width};
    float srcY[4] = {0, t, size.height - b, size.height};
    float dstX[4] = {rect.x(), rect.x() + l, rect.maxX() - r, rect.maxX()};
    float dstY[4] = {rect.y(), rect.y() + t, rect.maxY() - b, rect.maxY()};
    // Where two cells meet inside a device pixel, each covers only part of it and the background
    // shows through as a seam: the inner edges go to whole device pixels.
    for (int i = 1; i < 3; ++i) {
        double x = dstX[i], y = dstY[i];
        cairo_user_to_device(cr_, &x, &y);
        x = std::round(x), y = std::round(y);
        cairo_device_to_user(cr_, &x, &y);
        // Rounding may push an inner edge past the outer one, which is not rounded; the clamp
        // holds it inside the target.
        dstX[i] = std::clamp(float(x), dstX[0], dstX[3]);
        dstY[i] = std::clamp(float(y), dstY[0], dstY[3]);
    }
    // Keeps the inner edges in order after rounding, so a middle cell can become empty but not
    // negative.
    dstX[2] = std::max(dstX[1], dstX[2]);
    dstY[2] = std::max(dstY[1], dstY[2]);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            paintImageCell(surface, scale,
                           Rect(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]),
                           Rect(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]));
    cairo_surface_destroy(surface);
}

// Paints the current fill through the picture's alpha; the picture's own colours play no part.
void GraphicsContext::fillImageMask(const std::shared_ptr<const Image>& image, const Rect& rect) {
    if (!image || rect.isEmpty() || !finite(rect)) return;
    cairo_surface_t* surface = ImageSurfaceCache::surfaceFor(image);
    if (!surface) return;
    cairo_save(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_);
    // The source is set before the matrix changes, because cairo fixes a pattern to the matrix in
    // force at that moment; tiles would otherwise be stretched with the mask.
    setSource(state_.back().fill);
    cairo_translate(cr_, rect.x(), rect.y());
    // Maps the picture's full pixel size onto rect, so its scale does not matter here.
    cairo_scale(cr_, rect.width() / float(image->pixelWidth()), rect.height() / float(image->pixelHeight()));
    // Padded edges: a scaled mask does not fade out at the picture's border.
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(mask, CAIRO_EXTEND_PAD);
    cairo_mask(cr_, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
}

// Works out where a picture of size s goes for a mode. The result may be larger than r, and
// nothing is clipped here.
Rect GraphicsContext::rectForContentMode(Size s, const Rect& r, ContentMode mode) {
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return r;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // Avoids dividing by zero; drawImage skips the empty rectangle that comes back.
            if (s.width <= 0 || s.height <= 0) return {};
            float fx = r.width() / s.width, fy = r.height() / s.height;
            // A picture of 100 by 50 in 200 by 200 has factors 2 and 4. Fit takes 2 and gives 200
            // by 100, with 50 free above and below; fill takes 4 and gives 400 by 200, hanging
            // over by 100 on the left and right.
            float f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
            Size d{s.width * f, s.height * f};
            return Rect(r.midX() - d.width / 2, r.midY() - d.height / 2, d.width, d.height);
        }
        default:
            break;
    }
    // The remaining modes keep the picture's own size. Both axes start centred and the switch
    // changes just those the mode names, so Top stays centred across and a mode not listed stays
    // centred both ways.
    float x = r.midX() - s.width / 2, y = r.midY() - s.height / 2;
    switch (mode) {
        case ContentMode::Top:
            y = r.y();
            break;
        case ContentMode::Bottom:
            y = r.maxY() - s.height;
            break;
        case ContentMode::Left:
            x = r.x();
            break;
        case ContentMode::Right:
            x = r.maxX() - s.width;
            break;
        case ContentMode::TopLeft:
            x = r.x(), y = r.y();
            break;
        case ContentMode::TopRight:
            x = r.maxX() - s.width, y = r.y();
            break;
        case ContentMode::BottomLeft:
            x = r.x(), y = r.maxY() - s.height;
            break;
        case ContentMode::BottomRight:
            x = r.maxX() - s.width, y = r.maxY() - s.height;
            break;
        default:
            break;
    }
    return Rect(x, y, s.width, s.height);
}

void GraphicsContext::drawImage(const std::shared_ptr<const Image>& image, const Rect& rect, ContentMode mode) {
    if (!image) return;
    // Resizable pictures stretch by their caps whatever the mode.
    if (image->isResizable()) return drawImage(image, rect);
    // With ScaleAspectFill, or a picture larger than rect, the drawing reaches outside rect; a
    // caller that wants it cut must set a clip first.
    drawImage(image, rectForContentMode(image->size(), rect, mode));
}

}  // namespace platform
