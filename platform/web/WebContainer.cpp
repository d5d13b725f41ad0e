/*
 * Gives litehtml what it needs to lay out and paint a page: text is measured and drawn with Pango,
 * shapes and pictures with cairo, and picture addresses are made absolute before WebImages gets
 * them. create_font hands out a number by which measuring and drawing find the font again until
 * delete_font. split_text decides where lines may turn, with the helpers at the top sorting
 * characters by their ICU classes. The drawing methods take hdc as a cairo context, save it,
 * narrow it to the clips stacked by set_clip and del_clip, and restore it at the end.
 */
#include "platform/web/WebContainer.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/web/WebImages.h"
#include "platform/web/WebURL.h"

namespace platform {

namespace {

// A PangoLayout is a reference-counted GObject, so it is given back with an unref and not with
// delete.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Builds the layout that both measuring and drawing use, so a word is drawn with the same shaping
// it was measured with. text must not be null, as strlen reads it at once.
LayoutPtr makeLayout(const char* text, PangoFontDescription* desc) {
    LayoutPtr layout(pango_layout_new(TextMetrics::pangoContext()));
    pango_layout_set_font_description(layout.get(), desc);
    // Pages are outside input: never hand pango bytes that are not UTF-8.
    const char* end = nullptr;
    std::size_t length = std::strlen(text);
    if (g_utf8_validate(text, gssize(length), &end)) {
        pango_layout_set_text(layout.get(), text, int(length));
    } else {
        // The repaired copy has U+FFFD in place of the bad bytes. The layout keeps its own copy of
        // the text, so the repaired one can be freed right after; -1 tells Pango to read up to the
        // closing zero.
        gchar* fixed = g_utf8_make_valid(text, gssize(length));
        pango_layout_set_text(layout.get(), fixed, -1);
        g_free(fixed);
    }
    return layout;
}

// litehtml counts colour channels from 0 to 255, cairo from 0 to 1.
void setColor(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Adds a closed box to the current path without painting it, so callers can clip to it, fill it or
// add a second shape. It runs clockwise from the top right corner. Each corner is given the centre
// of its ellipse, its two radii and the angle where its quarter turn starts.
void roundedRect(cairo_t* cr, const litehtml::position& p, const litehtml::border_radiuses& r) {
    double x = p.x, y = p.y, w = p.width, h = p.height;
    auto corner = [&](double cx, double cy, double rx, double ry, double from) {
        // A scale by zero would put the cairo context into an error state, so a corner without a
        // radius becomes a plain point. With both radii 0 the centre is the corner of the box
        // itself.
        if (rx <= 0 || ry <= 0) {
            cairo_line_to(cr, cx + (from == M_PI ? -rx : from == 0 ? rx : 0), cy);
            return;
        }
        // The arc is a quarter of a unit circle, stretched by the scale into an ellipse. The
        // restore takes back only the matrix; the path is not part of the saved state and keeps
        // the arc.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    // Without this, a line would join the shape to whatever point the path ended at, such as the
    // outer frame when draw_borders adds the inner one.
    cairo_new_sub_path(cr);
    corner(x + w - r.top_right_x, y + r.top_right_y, r.top_right_x, r.top_right_y, -M_PI / 2);
    corner(x + w - r.bottom_right_x, y + h - r.bottom_right_y, r.bottom_right_x, r.bottom_right_y, 0);
    corner(x + r.bottom_left_x, y + h - r.bottom_left_y, r.bottom_left_x, r.bottom_left_y, M_PI / 2);
    corner(x + r.top_left_x, y + r.top_left_y, r.top_left_x, r.top_left_y, M_PI);
    cairo_close_path(cr);
}

bool sameColor(const litehtml::web_color& a, const litehtml::web_color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool hasRadius(const litehtml::border_radiuses& r) {
    return r.top_left_x > 0 || r.top_right_x > 0 || r.bottom_left_x > 0 || r.bottom_right_x > 0;
}

// How a character takes part in cutting a line, from its line-break class (and, for quotation
// marks, whether it opens or closes).
enum class BreakRole { Space, Ideograph, Closing, Opening, Other };

// The defaults describe an ordinary word character, which is also what a byte that cannot be
// decoded gets.
struct BreakMark {
    BreakRole role = BreakRole::Other;
    bool wide = false;  // a full-width mark of East Asian text
};

// Sorts a character by its Unicode line-break class, and notes its East Asian width because
// mayBreakBetween treats ， and , differently. Classes not named in the switch, such as letters and
// digits, come out as Other and so join up into words.
BreakMark breakMarkOf(UChar32 c) {
    // The spaces litehtml's own cutting knows; any other character belongs to a word.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return {BreakRole::Space, false};
    if (c < 0) return {};  // a byte that is not UTF-8 stays in its word
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    const bool wide = width == U_EA_FULLWIDTH || width == U_EA_WIDE;
    switch (static_cast<ULineBreak>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK))) {
        // None of these may start a line, be it a closing bracket, a full stop like 。 or an
        // ellipsis, so one role serves for them all.
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_INSEPARABLE:
        case U_LB_CONDITIONAL_JAPANESE_STARTER:
            return {BreakRole::Closing, wide};
        case U_LB_OPEN_PUNCTUATION:
            return {BreakRole::Opening, wide};
        case U_LB_QUOTATION:
            // “ and ‘ open, ” and ’ close; the straight quotes do neither.
            switch (u_charType(c)) {
                case U_INITIAL_PUNCTUATION:
                    return {BreakRole::Opening, wide};
                case U_FINAL_PUNCTUATION:
                    return {BreakRole::Closing, wide};
                default:
                    return {BreakRole::Other, wide};
            }
        case U_LB_IDEOGRAPHIC:
            return {BreakRole::Ideograph, wide};
        default:
            return {BreakRole::Other, wide};
    }
}

// Whether a line may turn between two characters with no space between them.
bool mayBreakBetween(const BreakMark& before, const BreakMark& after) {
    // The bans come before the permissions: 文。 and （中 stay whole although one side is an
    // ideograph, which the next line would otherwise let go.
    if (after.role == BreakRole::Closing || before.role == BreakRole::Opening) return false;
    // Chinese needs no space to turn a line: 中文 may be cut in the middle, and so may abc中.
    if (before.role == BreakRole::Ideograph || after.role == BreakRole::Ideograph) return true;
    // A full-width mark ends or starts a phrase of its own (，English or abc（中 may turn there); a
    // run of Latin letters and marks stays one word.
    return (before.role == BreakRole::Closing && before.wide) || (after.role == BreakRole::Opening && after.wide);
}

}  // namespace

WebContainer::WebContainer(std::shared_ptr<WebImages> images) : images_(std::move(images)) {}

// fonts_ owns the Pango descriptions. Those litehtml did not give back through delete_font are
// freed here.
WebContainer::~WebContainer() {
    for (auto& [handle, data] : fonts_) pango_font_description_free(data.desc);
}

// Works in two steps: baseurl, which may itself be relative, is first resolved against the page's
// address, then src against the result. A null or empty baseurl means the page's address alone.
std::string WebContainer::resolve(const std::string& src, const char* baseurl) const {
    std::string base = baseurl && *baseurl ? WebURL::resolve(baseURL_, baseurl) : baseURL_;
    return WebURL::resolve(base, src);
}

litehtml::uint_ptr WebContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                             litehtml::font_style italic, unsigned int decoration,
                                             litehtml::font_metrics* fm) {
    // The page's families first, then the system family, which has every Chinese glyph.
    std::string families = faceName ? faceName : "";
    // Pango takes a plain list with commas, where CSS quotes would become part of a family name.
    // 'A B', serif turns into A B, serif.
    std::erase(families, '"');
    std::erase(families, '\'');
    families += (families.empty() ? "" : ",") + Font::systemFontOfSize(12).familyName();
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, families.c_str());
    // An absolute size is in device units and not in points, scaled by PANGO_SCALE (1024): size 16
    // becomes 16384. Sizes below 1 are raised to 1.
    pango_font_description_set_absolute_size(desc, double(std::max(size, 1)) * PANGO_SCALE);
    // Pango's weight scale runs from 100 to 1000; values outside are pulled to the nearer end.
    pango_font_description_set_weight(desc, PangoWeight(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(desc,
                                     italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(TextMetrics::pangoContext(), desc, pango_language_from_string("zh-cn"));
    // Ascent and descent are rounded to whole pixels once and kept. litehtml is told the same
    // numbers that draw_text later uses to find the baseline, so layout and drawing agree.
    FontData data{desc, decoration, PANGO_PIXELS(pango_font_metrics_get_ascent(metrics)),
                  PANGO_PIXELS(pango_font_metrics_get_descent(metrics))};
    pango_font_metrics_unref(metrics);
    if (fm) {
        fm->ascent = data.ascent;
        fm->descent = data.descent;
        // The line height comes from the font size alone and not from ascent plus descent, so it
        // does not change with the family Pango picks.
        fm->height = int(std::lround(size * kLineHeightFactor));
        // An estimate of half the size, never below 1.
        fm->x_height = std::max(1, size / 2);
        // With an underline or a line through it, the spaces must be drawn too, or the line would
        // break off between words.
        fm->draw_spaces =
            (decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) != 0;
    }
    // The count only goes up here, so the number of a deleted font does not come to mean a newer
    // one.
    litehtml::uint_ptr handle = nextFont_++;
    fonts_[handle] = data;
    return handle;
}

// An unknown number is ignored, so a second delete of the same font does not free its description
// twice.
void WebContainer::delete_font(litehtml::uint_ptr hFont) {
    auto it = fonts_.find(hFont);
    if (it == fonts_.end()) return;
    pango_font_description_free(it->second.desc);
    fonts_.erase(it);
}

// The pointer leads into fonts_ and holds until that font is deleted. An unknown number gives
// null, which callers must check.
const WebContainer::FontData* WebContainer::font(litehtml::uint_ptr handle) const {
    auto it = fonts_.find(handle);
    return it == fonts_.end() ? nullptr : &it->second;
}

int WebContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    const FontData* f = font(hFont);
    if (!f || !text) return 0;
    LayoutPtr layout = makeLayout(text, f->desc);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Rounded up, so that the box litehtml reserves is never narrower than the text: 10300 Pango
    // units are about 10.06 pixels and count as 11. The logical width is used because it includes
    // spaces, which leave no ink.
    return int(std::ceil(double(logical.width) / PANGO_SCALE));
}

void WebContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                             litehtml::web_color color, const litehtml::position& pos) {
    const FontData* f = font(hFont);
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!f || !text || !cr) return;
    cairo_save(cr);
    applyClips(cr);
    setColor(cr, color);
    LayoutPtr layout = makeLayout(text, f->desc);
    // litehtml's text box ends at the descent below the baseline.
    double baselineY = pos.bottom() - f->descent;
    // For a box from y 100 to 120 with descent 4 and ascent 14, the baseline is 116 and the top
    // 102, where an overline goes.
    double top = baselineY - f->ascent;
    // If a list is set, the word is noted with its left edge and rounded baseline, in the order of
    // drawing.
    if (drawnWords_) drawnWords_->push_back({text, pos.x, int(std::lround(baselineY))});
    // Pango draws from the top of the layout, so the layout's own baseline is taken off. It can
    // differ from f->ascent, for instance when a fallback font supplies the glyphs; this way words
    // in mixed fonts still share one baseline.
    cairo_move_to(cr, pos.x, baselineY - double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout.get());
    // The lines span the width litehtml gave the box, not the measured text, so they meet those of
    // neighbouring boxes. They are filled with the text colour set above.
    if (f->decoration & litehtml::font_decoration_underline) {
        cairo_rectangle(cr, pos.x, baselineY + 1, pos.width, 1);
        cairo_fill(cr);
    }
    if (f->decoration & litehtml::font_decoration_linethrough) {
        cairo_rectangle(cr, pos.x, baselineY - f->ascent / 3.0, pos.width, 1);
        cairo_fill(cr);
    }
    if (f->decoration & litehtml::font_decoration_overline) {
        cairo_rectangle(cr, pos.x, top, pos.width, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// CSS counts 96 pixels and 72 points to the inch, so 12pt gives 16 pixels.
int WebContainer::pt_to_px(int pt) const {
    return int(std::lround(pt * 96.0 / 72.0));
}

const litehtml::tchar_t* WebContainer::get_default_font_name() const {
    // Static, because the caller gets a bare pointer into this string and it has to outlive the
    // call.
    static const std::string family = Font::systemFontOfSize(12).familyName();
    return family.c_str();
}

void WebContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr) return;
    cairo_save(cr);
    applyClips(cr);
    setColor(cr, marker.color);
    const auto& p = marker.pos;
    switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            break;
        case litehtml::list_style_type_circle:
            cairo_set_line_width(cr, 1);
            // The radius is half a line width short, so the stroke stays inside the marker box: 8
            // wide gives 3.5, and the outer edge falls at 4. Very small boxes still get 0.5.
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, std::max(p.width / 2.0 - 0.5, 0.5), 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_disc:
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        default:
            // Ordered lists: the number and a dot, ending just before the item.
            if (const FontData* f = font(marker.font)) {
                // A negative index is shown as 0.
                std::string label = std::to_string(std::max(marker.index, 0)) + ".";
                LayoutPtr layout = makeLayout(label.c_str(), f->desc);
                PangoRectangle logical;
                pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
                double baseline = double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
                // The label is set from its right end, 4 pixels before the end of the box, and may
                // reach out to the left: a box at x 40, 10 wide, with a label of 12 starts at 34.
                // Its baseline sits on the bottom of the box.
                cairo_move_to(cr, p.x + p.width - logical.width - 4, p.y + p.height - baseline);
                pango_cairo_show_layout(cr, layout.get());
            }
            break;
    }
    cairo_restore(cr);
}

void WebContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) {
    // The address is resolved just as in get_image_size and draw_background, so that all three ask
    // WebImages for the same picture.
    if (src && images_) images_->request(resolve(src, baseurl));
}

void WebContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
    // Without a source or an image store the size is 0 by 0.
    Size size = src && images_ ? images_->size(resolve(src, baseurl)) : Size{};
    sz.width = int(size.width);
    sz.height = int(size.height);
}

void WebContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr) return;
    cairo_save(cr);
    applyClips(cr);
    roundedRect(cr, bg.clip_box, bg.border_radius);
    // Colour and picture both stay inside the rounded box because this clip holds until the
    // restore at the end.
    cairo_clip(cr);
    if (bg.color.alpha > 0) {
        setColor(cr, bg.color);
        cairo_paint(cr);
    }
    cairo_surface_t* image =
        bg.image.empty() || !images_ ? nullptr : images_->surface(resolve(bg.image, bg.baseurl.c_str()));
    // A size of zero would mean dividing by zero in the matrix below.
    if (image && bg.image_size.width > 0 && bg.image_size.height > 0) {
        int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
        cairo_matrix_t m;
        // A pattern matrix leads from the page to the picture, the reverse of the usual direction,
        // so the scale is picture size over shown size and the position is subtracted first. A
        // picture 200 wide shown 100 wide at x 30 maps 30 to 0 and 130 to 200.
        cairo_matrix_init_scale(&m, double(w) / bg.image_size.width, double(h) / bg.image_size.height);
        cairo_matrix_translate(&m, -bg.position_x, -bg.position_y);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_extend(
            pattern, bg.repeat == litehtml::background_repeat_no_repeat ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
        // Repeat along one axis: clip the other to the picture's band.
        if (bg.repeat == litehtml::background_repeat_repeat_x)
            cairo_rectangle(cr, bg.clip_box.x, bg.position_y, bg.clip_box.width, bg.image_size.height);
        else if (bg.repeat == litehtml::background_repeat_repeat_y)
            cairo_rectangle(cr, bg.position_x, bg.clip_box.y, bg.image_size.width, bg.clip_box.height);
        else
            cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        // The surface came from images_ and is not released here; only the pattern made above is.
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void WebContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                const litehtml::position& draw_pos, bool root) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr) return;
    cairo_save(cr);
    applyClips(cr);
    // A border needs both a width and a style that shows. Any other style is painted as a solid
    // band.
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    const auto& l = borders.left;
    const auto& t = borders.top;
    const auto& r = borders.right;
    const auto& b = borders.bottom;
    // The ring below is filled once with a single colour, so it fits only if all four sides are
    // visible and alike in width and colour.
    bool uniform = l.width == t.width && t.width == r.width && r.width == b.width && sameColor(l.color, t.color) &&
                   sameColor(t.color, r.color) && sameColor(r.color, b.color) && visible(l) && visible(t) &&
                   visible(r) && visible(b);
    const auto& p = draw_pos;
    if (uniform && hasRadius(borders.radius)) {
        // A rounded frame: the outer shape less the inner one.
        roundedRect(cr, p, borders.radius);
        litehtml::position inner(p.x + l.width, p.y + t.width, p.width - l.width - r.width,
                                 p.height - t.width - b.width);
        // The inner curve shrinks by the border's width so the band stays even: radius 10 with
        // width 3 leaves 7. With width 12 it would be negative, so it stops at 0 and the inner
        // corner is square.
        litehtml::border_radiuses ir = borders.radius;
        ir.top_left_x = std::max(0, ir.top_left_x - l.width);
        ir.top_left_y = std::max(0, ir.top_left_y - t.width);
        ir.top_right_x = std::max(0, ir.top_right_x - r.width);
        ir.top_right_y = std::max(0, ir.top_right_y - t.width);
        ir.bottom_right_x = std::max(0, ir.bottom_right_x - r.width);
        ir.bottom_right_y = std::max(0, ir.bottom_right_y - b.width);
        ir.bottom_left_x = std::max(0, ir.bottom_left_x - l.width);
        ir.bottom_left_y = std::max(0, ir.bottom_left_y - b.width);
        // When the borders meet in the middle there is no hole, and the whole outer shape is
        // filled.
        if (inner.width > 0 && inner.height > 0) roundedRect(cr, inner, ir);
        // Both shapes run clockwise, so the default winding rule would fill the hole as well;
        // even-odd leaves it open.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(cr, l.color);
        cairo_fill(cr);
    } else {
        auto side = [&](const litehtml::border& s, double x, double y, double w, double h) {
            if (!visible(s)) return;
            setColor(cr, s.color);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        };
        // The order settles the corners: left and right are painted last and cover the ends of top
        // and bottom.
        side(t, p.x, p.y, p.width, t.width);
        side(b, p.x, p.bottom() - b.width, p.width, b.width);
        side(l, p.x, p.y, l.width, p.height);
        side(r, p.right() - r.width, p.y, r.width, p.height);
    }
    cairo_restore(cr);
}

void WebContainer::set_caption(const litehtml::tchar_t* caption) {
    caption_ = caption ? caption : "";
}

void WebContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // A <base href> counts relative to the address the page came from.
    if (base_url && *base_url) baseURL_ = WebURL::resolve(baseURL_, base_url);
}

void WebContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) {
    // The address is passed on as litehtml gives it, without going through resolve.
    if (url && onAnchor_) onAnchor_(url);
}

void WebContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (text.empty()) return;
    gchar* out = nullptr;
    if (tt == litehtml::text_transform_uppercase)
        out = g_utf8_strup(text.c_str(), gssize(text.size()));
    else if (tt == litehtml::text_transform_lowercase)
        out = g_utf8_strdown(text.c_str(), gssize(text.size()));
    else if (tt == litehtml::text_transform_capitalize) {
        // -1 and -2 are GLib's answers for invalid and cut-off UTF-8. Such text is left as it is,
        // since stepping over its first character could run past the end.
        gunichar first = g_utf8_get_char_validated(text.c_str(), gssize(text.size()));
        if (first == gunichar(-1) || first == gunichar(-2)) return;
        char buffer[8] = {};
        int n = g_unichar_to_utf8(g_unichar_totitle(first), buffer);
        // Only the first character changes, and its title-case form may take a different number of
        // bytes, so the string is put together anew from n bytes and the rest.
        text = std::string(buffer, std::size_t(n)) + std::string(g_utf8_next_char(text.c_str()));
        return;
    }
    if (out) {
        text = out;
        g_free(out);
    }
}

void WebContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                            bool valid_y) {
    litehtml::position clip = pos;
    // An axis that is not to be clipped gets a span from -1000000 to 1000000, so one rectangle can
    // stand for a clip on either axis or both.
    if (!valid_x) {
        clip.x = -1000000;
        clip.width = 2000000;
    }
    if (!valid_y) {
        clip.y = -1000000;
        clip.height = 2000000;
    }
    clips_.push_back(clip);
}

void WebContainer::del_clip() {
    // Takes off the newest clip, so calls must nest with set_clip; one too many does nothing.
    if (!clips_.empty()) clips_.pop_back();
}

// Each rectangle narrows the clip further, so what remains is the part common to all. A cairo clip
// can only shrink, so callers must save the context before and restore it after. cairo_clip also
// clears the path, so shapes have to be added afterwards.
void WebContainer::applyClips(cairo_t* cr) const {
    for (const auto& c : clips_) {
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_clip(cr);
    }
}

void WebContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, int(viewport_.width), int(viewport_.height));
}

void WebContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = int(viewport_.width);
    media.height = int(viewport_.height);
    media.device_width = int(viewport_.width);
    media.device_height = int(viewport_.height);
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    // Matches the 96 that pt_to_px works with.
    media.resolution = 96;
}

// Cuts text into the pieces litehtml places on lines, going character by character and keeping
// only the start of the open word. For "abc 中文。" it reports the word abc, the space, the word 中
// and the word 文。, so a line may turn after 中 but not before the full stop.
void WebContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                              const std::function<void(const litehtml::tchar_t*)>& on_space) {
    if (!text) return;
    const std::string_view all(text);
    const auto length = static_cast<std::int64_t>(all.size());
    std::int64_t wordStart = -1;
    // Read only while a word is open, so what it holds from before a space does no harm.
    BreakMark last;
    const auto endWord = [&](std::int64_t end) {
        // The check drops empty words, as at the start of the text or between two spaces. The
        // callbacks get a temporary string and must copy what they want to keep.
        if (wordStart >= 0 && end > wordStart)
            on_word(std::string(all.substr(std::size_t(wordStart), std::size_t(end - wordStart))).c_str());
        wordStart = -1;
    };
    for (std::int64_t i = 0; i < length;) {
        // U8_NEXT moves i past the character, so its start is kept here; a word ends before the
        // character that cut it. A malformed sequence gives a negative c and still moves i on, so
        // the loop ends.
        const std::int64_t at = i;
        UChar32 c = 0;
        U8_NEXT(text, i, length, c);
        const BreakMark mark = breakMarkOf(c);
        if (mark.role == BreakRole::Space) {
            endWord(at);
            // Spaces are reported one by one. The cast loses nothing, as only ASCII characters get
            // the Space role.
            on_space(std::string(1, static_cast<char>(c)).c_str());
            continue;
        }
        // endWord also marks the word as closed, so the next line opens a new one at this same
        // character.
        if (wordStart >= 0 && mayBreakBetween(last, mark)) endWord(at);
        if (wordStart < 0) wordStart = at;
        last = mark;
    }
    // The last word has no space or break after it to end it.
    endWord(length);
}

void WebContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}

}  // namespace platform
