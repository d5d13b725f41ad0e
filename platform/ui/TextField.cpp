#include "platform/ui/TextField.h"

namespace platform {

std::shared_ptr<TextField> TextField::create(const Rect& frame) {
    return std::shared_ptr<TextField>(new TextField(frame));
}

TextField::TextField(const Rect& frame) : Control(frame) {
    setOpaque(false);
    setContentVerticalAlignment(ContentVerticalAlignment::Top);
}

std::string TextField::dumpText() const {
    if (text_.empty()) return placeholder_;
    if (!secure_) return text_;
    std::string dots;
    for (std::size_t i = 0, n = utf16Length(text_); i < n; ++i) dots += "\xE2\x80\xA2";
    return dots;
}

std::string TextField::dumpState() const {
    std::string s = Control::dumpState();
    if (editing_) s += s.empty() ? "editing" : ",editing";
    return s;
}

void TextField::setText(const std::string& text) {
    text_ = text;
    setNeedsDisplay();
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
        leftView_->setHidden(!shows(leftViewMode_, editing_));
    }
    if (rightView_) {
        Size s = rightView_->frame().size;
        rightView_->setFrame({b.width() - s.width, (b.height() - s.height) / 2, s.width, s.height});
        rightView_->setHidden(!shows(rightViewMode_, editing_));
    }
}

bool TextField::replaceRange(TextRange range, const std::string& replacement) {
    if (!isEnabled()) return false;
    auto self = sharedView();
    std::size_t length = utf16Length(text_);
    if (range.location > length) range.location = length;
    if (range.length > length - range.location) range.length = length - range.location;
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    text_ = replaceUtf16Range(text_, range, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (text == "\n") {
        pressReturn();
        return true;
    }
    return replaceRange({utf16Length(text_), 0}, text);
}

bool TextField::deleteBackward() {
    std::size_t length = utf16Length(text_);
    if (length == 0) return false;
    // One character back: two units for a character outside the basic plane.
    std::size_t start = text_.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
    std::size_t units = utf16Length(text_.substr(start));
    return replaceRange({length - units, units}, "");
}

void TextField::pressReturn() {
    auto self = sharedView();
    auto d = delegate();
    bool ok = !d || d->textFieldShouldReturn(*this);
    if (ok) sendActionsForControlEvents(EditingDidEndOnExit);
}

void TextField::clearText() {
    auto d = delegate();
    if (d && !d->textFieldShouldClear(*this)) return;
    text_.clear();
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    auto self = sharedView();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    if (clearsOnBeginEditing_) text_.clear();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    return true;
}

bool TextField::canResignFirstResponder() const {
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didResignFirstResponder() {
    if (!editing_) return;
    auto self = sharedView();
    editing_ = false;
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (isEnabled() && !touches.empty() && pointInside(touches.front()->locationInView(sharedView())))
        becomeFirstResponder();
}

}  // namespace platform
