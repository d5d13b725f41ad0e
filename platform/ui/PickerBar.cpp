/*
 * Builds a bar with two buttons whose taps run the owner's callbacks through cancel and done.
 * create attaches the buttons only after the shared pointer exists, since attachButtons takes a
 * weak pointer to the bar.
 */
#include "platform/ui/PickerBar.h"

namespace platform {

namespace {
constexpr float kPickerBarButtonWidth = 60;
}  // namespace

std::shared_ptr<PickerBar> PickerBar::create(float width) {
    auto bar = std::shared_ptr<PickerBar>(new PickerBar({0, 0, width, kHeight}));
    bar->attachButtons();
    return bar;
}

PickerBar::PickerBar(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::rgba(0.96f, 0.96f, 0.97f));
}

void PickerBar::attachButtons() {
    std::weak_ptr<PickerBar> weak = std::static_pointer_cast<PickerBar>(sharedView());
    auto make = [&](const char* title, void (PickerBar::*action)()) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle(title, StateNormal);
        button->setTitleColor(Color::rgba(0, 0.48f, 1), StateNormal);
        // The bar owns the button and the button its handler, so a strong pointer here would keep
        // the bar alive for good.
        button->addHandler(
            weak,
            [weak, action](Control&) {
                if (auto self = weak.lock()) (self.get()->*action)();
            },
            TouchUpInside);
        addSubview(button);
        return button;
    };
    cancel_ = make(kCancelTitle, &PickerBar::cancel);
    done_ = make(kDoneTitle, &PickerBar::done);
    // The wheel in the keyboard's place lies over the screen; closing it is its cancel.
    setShownOver([weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    setNeedsLayout();
}

void PickerBar::cancel() {
    // The callback may drop the bar or replace onCancel_; the extra reference and the copied
    // function stay valid until it returns.
    auto keep = sharedView();
    if (auto f = onCancel_) f();
}

void PickerBar::done() {
    auto keep = sharedView();
    if (auto f = onDone_) f();
}

void PickerBar::layoutSubviews() {
    Rect b = bounds();
    if (cancel_) cancel_->setFrame({b.x() + 4, b.y(), kPickerBarButtonWidth, b.height()});
    // In a bar 320 wide starting at x 0 this button spans 256 to 316.
    if (done_) done_->setFrame({b.maxX() - 4 - kPickerBarButtonWidth, b.y(), kPickerBarButtonWidth, b.height()});
}

}  // namespace platform
