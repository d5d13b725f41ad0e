/*
 * Keeps a text view's string, selection and editing flag in step and reports changes to a weakly
 * held delegate. The selection counts UTF-16 units while text_ holds UTF-8 bytes, so cutting or
 * replacing text converts the offsets on the way. A tap first takes the first-responder role,
 * which starts editing, and then places the caret. The recognisers made in create feed the
 * selection code, and the edit-menu actions work on that same selection.
 */
#include "platform/ui/TextView.h"

#include <atomic>

#include <algorithm>

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Touch.h"

namespace platform {

std::shared_ptr<TextView> TextView::create(const Rect& frame) {
    // The recognisers need a shared pointer to the view, so they are attached after construction.
    // Their handlers hold the view weakly, because the view owns the recognisers and a strong
    // capture would keep both alive for good.
    auto view = std::shared_ptr<TextView>(new TextView(frame));
    std::weak_ptr<TextView> weak = view;
    auto press = LongPressGestureRecognizer::create(view, [weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) self->pressedLong(r.state(), r.locationInView(self));
    });
    view->addGestureRecognizer(press);
    // With the desktop's mouse a drag that starts on the text selects it, from where it was pressed
    // to where the pointer is; it wins over a swipe of a view around the text.
    auto drag = PanGestureRecognizer::create(view, [weak](GestureRecognizer& r) {
        auto self = weak.lock();
        auto pan = dynamic_cast<PanGestureRecognizer*>(&r);
        if (!self || !pan) return;
        const Point at = r.locationInView(self);
        const Point moved = pan->translationInView(self);
        // Taking the translation away from the current point gives back the press: at x 50 after
        // moving 12, the drag started at 38.
        self->draggedOver(r.state(), {at.x - moved.x, at.y - moved.y}, at);
    });
    view->addGestureRecognizer(drag);
    return view;
}

void TextView::setText(const std::string& text) {
    text_ = text;
    // The caret goes behind the last character. The selection is written directly, so the delegate
    // hears nothing of it.
    selection_ = {utf16Length(text_), 0};
    setNeedsDisplay();
}

void TextView::setAttributedText(const std::string& text, const TextAttributes& attributes) {
    attributes_ = attributes;
    setText(text);
}

void TextView::setEditable(bool on) {
    editable_ = on;
    // Resigning reaches didResignFirstResponder, which clears editing_ and tells the delegate.
    if (!on && editing_) resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range) {
    std::size_t length = utf16Length(text_);
    // The location is clamped first, so the subtraction below can't wrap around. With 10 units,
    // {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    // An unchanged range ends here, so a delegate that sets the same range again from its callback
    // doesn't loop.
    if (range == selection_) return;
    selection_ = range;
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

std::string TextView::selectedText() const {
    std::size_t start = utf8OffsetOfUtf16(text_, selection_.location);
    std::size_t end = utf8OffsetOfUtf16(text_, selection_.location + selection_.length);
    return text_.substr(start, end - start);
}

bool TextView::insertText(const std::string& text) {
    if (!editable_) return false;
    // Holds the view while the delegate runs, as a callback may drop the last other reference.
    auto self = sharedView();
    // The delegate is asked before anything changes; a refusal leaves text and selection as they
    // were.
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, selection_, text)) return false;
    text_ = replaceUtf16Range(text_, selection_, text);
    // The caret lands after the new text: replacing {3, 2} with "abc" gives {6, 0}.
    selection_ = {selection_.location + utf16Length(text), 0};
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidChange(*this);
    return true;
}

std::vector<TextLine> TextView::layoutLines(float width) const {
    return TextMetrics::lines(text_, attributes_.font, width - inset_.left - inset_.right, LineBreakMode::WordWrap);
}

Size TextView::sizeThatFits(Size size) const {
    float width = size.width > 0 ? size.width : bounds().width();
    auto lines = layoutLines(width);
    // Empty text still takes one line, and spacing counts only between lines. Three lines of
    // height 15 with spacing 4 and insets of 8 above and below need 45 + 8 + 16 = 69.
    float n = float(std::max<std::size_t>(lines.size(), 1));
    float height = n * attributes_.font.lineHeight() + (n - 1) * attributes_.lineSpacing + inset_.top + inset_.bottom;
    return {width, height};
}

bool TextView::becomeFirstResponder() {
    // Returning early keeps the delegate from being asked a second time while the view already has
    // the role.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    auto self = sharedView();
    if (editable_)
        if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    // The current holder may refuse to resign, so editing_ is set only after this succeeds.
    if (!View::becomeFirstResponder()) return false;
    if (editable_) {
        editing_ = true;
        if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    }
    return true;
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    auto self = sharedView();
    View::touchesEnded(touches, event);
    if (!editable_ || touches.empty() || touches.front()->tapCount != 1) return;
    const Point p = touches.front()->locationInView(self);
    if (!pointInside(p)) return;
    const std::size_t at = characterIndexAtPoint(p);
    // The old selection stays when the role is refused.
    if (becomeFirstResponder()) setSelectedRange({at, 0});
}

void TextView::didResignFirstResponder() {
    // A read-only view can be first responder for copying without ever editing, and then no end of
    // editing is reported.
    if (!editing_) return;
    editing_ = false;
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
}

bool TextView::respondsToAction(const std::string& action) const {
    return action == "copy:" || action == "selectAll:" || View::respondsToAction(action);
}

namespace {
std::atomic<bool> gOnlyCopy{false};
}  // namespace

void TextView::setOnlyCopyInEditMenu(bool on) {
    gOnlyCopy = on;
}
bool TextView::onlyCopyInEditMenu() {
    return gOnlyCopy;
}

bool TextView::canPerformAction(const std::string& action, const std::shared_ptr<Responder>& sender) const {
    if (action == "copy:") return selectable_ && selection_.length > 0;
    // Stands after the copy test, so copying stays available while the rule is on.
    if (gOnlyCopy) return false;
    // Select all is no longer offered once the whole text is selected.
    if (action == "selectAll:") return selectable_ && !text_.empty() && selection_.length < utf16Length(text_);
    return View::canPerformAction(action, sender);
}

void TextView::performAction(const std::string& action, const std::shared_ptr<Responder>& sender) {
    if (action == "copy:")
        Pasteboard::generalPasteboard().setString(selectedText());
    else if (action == "selectAll:")
        setSelectedRange({0, utf16Length(text_)});
    else
        View::performAction(action, sender);
}

}  // namespace platform
