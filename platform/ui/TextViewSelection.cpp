// Where a text view's characters lie, and selecting them with a long press.
#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/foundation/IcuText.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/TextView.h"

namespace platform {

namespace {

// The UTF-8 offsets of the code points of text, and its end.
std::vector<std::size_t> codePointStarts(const std::string& text) {
    std::vector<std::size_t> out;
    // Bytes of the form 10xxxxxx continue a character and are skipped. "a" followed by a two-byte
    // character gives 0, 1 and 3, the last being the end; empty text gives just 0.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) out.push_back(i);
    out.push_back(text.size());
    return out;
}

}  // namespace

std::vector<TextView::PlacedLine> TextView::placedLines() const {
    std::vector<PlacedLine> out;
    const Rect b = bounds();
    const float room = b.width() - inset_.left - inset_.right;
    const float step = attributes_.font.lineHeight() + attributes_.lineSpacing;
    // The search only moves forward, so equal lines are found at their own places: "ab", a break
    // and "ab" start at 0 and 3.
    std::size_t cursor = 0;
    float top = inset_.top;
    for (const auto& line : layoutLines(b.width())) {
        // Lines are pieces of the text in order; what lies between them (spaces, breaks) is skipped.
        std::size_t at = line.text.empty() ? cursor : text_.find(line.text, cursor);
        // A line that isn't found literally is placed at the cursor, so later lines still get a
        // start.
        if (at == std::string::npos) at = cursor;
        float x = inset_.left;
        if (attributes_.alignment == TextAlignment::Center) x += (room - line.width) / 2;
        if (attributes_.alignment == TextAlignment::Right) x += room - line.width;
        out.push_back({at, line.text, x, top});
        // The fallback above may count bytes the text doesn't have, so the cursor is held at the
        // end.
        cursor = std::min(text_.size(), at + line.text.size());
        top += step;
    }
    return out;
}

std::size_t TextView::characterIndexAtPoint(Point point) const {
    const auto lines = placedLines();
    if (lines.empty()) return 0;
    const float step = attributes_.font.lineHeight() + attributes_.lineSpacing;
    // Points above the first line or below the last use that line. With a step of 20 and a top
    // inset of 8, y 50 gives 42 / 20, so row 2.
    const int row = std::clamp(int(std::floor((point.y - inset_.top) / step)), 0, int(lines.size()) - 1);
    const PlacedLine& line = lines[std::size_t(row)];
    // The code point boundary nearest the x position.
    std::size_t best = 0;
    float bestDistance = INFINITY;
    for (std::size_t offset : codePointStarts(line.text)) {
        const float x = line.x + TextMetrics::widthOfLine(line.text.substr(0, offset), attributes_.font);
        const float distance = std::abs(x - point.x);
        // On a tie the earlier boundary stays.
        if (distance < bestDistance) bestDistance = distance, best = offset;
        // Boundaries are taken from left to right, so those after the first one past the point lie
        // farther away. For x 14 and boundaries at 0, 10 and 20, the one at 10 wins by 4 to 6.
        if (x > point.x) break;
    }
    // Everything before the boundary, earlier lines and skipped breaks included, is counted to
    // turn bytes into UTF-16 units.
    return utf16Length(text_.substr(0, line.start + best));
}

TextRange TextView::wordRangeAt(std::size_t offset) const {
    const icu::UnicodeString text = toUnicode(text_);
    const auto length = std::size_t(text.length());
    if (length == 0) return {0, 0};
    // An offset at the very end moves back onto the last unit, so there is a word to find.
    offset = std::min(offset, length - 1);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
    if (U_FAILURE(status) || !words) return {offset, 1};
    words->setText(text);
    // following gives the first boundary after the offset, and previous steps back to the start of
    // that piece. Offset 7 in "hello world" gives 11 and then 6, so {6, 5}.
    int32_t end = words->following(int32_t(offset));
    int32_t start = words->previous();
    if (end == icu::BreakIterator::DONE || start == icu::BreakIterator::DONE || end <= start) return {offset, 1};
    return {std::size_t(start), std::size_t(end - start)};
}

std::vector<Rect> TextView::selectionRects() const {
    std::vector<Rect> out;
    if (selection_.length == 0) return out;
    // Placed lines count in bytes, so the selection is converted before the two are compared.
    const std::size_t from = utf8OffsetOfUtf16(text_, selection_.location);
    const std::size_t to = utf8OffsetOfUtf16(text_, selection_.location + selection_.length);
    const float height = attributes_.font.lineHeight();
    for (const auto& line : placedLines()) {
        // The part of the selection on this line. A line at byte 10 with 8 bytes and a selection
        // from 14 to 30 share 14 to 18, measured as prefixes of 4 and 8 bytes.
        const std::size_t start = std::max(from, line.start), end = std::min(to, line.start + line.text.size());
        if (start >= end) continue;
        const float left = TextMetrics::widthOfLine(line.text.substr(0, start - line.start), attributes_.font);
        const float right = TextMetrics::widthOfLine(line.text.substr(0, end - line.start), attributes_.font);
        out.push_back({line.x + left, line.top, right - left, height});
    }
    return out;
}

void TextView::draggedOver(GestureState state, Point pressed, Point point) {
    if (!selectable_ || text_.empty()) return;
    if (state == GestureState::Began) {
        auto self = sharedView();
        EditMenu::sharedMenu().setMenuVisible(false);
        becomeFirstResponder();
        // The anchor is an empty range at the press, so a drag selects by character and not by
        // word.
        pressAnchor_ = {characterIndexAtPoint(pressed), 0};
        setSelectedRange(pressAnchor_);
    }
    // Began is passed on as Changed, because pressedLong would otherwise replace the anchor with a
    // word. The selection then reaches the pointer at once.
    pressedLong(state == GestureState::Began ? GestureState::Changed : state, point);
}

void TextView::pressedLong(GestureState state, Point point) {
    if (!selectable_ || text_.empty()) return;
    // Becoming first responder and changing the selection call the delegate, so the view is held
    // until the end.
    auto self = sharedView();
    const std::size_t at = characterIndexAtPoint(point);
    auto& menu = EditMenu::sharedMenu();
    if (state == GestureState::Began) {
        menu.setMenuVisible(false);
        becomeFirstResponder();
        pressAnchor_ = wordRangeAt(at);
        setSelectedRange(pressAnchor_);
    } else if (state == GestureState::Changed) {
        // From the first word to the finger, whichever way it went.
        const std::size_t start = std::min(pressAnchor_.location, at);
        // The anchor stays inside the selection both ways. With the anchor {6, 5}, a finger at 20
        // gives {6, 14} and one at 2 gives {2, 9}.
        const std::size_t end = std::max(pressAnchor_.location + pressAnchor_.length, at);
        setSelectedRange({start, end - start});
    } else if (state == GestureState::Ended) {
        auto rects = selectionRects();
        if (rects.empty()) return;
        // The menu is aimed at one rect that spans the selected part of every line.
        Rect around = rects.front();
        for (const auto& r : rects) around = around.unionWith(r);
        menu.setTargetRect(around, self);
        menu.setMenuVisible(true);
    }
    // setSelectedRange doesn't ask for drawing itself, so the new highlight depends on this call.
    setNeedsDisplay();
}

}  // namespace platform
