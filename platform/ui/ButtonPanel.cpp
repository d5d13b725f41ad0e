/*
 * Runs the life of a modal panel: buttons are added, showIn() covers the host with it, and a click
 * or a direct dismissal takes it down again. Subclasses hook in through the callbacks and place
 * the contents in layoutPanel(). The visible_ flag guards both ways out, so clicks and dismissals
 * do nothing while the panel is not shown.
 */
#include "platform/ui/ButtonPanel.h"

#include "platform/ui/PresentationHost.h"

namespace platform {

ButtonPanel::ButtonPanel(const std::string& title) : View({}), box_(View::create()), titleLabel_(Label::create()) {
    setBackgroundColor(Color::black().withAlpha(0.4f));
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    box_->setBackgroundColor(Color::white());  // opaque: what lies beneath never shows through its text
    box_->layer()->setCornerRadius(8);
    titleLabel_->setFont(Font::boldSystemFontOfSize(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    box_->addSubview(titleLabel_);
    setTitle(title);
}

void ButtonPanel::setTitle(const std::string& title) {
    title_ = title;
    titleLabel_->setText(title);
    titleLabel_->setHidden(title.empty());
    setNeedsLayout();
}

// A second call does nothing, as the box already has a superview.
void ButtonPanel::attachBox() {
    if (!box_->superview()) addSubview(box_);
}

int ButtonPanel::addButtonWithTitle(const std::string& title) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle(title, StateNormal);
    button->setTitleColor(Color::rgba(0, 0.48f, 1), StateNormal);
    // Buttons are only appended, so this index stays right for the tag and the handler. The panel
    // must already be held by a shared_ptr for sharedView() below, and the closure keeps only a
    // weak pointer to avoid a cycle.
    int index = int(buttons_.size());
    button->setTag(index);
    std::weak_ptr<ButtonPanel> weak = std::static_pointer_cast<ButtonPanel>(sharedView());
    button->addHandler(
        weak,
        [weak, index](Control&) {
            if (auto self = weak.lock()) self->clickButtonAtIndex(index);
        },
        TouchUpInside);
    buttons_.push_back(button);
    box_->addSubview(button);
    setNeedsLayout();
    return index;
}

std::string ButtonPanel::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= int(buttons_.size())) return {};
    return buttons_[std::size_t(index)]->titleForState(StateNormal);
}

bool ButtonPanel::showIn(const std::shared_ptr<View>& host) {
    auto target = host ? host : presentationHost();
    if (!target) return false;
    auto self = sharedView();
    willPresent();
    setFrame(target->bounds());
    target->addSubview(self);
    visible_ = true;
    // Return presses the key button from the first moment: the reader sees which one before pressing.
    markKeyButton();
    // Lays out now, so that didPresent() runs with the frames in place.
    layoutIfNeeded();
    didPresent();
    return true;
}

void ButtonPanel::clickButtonAtIndex(int index) {
    if (!visible_) return;
    auto self = sharedView();
    clicked(index);
    // If clicked() has already dismissed the panel, visible_ is false and this call does nothing.
    dismissWithClickedButtonIndex(index, true);
}

void ButtonPanel::dismissWithClickedButtonIndex(int index, bool) {
    if (!visible_) return;
    // removeFromSuperview() may drop the last owner, and didDismiss() still has to run on this
    // object.
    auto self = sharedView();
    // Cleared before the callbacks, so that a dismissal made from willDismiss() returns at once.
    visible_ = false;
    willDismiss(index);
    removeFromSuperview();
    didDismiss(index);
}

int ButtonPanel::keyButtonIndex() const {
    const int count = numberOfButtons();
    if (count == 0) return -1;
    if (keyIndex_ >= 0 && keyIndex_ < count) return keyIndex_;
    return cancelIndex_ >= 0 && cancelIndex_ < count ? cancelIndex_ : 0;
}

void ButtonPanel::moveKeyButton(int step) {
    const int count = numberOfButtons();
    if (count == 0) return;
    // A C++ remainder keeps the dividend's sign, hence the added count: with 3 buttons, stepping
    // -1 from 0 gives (-1 + 3) % 3 = 2.
    keyIndex_ = ((keyButtonIndex() + step) % count + count) % count;
    markKeyButton();
}

void ButtonPanel::markKeyButton() {
    const int key = keyButtonIndex();
    for (int i = 0; i < numberOfButtons(); ++i)
        buttons_[std::size_t(i)]->setBackgroundColor(i == key ? keyButtonMark() : Color::clear());
}

// Returns the y for the next item, or y unchanged for a hidden or empty label. At y 12 in a width
// of 300, a label 20 high is 276 wide and the next item starts at 40.
float ButtonPanel::stackLabel(const std::shared_ptr<Label>& label, float y, float width) {
    if (label->isHidden() || label->text().empty()) return y;
    Size s = label->sizeThatFits({width - 24, 0});
    label->setFrame({12, y, width - 24, s.height});
    return y + s.height + 8;
}

void ButtonPanel::layoutSubviews() {
    layoutPanel();
}

}  // namespace platform
