/*
 * Drives the load-more strip from the scroll events its page passes on. A drag near the end, or a
 * release beyond it, goes through trigger(), which asks the delegate for the next page and opens
 * the bottom inset for the loading display. isLoading_ then blocks further requests until the page
 * calls pullRefreshScrollViewDataSourceDidFinishedLoading(), so the page must call it after a
 * failed load too.
 */
#include "core/views/LoadMoreTableFooterView.h"

#include <algorithm>

#include "core/views/PullViewParts.h"
#include "core/views/ViewColors.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Animation.h"

namespace paperlark {

using namespace platform;
using namespace pullparts;

std::shared_ptr<LoadMoreTableFooterView> LoadMoreTableFooterView::initWithFrame(const Rect& frame) {
    auto view = std::shared_ptr<LoadMoreTableFooterView>(new LoadMoreTableFooterView(frame));
    view->build();
    return view;
}

LoadMoreTableFooterView::LoadMoreTableFooterView(const Rect& frame) : View(frame) {}

void LoadMoreTableFooterView::build() {
    setOpaque(false);
    float w = frame().width();
    statusLabel_ = makeStatusLabel({0, 20, w, 20}, Font::boldSystemFontOfSize(13));
    statusLabel_->setShadowOffset({0, 1});
    statusLabel_->setAccessibilityLabel("加载状态");
    addSubview(statusLabel_);
    arrowImage_ = makeArrow({25, 10, 30, 55});
    arrowImage_->setAccessibilityLabel("加载箭头");
    addSubview(arrowImage_);
    activityView_ = makeSpinner({25, 22, 20, 20});
    activityView_->setAccessibilityLabel("加载中");
    addSubview(activityView_);
    // Both calls work on the label, arrow and spinner, so they come after all three are made.
    setState(Normal);
    setBackgroundColor(Color::clear(), Color::clear(), nullptr);
}

void LoadMoreTableFooterView::setBackgroundColor(const Color&, const Color&, std::shared_ptr<const Image> arrowImage) {
    View::setBackgroundColor(Color::clear());
    Color text = viewcolors::text();
    statusLabel_->setTextColor(text);
    // The shadow is the text colour at a tenth of its opacity. The label takes its colour first,
    // since the same variable is changed here.
    text.a = 0.1f;
    statusLabel_->setShadowColor(text);
    arrowImage_->setImage(arrowImage ? std::move(arrowImage) : ViewEnvironment::imageNamed(kArrowPicture));
}

// With content 1000 high in a view 400 high, an offset of 500 gives 100 left and an offset of 665
// gives -65. Content shorter than the view counts as wholly visible, so at rest it gives 0 and not
// a negative number.
float LoadMoreTableFooterView::scrollViewOffsetFromBottom(const ScrollView& scrollView) {
    float contentHeight = scrollView.contentSize().height;
    float visible = std::min(scrollView.bounds().height(), contentHeight);
    return contentHeight - (scrollView.contentOffset().y + visible);
}

float LoadMoreTableFooterView::visibleTableHeightDiffWithBoundsHeight(const ScrollView& scrollView) {
    float boundsHeight = scrollView.bounds().height();
    return boundsHeight - std::min(boundsHeight, scrollView.contentSize().height);
}

void LoadMoreTableFooterView::setBottomInset(ScrollView& scrollView, float bottom) {
    // Starts from the present inset so that the other three sides keep their values.
    EdgeInsets inset = scrollView.contentInset();
    inset.bottom = bottom;
    scrollView.setContentInset(inset);
}

void LoadMoreTableFooterView::trigger(ScrollView& scrollView) {
    if (auto d = delegate()) d->loadMoreTableFooterDidTriggerLoadMore(*this);
    startAnimatingWithScrollView(scrollView);
}

void LoadMoreTableFooterView::pullRefreshScrollViewDidScroll(ScrollView& scrollView) {
    auto keep = sharedView();
    float x = scrollViewOffsetFromBottom(scrollView);
    if (state_ == Loading) {
        // While loading, the inset follows the pull: 0 until the list is past its end, then as far
        // as it is pulled, up to kLoadingInset.
        float v = std::min(std::max(-x, 0.f), kLoadingInset);
        setBottomInset(scrollView, v == 0 ? 0 : v + visibleTableHeightDiffWithBoundsHeight(scrollView));
        return;
    }
    // Outside a load, movement without a finger on the list, such as coasting, starts nothing.
    if (!scrollView.isDragging()) return;
    if (state_ == Pulling && x > -kPullThreshold && x < 0 && !isLoading_) {
        setState(Normal);
    } else if (state_ == Normal && x < kAutomaticStart && !isLoading_) {
        setState(Pulling);
        trigger(scrollView);
    }
    if (scrollView.contentInset().bottom != 0) setBottomInset(scrollView, 0);
}

void LoadMoreTableFooterView::pullRefreshScrollViewDidEndDragging(ScrollView& scrollView) {
    auto keep = sharedView();
    // The second way in, on letting go beyond the end. If the drag has already started a load,
    // isLoading_ is set and no second request goes out.
    if (scrollViewOffsetFromBottom(scrollView) <= -kPullThreshold && !isLoading_) trigger(scrollView);
}

void LoadMoreTableFooterView::startAnimatingWithScrollView(ScrollView& scrollView) {
    auto keep = sharedView();
    isLoading_ = true;
    setState(Loading);
    // The inset counts from the end of the content, so the empty height below short content is
    // added: 300 of content in a view of 400 gives 100 + kLoadingInset.
    float bottom = visibleTableHeightDiffWithBoundsHeight(scrollView) + kLoadingInset;
    Animation::animate(kIntoLoadingDuration, [&] { setBottomInset(scrollView, bottom); });
}

void LoadMoreTableFooterView::pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
    auto keep = sharedView();
    isLoading_ = false;
    Animation::animate(kBackDuration, [&] { setBottomInset(scrollView, 0); });
    setState(Normal);
}

void LoadMoreTableFooterView::setState(int state) {
    auto keep = sharedView();
    // showPullState() is given the old state_ beside the new one, so state_ changes afterwards,
    // and to the state it returns, which need not be the one asked for.
    int shown =
        showPullState({statusLabel_, arrowImage_, activityView_}, state, state_, kPullingText, kNormalText, false);
    state_ = shown;
}

}  // namespace paperlark
