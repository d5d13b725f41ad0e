/*
 * Builds the header's fixed parts and turns the owner's drag callbacks into a hint text, an arrow
 * direction and a refresh call. A drag must be announced by the begin callback before scroll
 * offsets have an effect; the end callback closes it and decides on the refresh from the offset at
 * that moment. Offsets are negative while the list is pulled below its top.
 */
#include "article/RefreshView.h"

#include "core/views/PullViewParts.h"
#include "platform/ui/Animation.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr float kHalfTurn = 3.14f;
constexpr double kDefaultAnimation = 0.2;

}  // namespace

RefreshView::RefreshView() : View({0, -kHeight, kWidth, kHeight}) {}

std::shared_ptr<RefreshView> RefreshView::create() {
    // The constructor is protected, so make_shared needs this local derived type. The view must be
    // owned by a shared_ptr, since setupWithOwner calls shared_from_this.
    struct Made : RefreshView {};
    auto view = std::make_shared<Made>();
    view->build();
    return view;
}

void RefreshView::build() {
    setBackgroundColor(Color::clear());
    refreshStatusLabel_ = pullparts::makeStatusLabel({60, 12, 200, 20}, Font::boldSystemFontOfSize(13));
    refreshStatusLabel_->setAutoresizingMask(0);
    refreshStatusLabel_->setAccessibilityLabel("刷新状态");
    refreshStatusLabel_->setText(kPullText);
    addSubview(refreshStatusLabel_);
    refreshLastUpdatedTimeLabel_ = pullparts::makeStatusLabel({60, 32, 200, 18}, Font::systemFontOfSize(12));
    refreshLastUpdatedTimeLabel_->setAutoresizingMask(0);
    refreshLastUpdatedTimeLabel_->setAccessibilityLabel("上次更新");
    refreshLastUpdatedTimeLabel_->setText(kSecondLine);
    addSubview(refreshLastUpdatedTimeLabel_);
    refreshArrowImageView_ = pullparts::makeArrow({25, 5, 30, 50});
    refreshArrowImageView_->setAccessibilityLabel("刷新箭头");
    addSubview(refreshArrowImageView_);
    refreshIndicator_ = pullparts::makeSpinner({30, 20, 20, 20});
    refreshIndicator_->setAccessibilityLabel("刷新中");
    addSubview(refreshIndicator_);
}

void RefreshView::setupWithOwner(const std::shared_ptr<ScrollView>& owner,
                                 std::weak_ptr<RefreshViewDelegate> delegate) {
    owner_ = owner;
    delegate_ = std::move(delegate);
    // Without an owner the header stays unattached, but the delegate is still stored.
    if (owner) owner->insertSubview(std::static_pointer_cast<View>(shared_from_this()), 0);
    // As wide as the phone it was laid out for, whatever the screen.
    setFrame({0, -kHeight, kWidth, kHeight});
    refreshIndicator_->stopAnimating();
}

void RefreshView::scrollViewWillBeginDragging(ScrollView&) {
    isDragging_ = true;
}

void RefreshView::scrollViewDidScroll(ScrollView& scrollView) {
    // Scrolling outside a drag, such as the list settling after release, leaves the text and arrow
    // as they are.
    if (!isDragging_) return;
    const float y = scrollView.contentOffset().y;
    if (y >= 0) return;
    // With a height of 60, an offset of -61 shows the release text and the turned arrow, while -30
    // shows the pull text and the arrow upright. Both are recomputed on each callback, so pulling
    // back up reverses the hint before the user lets go.
    const bool release = y < -kHeight;
    auto label = refreshStatusLabel_;
    auto arrow = refreshArrowImageView_;
    Animation::animate(kDefaultAnimation, [&] {
        label->setText(release ? kReleaseText : kPullText);
        arrow->setTransform(release ? AffineTransform::makeRotation(kHalfTurn) : AffineTransform::identity());
    });
}

void RefreshView::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    // Cleared before the distance check, so a pull that was too short also ends the drag.
    isDragging_ = false;
    // An offset of -60 or lower goes on to the delegate; -59 stops here.
    if (scrollView.contentOffset().y > -kHeight) return;
    auto delegate = delegate_.lock();
    auto owner = owner_.lock();
    // The owner is the scroll view the header was set up with; the one passed in stands in for it.
    if (delegate) delegate->refreshViewDidCallBackWithScrollView(owner ? *owner : scrollView);
}

}  // namespace paperlark
