/*
 * Keeps the selected title, the marker under it and the page area in step. Taps and selectTheOne
 * both end in selectPage, which marks the button, moves the marker, scrolls the pages and tells
 * the owner; swipes come in through scrollViewDidScroll, which moves only the marker. The button
 * tags tie a title to its page, so the derived view has to build strip, marker and pages before
 * anything is selected.
 */
#include "core/views/TitledPagesView.h"

#include <algorithm>

#include "platform/ui/Animation.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<Button> TitledPagesView::titleButtonAt(long index) const {
    if (!titleScrollView_ || titles_.empty()) return nullptr;
    // With three titles, index 5 becomes 2 and finds tag 1026; -1 becomes 0.
    index = std::clamp(index, 0L, long(titles_.size()) - 1);
    for (const auto& view : titleScrollView_->subviews()) {
        if (view == selectBtton_ || view->tag() != kFirstTitleTag + index) continue;
        if (auto button = std::dynamic_pointer_cast<Button>(view)) return button;
    }
    return nullptr;
}

void TitledPagesView::markSelected(const std::shared_ptr<Button>& button) {
    for (const auto& view : titleScrollView_->subviews())
        if (auto b = std::dynamic_pointer_cast<Button>(view)) b->setSelected(false);
    button->setSelected(true);
    selectType_ = button->titleForState(StateNormal);
    selectIndex_ = button->tag() - kFirstTitleTag;
}

std::shared_ptr<Button> TitledPagesView::addTitleButton(std::size_t i, const Rect& frame) {
    // Weak pointers, because the view holds the strip, the strip the button and the button this
    // handler: a strong capture would close a cycle.
    std::weak_ptr<TitledPagesView> weakSelf = std::static_pointer_cast<TitledPagesView>(sharedView());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setTag(kFirstTitleTag + long(i));
    button->setBackgroundColor(Color::clear());
    button->setTitle(titles_[i], StateNormal);
    std::weak_ptr<Button> weakButton = button;
    button->addHandler(
        weakSelf,
        [weakSelf, weakButton](Control&) {
            auto self = weakSelf.lock();
            auto b = weakButton.lock();
            if (self && b) self->selectPage(b);
        },
        TouchUpInside);
    titleScrollView_->addSubview(button);
    return button;
}

void TitledPagesView::selectTheOne(long index) {
    auto keep = sharedView();
    // Without titles the owner is still told, after the old selection is cleared.
    if (titles_.empty()) {
        selectIndex_ = 0;
        selectType_.reset();
        tellOwner();
        return;
    }
    if (auto button = titleButtonAt(index)) selectPage(button);
}

void TitledPagesView::selectPage(const std::shared_ptr<Button>& button) {
    if (!button || !titleScrollView_) return;
    auto keep = sharedView();
    // Runs before tellOwner, so the owner reads the new selectType_ and selectIndex_.
    markSelected(button);
    const Rect target = button->frame();
    Animation::animate(markerSeconds(), [&] { selectBtton_->setFrame(target); });
    tableScrollView_->setContentOffset({float(button->tag() - kFirstTitleTag) * pageWidth(), 0});
    tellOwner();
}

void TitledPagesView::scrollViewDidScroll(ScrollView& scrollView) {
    if (&scrollView != tableScrollView_.get() || !selectBtton_ || titles_.empty()) return;
    Rect marker = selectBtton_->frame();
    // With three titles and pages 320 wide, offset 640 puts the marker at 213.3, the third title's
    // place in a strip of equal titles 320 wide.
    marker.origin.x = scrollView.contentOffset().x / float(titles_.size());
    selectBtton_->setFrame(marker);
}

}  // namespace paperlark
