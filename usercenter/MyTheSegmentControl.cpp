/*
 * Builds a two-button switch and keeps exactly one half selected after a tap. The factory only
 * stores pictures and the starting half; the buttons are made once, on the first layout or by
 * setTitles, whichever comes first. A tap then updates the buttons and reports to the weakly held
 * delegate.
 */
#include "usercenter/MyTheSegmentControl.h"

#include "core/views/ViewEnvironment.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<MyTheSegmentControl> MyTheSegmentControl::initWithFrame(
    const Rect& frame, std::weak_ptr<MyTheSegmentControlDelegate> delegate, const std::string& firImage,
    const std::string& firSelImage, const std::string& secImage, const std::string& secSelImage, bool isSelectEmail) {
    auto control = std::shared_ptr<MyTheSegmentControl>(new MyTheSegmentControl(frame));
    control->setBackgroundColor(Color::clear());
    control->setOpaque(false);
    control->delegate_ = std::move(delegate);
    // Pictures lie in pairs, normal then selected, so build finds those of half i at 2 * i and 2 *
    // i + 1.
    control->pictures_[0] = firImage;
    control->pictures_[1] = firSelImage;
    control->pictures_[2] = secImage;
    control->pictures_[3] = secSelImage;
    control->secondSelected_ = isSelectEmail;
    return control;
}

void MyTheSegmentControl::layoutSubviews() {
    // Layout can run repeatedly; without this check each pass would add another pair of buttons.
    if (buttons_.empty()) build();
}

void MyTheSegmentControl::build() {
    const float half = bounds().width() / 2;
    const float height = bounds().height();
    // The control owns its buttons, so their actions get a weak pointer to avoid an ownership
    // cycle.
    std::weak_ptr<MyTheSegmentControl> weakSelf = std::static_pointer_cast<MyTheSegmentControl>(sharedView());
    for (int i = 0; i < 2; ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({half * float(i), 0, half, height});
        button->setTag(i);
        button->setBackgroundColor(Color::clear());
        button->setBackgroundImage(ViewEnvironment::imageNamed(pictures_[2 * i]), StateNormal);
        button->setBackgroundImage(ViewEnvironment::imageNamed(pictures_[2 * i + 1]), StateSelected);
        button->setSelected(secondSelected_ ? i == 1 : i == 0);
        button->addAction(weakSelf, &MyTheSegmentControl::selectedSegment);
        addSubview(button);
        buttons_.push_back(button);
    }
}

void MyTheSegmentControl::setTitles(const std::string& first, const std::string& second) {
    // The buttons must exist before they can be captioned; otherwise the loop would have nothing
    // to run over.
    layoutSubviews();
    for (const auto& half : buttons_) {
        half->setTitle(half->tag() == 0 ? first : second, StateNormal);
        half->setTitleColor(Color::fromHex("#555555"), StateNormal);
        half->setTitleColor(Color::white(), StateSelected);
        half->setTitleFont(Font::systemFontOfSize(15));
    }
}

void MyTheSegmentControl::selectedSegment(Button& sender) {
    selectedIndex_ = sender.tag();
    for (const auto& button : buttons_) button->setSelected(button->tag() == selectedIndex_);
    // The report comes last, so a delegate asking for selectedIndex already gets the new half.
    if (auto delegate = delegate_.lock()) delegate->selectedSegmentAtIndex(selectedIndex_);
}

}  // namespace paperlark
