#include "platform/ui/TextMetrics.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/LruCache.h"

namespace platform {

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// No glyph of the fonts used is narrower than this share of the font size, so a line of a given
// width holds at most width / (size x share) characters. A line with no width limit is taken to hold
// at most kUnboundedLineChars: far wider than any screen.
constexpr float kNarrowestGlyph = 0.15f;
constexpr std::size_t kUnboundedLineChars = 4096;
// A text without a line limit is laid out at most this deep, and no layout takes more characters
// than kMostChars: far more than a row or a page shows, so a text of megabytes is measured and drawn
// in bounded time and the rest is cut.
constexpr int kMostLines = 500;
constexpr std::size_t kMostChars = std::size_t(1) << 16;

std::atomic<std::size_t> mostBytesLaidOut{0};

// Byte length of the first `chars` characters of text (all of it when shorter).
std::size_t prefixBytes(const std::string& text, std::size_t chars) {
    if (chars >= text.size()) return text.size();
    const char* start = text.c_str();
    const char* p = start;
    const char* end = start + text.size();
    for (std::size_t n = 0; n < chars && p < end; ++n) p = g_utf8_next_char(p);
    return std::min(text.size(), std::size_t(p - start));
}

// The most characters maxLines lines of width can show (0: no bound).
std::size_t showableChars(const Font& font, float width, int lines) {
    if (lines <= 0) return 0;
    const std::size_t perLine =
        width > 0 ? std::size_t(std::ceil(width / std::max(1.f, font.pointSize() * kNarrowestGlyph))) + 8
                  : kUnboundedLineChars;
    return std::min(perLine * std::size_t(lines) + 1, kMostChars);
}

// Laid-out lines and widths of the texts on screen, kept while their text, font, width and limits
// stay the same: a frame lays out mostly the texts the last one did. Bounded by the bytes of text.
constexpr std::size_t kLayoutCacheBytes = 2u << 20;

std::string layoutKey(const std::string& text, const Font& font, float width, int mode, int maxLines) {
    std::string key = font.pangoDescription();
    key += '\n';
    key += std::to_string(width) + ' ' + std::to_string(mode) + ' ' + std::to_string(maxLines) + '\n';
    key += text;
    return key;
}

LruCache<std::string, std::vector<TextLine>>& linesCache() {
    thread_local LruCache<std::string, std::vector<TextLine>> cache(kLayoutCacheBytes);
    return cache;
}

LruCache<std::string, float>& widthCache() {
    thread_local LruCache<std::string, float> cache(kLayoutCacheBytes);
    return cache;
}

std::string validUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
    gchar* fixed = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

LayoutPtr makeLayout(const std::string& text, const Font& font, PangoContext* context = TextMetrics::pangoContext()) {
    LayoutPtr layout(pango_layout_new(context));
    PangoFontDescription* desc = pango_font_description_from_string(font.pangoDescription().c_str());
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    std::size_t seen = mostBytesLaidOut.load(std::memory_order_relaxed);
    while (text.size() > seen &&
           !mostBytesLaidOut.compare_exchange_weak(seen, text.size(), std::memory_order_relaxed)) {
    }
    return layout;
}

float lineWidth(PangoLayoutLine* line) {
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    return float(logical.width) / PANGO_SCALE;
}

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// The longest start of text that fits width with an ellipsis after it.
TextLine truncateTail(const std::string& text, const Font& font, float width) {
    // Only what one line can show is measured.
    std::string full = text.substr(0, prefixBytes(text, showableChars(font, width, 1)));
    std::replace(full.begin(), full.end(), '\n', ' ');
    if (TextMetrics::widthOfLine(full, font) <= width) return {full, TextMetrics::widthOfLine(full, font)};
    std::vector<std::size_t> cuts;  // character boundaries
    for (const char* p = full.c_str(); *p; p = g_utf8_next_char(p)) cuts.push_back(std::size_t(p - full.c_str()));
    std::size_t lo = 0, hi = cuts.size();  // prefix of cuts[k] bytes for k in [0, size)
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        std::string candidate = trimEnd(full.substr(0, cuts[mid])) + kEllipsis;
        if (TextMetrics::widthOfLine(candidate, font) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    std::string out = trimEnd(full.substr(0, lo < cuts.size() ? cuts[lo] : full.size())) + kEllipsis;
    return {out, TextMetrics::widthOfLine(out, font)};
}

}  // namespace

_PangoContext* TextMetrics::pangoContext() {
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        PangoContext* ctx = pango_font_map_create_context(map);
        g_object_unref(map);  // the context keeps it
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(ctx, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(ctx, FALSE);
        // One line in the plain system font, Chinese and Latin: the font configuration is read and
        // the face most texts use is loaded here, once, rather than by the first text measured. The
        // bold face (a second large file) loads at its first use: a start measures no bold text
        // before its first frame.
        auto layout = makeLayout("\xE6\x96\x87\xE7\x8C\xAE Aa1", Font::systemFontOfSize(14), ctx);  // "文献 Aa1"
        pango_layout_get_extents(layout.get(), nullptr, nullptr);
        return ctx;
    }();
    return context;
}

void TextMetrics::prepareInBackground() {
    BackgroundThreads::detachReusingThread("text-metrics-prepare", [] { (void)pangoContext(); });
}

float TextMetrics::widthOfLine(const std::string& input, const Font& font) {
    if (input.empty()) return 0;
    // A line longer than any screen is measured only as far as a screen could show.
    const std::string text = input.substr(0, prefixBytes(input, kUnboundedLineChars));
    const std::string key = layoutKey(text, font, 0, -1, 1);
    if (const float* known = widthCache().find(key)) return *known;
    auto layout = makeLayout(validUtf8(text), font);
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const float width = float(logical.width) / PANGO_SCALE;
    widthCache().put(key, width, key.size());
    return width;
}

std::vector<TextLine> TextMetrics::lines(const std::string& input, const Font& font, float width, LineBreakMode mode,
                                         int maxLines) {
    if (input.empty()) return {};
    maxLines = maxLines > 0 ? std::min(maxLines, kMostLines) : kMostLines;
    // With a line limit only the start that can show is laid out; the rest could not be seen.
    const std::size_t showable = showableChars(font, width, maxLines);
    const std::size_t bytes = showable ? prefixBytes(input, showable) : input.size();
    const bool cut = bytes < input.size();
    const std::string key = layoutKey(input.substr(0, bytes), font, width, int(mode), maxLines);
    if (const auto* known = linesCache().find(key)) return *known;
    auto out = layOut(validUtf8(input.substr(0, bytes)), font, width, mode, maxLines, cut);
    if (key.size() <= kLayoutCacheBytes / 16) linesCache().put(key, out, key.size());
    return out;
}

std::vector<TextLine> TextMetrics::layOut(const std::string& text, const Font& font, float width, LineBreakMode mode,
                                          int maxLines, bool cut) {
    std::vector<TextLine> out;
    auto layout = makeLayout(text, font);
    if (width > 0) {
        pango_layout_set_width(layout.get(), int(std::floor(width * PANGO_SCALE)));
        pango_layout_set_wrap(layout.get(),
                              mode == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    int count = pango_layout_get_line_count(layout.get());
    int kept = maxLines > 0 ? std::min(count, maxLines) : count;
    for (int i = 0; i < kept; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), i);
        out.push_back(
            {trimEnd(text.substr(std::size_t(line->start_index), std::size_t(line->length))), lineWidth(line)});
    }
    bool truncating = mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead ||
                      mode == LineBreakMode::TruncateMiddle;
    if (kept < count && truncating && kept > 0) {
        PangoLayoutLine* last = pango_layout_get_line_readonly(layout.get(), kept - 1);
        out.back() = truncateTail(text.substr(std::size_t(last->start_index)), font, width > 0 ? width : 1e9f);
    } else if (cut && truncating && !out.empty()) {
        // All of the start shows, but the text goes on: the last line says so.
        const std::string marked = out.back().text + kEllipsis;
        const float markedWidth = TextMetrics::widthOfLine(marked, font);
        out.back() =
            width <= 0 || markedWidth <= width ? TextLine{marked, markedWidth} : truncateTail(marked, font, width);
    }
    return out;
}

Size TextMetrics::sizeWithFont(const std::string& text, const Font& font, Size constraint, LineBreakMode mode,
                               int maxLines) {
    int limit = maxLines;
    if (constraint.height > 0) {
        int byHeight = std::max(1, int(std::floor(constraint.height / font.lineHeight() + 1e-4f)));
        limit = limit > 0 ? std::min(limit, byHeight) : byHeight;
    }
    auto laid = lines(text, font, constraint.width, mode, limit);
    float w = 0;
    for (auto& l : laid) w = std::max(w, l.width);
    if (constraint.width > 0) w = std::min(w, constraint.width);
    return {w, float(laid.size()) * font.lineHeight()};
}

Size TextMetrics::sizeWithFont(const std::string& text, const Font& font) {
    if (text.empty()) return {};
    return {widthOfLine(text, font), font.lineHeight()};
}

std::size_t TextMetrics::longestLaidOut() {
    return mostBytesLaidOut.load(std::memory_order_relaxed);
}

void TextMetrics::resetLongestLaidOut() {
    mostBytesLaidOut.store(0, std::memory_order_relaxed);
}

int TextMetrics::numberOfLines(const std::string& text, const Font& font, float width, LineBreakMode mode) {
    return int(lines(text, font, width, mode).size());
}

}  // namespace platform
