/*
 * Paints the text of labels, text fields and text views into a graphics context, reading the views
 * without changing them. Labels go through a shared routine that centres a block of lines
 * vertically and puts a shadow beneath it. Fields draw their border first, then clip to the text
 * area and paint selection, text and caret in that order. Text views paint selection and then text
 * at content coordinates. Later drawing covers earlier drawing, so the order of calls matters
 * throughout.
 */
#include "platform/render/TextPainter.h"

#include <algorithm>

#include "platform/ui/NavigationBar.h"

namespace platform {

namespace {

const Color kPlaceholder = Color::white(0.7f, 1);
const Color kCaret = Color::rgba(0.26f, 0.42f, 0.95f);
// The caret's blue at a quarter of its strength, used for text views; paintTextField derives the
// same colour from kCaret.
const Color kSelection = Color::rgba(0.26f, 0.42f, 0.95f, 0.25f);

// A bar's own title keeps the default black only on light bars; it reads white on the bar look.
bool isBarTitle(const Label& label) {
    auto bar = std::dynamic_pointer_cast<NavigationBar>(label.superview());
    // Comparing addresses leaves out other labels placed in the bar, and a title given any colour
    // but black keeps it.
    return bar && bar->titleLabel().get() == &label && label.textColor() == Color::black();
}

}  // namespace

void TextPainter::paintLinesCentred(GraphicsContext& ctx, const std::vector<TextLine>& lines, const Rect& rect,
                                    const Font& font, TextAlignment alignment, const Color& color, const Color& shadow,
                                    Size shadowOffset) {
    if (lines.empty()) return;
    float height = float(lines.size()) * font.lineHeight();
    // Two lines of 18 in a rect 50 high take 36, so the block starts 7 below the top. A block
    // taller than the rect sticks out equally above and below, as nothing is clipped here.
    Rect box(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height);
    if (!shadow.isClear()) {
        ctx.setFillColor(shadow);
        ctx.drawLines(lines, box.offset(shadowOffset.width, shadowOffset.height), font, alignment);
    }
    ctx.setFillColor(color);
    ctx.drawLines(lines, box, font, alignment);
}

void TextPainter::paintLabel(GraphicsContext& ctx, const Label& label) {
    if (label.text().empty()) return;
    Color color = label.isHighlighted() ? label.highlightedTextColor() : label.textColor();
    Color shadow = label.shadowColor();
    Size offset = label.shadowOffset();
    // Comes after the highlight choice and so overrides it for bar titles. The dimming of disabled
    // labels comes later still and applies to whichever colour won: opaque white ends at alpha
    // 0.45.
    if (isBarTitle(label)) {
        color = Color::white();
        shadow = Color::black().withAlpha(0.35f);
        offset = {0, -1};
    }
    if (!label.isEnabled()) color = color.withAlpha(color.a * 0.45f);
    paintLinesCentred(ctx, label.displayedLines(), label.bounds(), label.effectiveFont(), label.textAlignment(), color,
                      shadow, offset);
}

void TextPainter::paintTextField(GraphicsContext& ctx, const TextField& field) {
    Rect b = field.bounds();
    switch (field.borderStyle()) {
        case TextBorderStyle::RoundedRect:
            ctx.setFillColor(Color::white());
            ctx.fillRoundedRect(b, 6);
            ctx.setStrokeColor(Color::white(0.72f, 1));
            ctx.setLineWidth(1);
            // A line of width 1 is centred on its path, so the half-point inset keeps it inside
            // the bounds: at the left edge it covers 0 to 1 instead of -0.5 to 0.5.
            ctx.strokeRoundedRect(b.inset(0.5f, 0.5f), 6);
            break;
        case TextBorderStyle::Bezel:
            ctx.setFillColor(Color::white());
            ctx.fillRect(b);
            ctx.setStrokeColor(Color::white(0.5f, 1));
            ctx.setLineWidth(1);
            ctx.strokeRect(b.inset(0.5f, 0.5f));
            break;
        case TextBorderStyle::Line:
            ctx.setStrokeColor(Color::black());
            ctx.setLineWidth(1);
            ctx.strokeRect(b.inset(0.5f, 0.5f));
            break;
        case TextBorderStyle::None:
            break;
    }
    Rect room = field.textRect();
    // Without room for text the border still stands. Leaving before save() keeps save and restore
    // paired.
    if (room.isEmpty()) return;

    const Font& font = field.font();
    bool placeholder = field.text().empty();
    // Widths and offsets below are measured on this string, the one drawn, so that caret and
    // selection match what is visible.
    std::string shown = placeholder ? field.placeholder() : field.dumpText();
    ctx.save();
    ctx.clipToRect(room);
    float lh = font.lineHeight();
    float top = room.y() + (room.height() - lh) / 2;
    // A rounded field centres its text whatever the alignment says, as the phone does.
    if (field.borderStyle() != TextBorderStyle::RoundedRect) {
        if (field.contentVerticalAlignment() == ContentVerticalAlignment::Top) top = room.y();
        if (field.contentVerticalAlignment() == ContentVerticalAlignment::Bottom) top = room.maxY() - lh;
    }
    float width = TextMetrics::widthOfLine(shown, font);
    std::vector<TextLine> lines;
    Rect lineRect(room.x(), top, room.width(), lh);
    TextAlignment alignment = field.textAlignment();
    // The line stays whole and is aligned right, so the clip cuts off its beginning: 260 points of
    // text in a room of 200 lose the first 60. A long placeholder takes the other branch even
    // while editing.
    if (field.isEditing() && !placeholder && width > room.width()) {
        // While typing the end of a long text stays in view.
        lines = {{shown, width}};
        alignment = TextAlignment::Right;
    } else if (!shown.empty()) {
        lines = TextMetrics::lines(shown, font, 0, LineBreakMode::Clip, 1);
        // Replaces the plain line only when it is too wide, so text that fits is never shortened.
        if (width > room.width()) lines = TextMetrics::lines(shown, font, room.width(), LineBreakMode::TruncateTail, 1);
    }
    // Where the shown text starts, so that the caret and the selection line up with it (and a click
    // finds the character under it).
    float origin = field.shownTextOriginX();
    TextRange selection = field.selectedRange();
    // Selections count UTF-16 units while the string is UTF-8, so units become bytes before
    // cutting: 2 units of "中a" are 4 bytes. Cutting at 2 would split the first character. A
    // placeholder gives 0, which puts the caret at its start.
    auto offsetOf = [&](std::size_t units) {
        if (placeholder) return 0.f;
        return TextMetrics::widthOfLine(shown.substr(0, utf8OffsetOfUtf16(shown, units)), font);
    };
    // Painted before the text so the glyphs stay on top.
    if (field.isEditing() && selection.length > 0 && !placeholder) {
        float from = origin + offsetOf(selection.location);
        float to = origin + offsetOf(selection.location + selection.length);
        ctx.setFillColor(kCaret.withAlpha(0.25f));
        ctx.fillRect({from, top, to - from, lh});
    }
    ctx.setFillColor(placeholder ? kPlaceholder : field.textColor());
    ctx.drawLines(lines, lineRect, font, alignment);
    // The caret shows only when nothing is selected, so it and the highlight never appear
    // together.
    if (field.isEditing() && selection.length == 0) {
        float x = origin + offsetOf(selection.location);
        ctx.setFillColor(kCaret);
        // The caret is 2 wide, so its left edge stops 2 short of the room's right edge; at the end
        // of a full line it would otherwise fall outside the clip.
        ctx.fillRect({std::clamp(x, room.x(), room.maxX() - 2), top + 1, 2, lh - 2});
    }
    ctx.restore();
}

void TextPainter::paintTextView(GraphicsContext& ctx, const TextView& view) {
    // With no text there is no highlight either, as this returns before both.
    if (view.text().empty()) return;
    Rect b = view.bounds();
    EdgeInsets inset = view.textContainerInset();
    const TextAttributes& attributes = view.attributes();
    auto lines = view.layoutLines(b.width());
    // The selection's highlight lies under the text.
    ctx.setFillColor(kSelection);
    for (const auto& r : view.selectionRects()) ctx.fillRect(r);
    ctx.setFillColor(attributes.color);
    // In content coordinates: a scrolled text view has moved its bounds, not its text.
    Rect box(inset.left, inset.top, b.width() - inset.left - inset.right, 0);
    // The box starts at the insets and is narrowed by both sides: a width of 320 with 8 left and
    // right leaves 304 for aligning the lines.
    ctx.drawLines(lines, box, attributes.font, attributes.alignment, attributes.lineSpacing);
}

}  // namespace platform
