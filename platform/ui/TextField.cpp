/*
 * Holds a line of UTF-8 text with a selection counted in UTF-16 units, and edits it on behalf of
 * keyboard and touch. Typing and deleting first bring the selection back into range, then pass
 * through replaceRange, where the delegate may refuse and EditingChanged is sent. Becoming and
 * resigning first responder switch editing_, which controls the side views and the input accessory
 * bar. Touches are turned into text positions by measuring the same string that dumpText returns,
 * so a secure field is measured by its dots.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <vector>

namespace platform {

std::shared_ptr<TextField> TextField::create(const Rect& frame) {
    return std::shared_ptr<TextField>(new TextField(frame));
}

TextField::TextField(const Rect& frame) : Control(frame) {
    setOpaque(false);
    // Text and placeholder sit in the middle of the field's height.
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

std::string TextField::dumpText() const {
    if (text_.empty()) return placeholder_;
    if (!secure_) return text_;
    std::string dots;
    // One dot for each UTF-16 unit makes a position among the dots valid in the real text as well.
    for (std::size_t i = 0, n = utf16Length(text_); i < n; ++i) dots += "\xE2\x80\xA2";
    return dots;
}

std::string TextField::dumpState() const {
    std::string s = Control::dumpState();
    if (editing_) s += s.empty() ? "editing" : ",editing";
    return s;
}

// Puts the caret at the end. Unlike replaceRange, it neither asks the delegate nor sends
// EditingChanged.
void TextField::setText(const std::string& text) {
    text_ = text;
    selection_ = {utf16Length(text_), 0};
    setNeedsDisplay();
}

void TextField::setSelectedRange(TextRange range) {
    std::size_t length = utf16Length(text_);
    // The location is clamped first so that the subtraction below cannot wrap around. In "abc",
    // {2, 5} becomes {2, 1} and {9, 1} becomes {3, 0}.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    // Never between the two halves of a character outside the basic plane.
    auto snap = [this](std::size_t units) { return utf16Length(text_.substr(0, utf8OffsetOfUtf16(text_, units))); };
    std::size_t start = snap(range.location), end = snap(range.location + range.length);
    selection_ = {start, end - start};
    setNeedsDisplay();
}

std::string TextField::selectedText() const {
    // The selection counts UTF-16 units while substr counts bytes, so both ends are converted.
    std::size_t from = utf8OffsetOfUtf16(text_, selection_.location);
    std::size_t to = utf8OffsetOfUtf16(text_, selection_.location + selection_.length);
    return text_.substr(from, to - from);
}

namespace {
bool shows(ViewMode mode, bool editing) {
    return mode == ViewMode::Always || (mode == ViewMode::WhileEditing && editing) ||
           (mode == ViewMode::UnlessEditing && !editing);
}
}  // namespace

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        Size s = leftView_->frame().size;
        leftView_->setFrame({0, (b.height() - s.height) / 2, s.width, s.height});
        // Visibility depends on editing_, which is why starting and ending editing both ask for a
        // layout.
        leftView_->setHidden(!shows(leftViewMode_, editing_));
    }
    if (rightView_) {
        Size s = rightView_->frame().size;
        rightView_->setFrame({b.width() - s.width, (b.height() - s.height) / 2, s.width, s.height});
        rightView_->setHidden(!shows(rightViewMode_, editing_));
    }
}

// The part of the field left for text, using the side views' current frames and hidden flags as
// set by layoutSubviews. In a RoundedRect field 200 wide it runs from 7 to 193; a visible left
// view 30 wide moves the start to 30, as the larger of the two edges counts.
Rect TextField::textRect() const {
    Rect b = bounds();
    float inset = 0;
    switch (borderStyle_) {
        case TextBorderStyle::RoundedRect:
        case TextBorderStyle::Bezel:
            inset = 7;
            break;
        case TextBorderStyle::Line:
            inset = 4;
            break;
        case TextBorderStyle::None:
            break;
    }
    Rect room = b.inset(inset, 0);
    if (leftView_ && !leftView_->isHidden()) {
        float edge = std::max(room.x(), leftView_->frame().maxX());
        room = Rect(edge, room.y(), room.maxX() - edge, room.height());
    }
    if (rightView_ && !rightView_->isHidden())
        room.size.width = std::max(0.f, std::min(room.maxX(), rightView_->frame().minX()) - room.x());
    return room;
}

float TextField::shownTextOriginX() const {
    Rect room = textRect();
    // With no text, this is where the caret stands, not where the placeholder starts.
    if (text_.empty()) {
        if (alignment_ == TextAlignment::Right) return room.maxX();
        if (alignment_ == TextAlignment::Center) return room.midX();
        return room.x();
    }
    float width = TextMetrics::widthOfLine(dumpText(), font_);
    TextAlignment alignment = alignment_;
    // While editing, text too long for the room is aligned right so that its end stays in view:
    // 260 points in a room of 200 starting at 0 begin at -60.
    if (editing_ && width > room.width()) alignment = TextAlignment::Right;
    if (alignment == TextAlignment::Right) return room.maxX() - width;
    // The min makes overlong centred text start at the room's left edge instead of before it.
    if (alignment == TextAlignment::Center) return room.midX() - std::min(width, room.width()) / 2;
    return room.x();
}

std::size_t TextField::characterIndexAtPoint(Point point) const {
    // Needed because dumpText would return the placeholder, whose characters are not positions in
    // the text.
    if (text_.empty()) return 0;
    const std::string shown = dumpText();
    const float origin = shownTextOriginX();
    // The character boundaries (a secure field's dots stand one for each unit); the x of each grows
    // with it, so the one nearest the point is found by halving, also in a very long text.
    std::vector<std::size_t> edges;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if ((static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80) edges.push_back(i);
    edges.push_back(shown.size());
    auto xAt = [&](std::size_t k) { return origin + TextMetrics::widthOfLine(shown.substr(0, edges[k]), font_); };
    std::size_t lo = 0, hi = edges.size();  // the first boundary right of the point
    // With boundaries at x 0, 10, 20 and 30 and a point at 14, the search ends at lo = 2. The
    // point is 4 from boundary 1 and 6 from boundary 2, so 1 wins; at 17 it would be 2.
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (xAt(mid) > point.x)
            hi = mid;
        else
            lo = mid + 1;
    }
    std::size_t best = lo == 0 ? 0 : lo - 1;
    if (lo < edges.size() && (lo == 0 || xAt(lo) - point.x < point.x - xAt(lo - 1))) best = lo;
    return std::min(utf16Length(shown.substr(0, edges[best])), utf16Length(text_));
}

bool TextField::replaceRange(TextRange range, const std::string& replacement) {
    if (!isEnabled()) return false;
    // Keeps the field alive should the delegate or a handler drop the last other reference to it.
    auto self = sharedView();
    std::size_t length = utf16Length(text_);
    if (range.location > length) range.location = length;
    if (range.length > length - range.location) range.length = length - range.location;
    // The delegate is asked with the clamped range and before anything changes, so a refusal
    // leaves text and selection as they were.
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    text_ = replaceUtf16Range(text_, range, replacement);
    // The caret goes behind the new text: replacing {1, 2} with "xyz" puts it at 4.
    selection_ = {std::min(range.location + utf16Length(replacement), utf16Length(text_)), 0};
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    // Only a lone newline acts as the return key; one inside longer text is inserted with it.
    if (text == "\n") {
        pressReturn();
        return true;
    }
    setSelectedRange(selection_);  // the text may have been set since
    return replaceRange(selection_, text);
}

namespace {
// UTF-16 units of the character before (or after) offset units of text.
std::size_t unitsBefore(const std::string& text, std::size_t offset) {
    // Steps back over UTF-8 continuation bytes to the character's first byte. The result is 2 for
    // a character outside the basic plane, otherwise 1, and 0 at the start of the text.
    std::size_t end = utf8OffsetOfUtf16(text, offset);
    if (end == 0) return 0;
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return utf16Length(text.substr(start, end - start));
}
std::size_t unitsAfter(const std::string& text, std::size_t offset) {
    std::size_t start = utf8OffsetOfUtf16(text, offset);
    // Returning 0 at the end lets moveCaretBy ask for more steps than there are characters.
    if (start >= text.size()) return 0;
    std::size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return utf16Length(text.substr(start, end - start));
}
}  // namespace

bool TextField::deleteBackward() {
    setSelectedRange(selection_);
    if (selection_.length > 0) return replaceRange(selection_, "");
    std::size_t units = unitsBefore(text_, selection_.location);
    // Nothing before the caret means no change, so the delegate is not asked.
    if (units == 0) return false;
    return replaceRange({selection_.location - units, units}, "");
}

bool TextField::deleteForward() {
    setSelectedRange(selection_);
    if (selection_.length > 0) return replaceRange(selection_, "");
    std::size_t units = unitsAfter(text_, selection_.location);
    if (units == 0) return false;
    return replaceRange({selection_.location, units}, "");
}

void TextField::moveCaretBy(int characters) {
    setSelectedRange(selection_);
    if (selection_.length > 0) {
        // An existing selection collapses to the edge in the direction of movement, however large
        // the count: from {2, 3}, -1 gives 2 and +1 gives 5.
        std::size_t edge = characters < 0 ? selection_.location : selection_.location + selection_.length;
        return setSelectedRange({edge, 0});
    }
    std::size_t at = selection_.location;
    for (; characters < 0; ++characters) at -= unitsBefore(text_, at);
    for (; characters > 0; --characters) at += unitsAfter(text_, at);
    setSelectedRange({at, 0});
}

void TextField::pressReturn() {
    auto self = sharedView();
    auto d = delegate();
    // The delegate's answer decides only whether EditingDidEndOnExit is sent; the text stays
    // unchanged here.
    bool ok = !d || d->textFieldShouldReturn(*this);
    if (ok) sendActionsForControlEvents(EditingDidEndOnExit);
}

void TextField::clearText() {
    auto d = delegate();
    if (d && !d->textFieldShouldClear(*this)) return;
    text_.clear();
    selection_ = {};
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    auto self = sharedView();
    // Asked before any state changes, so a refusal leaves the field as it was.
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    if (clearsOnBeginEditing_) text_.clear();
    // Runs after the optional clearing, so the caret ends up behind whatever text remains.
    setSelectedRange({utf16Length(text_), 0});
    setNeedsLayout();
    showInputAccessory();
    // Delegate and handlers come last, so they find the text, selection and bar already set for
    // editing.
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    return true;
}

void TextField::setInputAccessoryView(std::shared_ptr<View> v) {
    if (v == inputAccessoryView_) return;
    // Must run before the member changes, as it removes whichever bar the member points to.
    hideInputAccessory();
    inputAccessoryView_ = std::move(v);
    if (editing_) showInputAccessory();
}

void TextField::showInputAccessory() {
    auto bar = inputAccessoryView_;
    auto shownIn = window();
    if (!bar || !shownIn) return;
    const Rect bounds = shownIn->bounds();
    const float height = bar->frame().height();
    // Spans the window's width at its bottom edge, keeping the bar's own height: 44 points in a
    // window 568 high start at 524.
    bar->setFrame({0, bounds.height() - height, bounds.width(), height});
    shownIn->addSubview(bar);
}

void TextField::hideInputAccessory() {
    if (inputAccessoryView_ && inputAccessoryView_->superview()) inputAccessoryView_->removeFromSuperview();
}

bool TextField::canResignFirstResponder() const {
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didResignFirstResponder() {
    // Makes sure an end of editing is reported only after a beginning.
    if (!editing_) return;
    auto self = sharedView();
    editing_ = false;
    setNeedsLayout();
    hideInputAccessory();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
}

// Only remembers where the press began; it counts as a tap until the finger reaches another
// character position.
bool TextField::beginTracking(Point location) {
    pressAnchor_ = characterIndexAtPoint(location);
    pressSelected_ = false;
    return true;
}

bool TextField::continueTracking(Point location) {
    std::size_t at = characterIndexAtPoint(location);
    if (!pressSelected_ && at == pressAnchor_) return true;
    // The first real drag starts editing, and tracking stops if that is refused.
    if (!isFirstResponder() && !becomeFirstResponder()) return false;
    pressSelected_ = true;
    // The anchor stays fixed while the other end moves either way: from anchor 5, dragging to 2
    // selects {2, 3} and to 8 selects {5, 3}.
    setSelectedRange({std::min(at, pressAnchor_), at > pressAnchor_ ? at - pressAnchor_ : pressAnchor_ - at});
    return true;
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    auto self = sharedView();
    // Read before the flag is cleared, so that a drag's selection is not replaced by a caret
    // below.
    bool selected = pressSelected_;
    pressSelected_ = false;
    Control::touchesEnded(touches, event);
    if (!isEnabled() || touches.empty() || selected) return;
    Point p = touches.front()->locationInView(self);
    if (!pointInside(p)) return;
    // The character under the click in the text as it was shown when clicked.
    std::size_t at = characterIndexAtPoint(p);
    // Starting editing moves the caret to the end, so the tapped position has to be set
    // afterwards; setSelectedRange clamps it if the text was cleared.
    if (becomeFirstResponder()) setSelectedRange({at, 0});
}

}  // namespace platform
