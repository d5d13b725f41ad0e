/*
 * Drives a pull-to-refresh header from the scroll callbacks its page forwards. Dragging switches
 * between Normal and Pulling, a release past the threshold tells the delegate and enters Loading,
 * and the page's report of a finished load brings back Normal. Loading holds the list open with a
 * top inset, which the finish removes. The delegate is held weakly and asked afresh whether a load
 * runs; without one, nothing counts as loading. Public entry points that may call out keep the
 * view alive until they return.
 */
#include "core/views/PullRefreshTableHeaderView.h"

#include <algorithm>

#include "core/views/PullViewParts.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"

namespace paperlark {

using namespace platform;
using namespace pullparts;

std::shared_ptr<PullRefreshTableHeaderView> PullRefreshTableHeaderView::initWithFrame(const Rect& frame) {
    auto view = std::shared_ptr<PullRefreshTableHeaderView>(new PullRefreshTableHeaderView(frame));
    view->build();
    return view;
}

PullRefreshTableHeaderView::PullRefreshTableHeaderView(const Rect& frame) : View(frame) {}

void PullRefreshTableHeaderView::build() {
    setAutoresizingMask(FlexibleWidth);
    setOpaque(false);
    float w = frame().width(), h = frame().height();

    // Everything is placed up from the bottom edge, the part that a pull uncovers first. With a
    // height of 400, the date line starts at y = 370, the status line at 352 and the arrow at 335.
    lastUpdatedLabel_ = makeStatusLabel({0, h - 30, w, 20}, Font::systemFontOfSize(12));
    lastUpdatedLabel_->setAccessibilityLabel("上次更新");
    addSubview(lastUpdatedLabel_);
    statusLabel_ = makeStatusLabel({0, h - 48, w, 20}, Font::boldSystemFontOfSize(13));
    statusLabel_->setAccessibilityLabel("刷新状态");
    addSubview(statusLabel_);
    arrowImage_ = makeArrow({25, h - 65, 30, 55});
    arrowImage_->setAccessibilityLabel("刷新箭头");
    addSubview(arrowImage_);
    activityView_ = makeSpinner({25, h - 38, 20, 20});
    activityView_->setAccessibilityLabel("刷新中");
    addSubview(activityView_);

    // Needs all four parts in place, as it writes to each. No delegate is set yet, so the date
    // line starts out empty.
    setState(Normal);
    clearBackground();
}

void PullRefreshTableHeaderView::clearBackground() {
    setBackgroundColor(Color::clear());
}

bool PullRefreshTableHeaderView::delegateIsLoading() {
    auto d = delegate();
    return d && d->pullRefreshTableHeaderDataSourceIsLoading(*this);
}

void PullRefreshTableHeaderView::refreshLastUpdatedDate() {
    auto d = delegate();
    auto date = d ? d->pullRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!date) {
        lastUpdatedLabel_->setText({});
        return;
    }
    // The 24-hour clock: a 12-hour time without a marker reads 22:48 as 10:48.
    static const DateFormat format("HH:mm:ss");
    std::string text = "上次更新时间：" + format.stringFromDate(*date);
    lastUpdatedLabel_->setText(text);
    auto& defaults = UserDefaults::standard();
    // Stores the finished line as shown, prefix included, not the time itself. Without a date the
    // earlier stored line is left as it was.
    defaults.set(kLastRefreshKey, text);
}

void PullRefreshTableHeaderView::setState(int state) {
    auto keep = sharedView();
    // The old state goes in as the previous one, so state_ may change only afterwards; the arrow's
    // turn back depends on it. What is stored is the state actually shown, so an unknown value
    // ends up as Normal.
    int shown =
        showPullState({statusLabel_, arrowImage_, activityView_}, state, state_, kPullingText, kNormalText, true);
    if (shown == Normal) refreshLastUpdatedDate();
    state_ = shown;
}

void PullRefreshTableHeaderView::pullRefreshScrollViewDidScroll(ScrollView& scrollView) {
    auto keep = sharedView();
    if (scrollView.isDragging()) dragSeen_ = true;
    float y = scrollView.contentOffset().y;
    if (state_ == Loading) {
        // The inset follows the list between 0 and 60: an offset of -80 gives 60, -30 gives 30 and
        // 10 gives 0. The header thus stays open at rest but leaves no gap once the rows are
        // scrolled up.
        float top = std::min(std::max(-y, 0.f), kLoadingInset);
        scrollView.setContentInset({top, 0, 0, 0});
    } else if (scrollView.isDragging()) {
        bool loading = delegateIsLoading();
        // Both comparisons are strict, so an offset of exactly -65 changes nothing here, though
        // letting go there does refresh.
        if (state_ == Pulling && y > -kPullThreshold && y < 0 && !loading)
            setState(Normal);
        else if (state_ == Normal && y < -kPullThreshold && !loading)
            setState(Pulling);
        if (scrollView.contentInset().top != 0) scrollView.setContentInset({});
    }
    clearBackground();
}

void PullRefreshTableHeaderView::pullRefreshScrollViewDidEndDragging(ScrollView& scrollView) {
    auto keep = sharedView();
    // Only a release of a drag counts, once: a list laid out again and again (or moving back after its
    // load) reports ends of dragging that no finger made.
    const bool released = dragSeen_ && !scrollView.isDragging();
    // Used up even when the release falls short of the threshold, so a later report needs a new
    // drag.
    if (released) dragSeen_ = false;
    bool loading = delegateIsLoading();
    // Only where the finger let go counts, so a fast fling past the threshold refreshes too.
    if (released && scrollView.contentOffset().y <= -kPullThreshold && !loading) {
        if (auto d = delegate()) d->pullRefreshTableHeaderDidTriggerRefresh(*this);
        setState(Loading);
        // The list would otherwise spring back to the top and hide the header during the load.
        Animation::animate(kIntoLoadingDuration, [&] { scrollView.setContentInset({kLoadingInset, 0, 0, 0}); });
    }
    clearBackground();
}

void PullRefreshTableHeaderView::pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
    auto keep = sharedView();
    Animation::animate(kBackDuration, [&] {
        scrollView.setContentInset({});
        scrollView.setContentOffset({0, 0}, true);
    });
    setState(Normal);
    clearBackground();
}

void PullRefreshTableHeaderView::startAnimatingWithScrollView(ScrollView& scrollView) {
    auto keep = sharedView();
    setState(Loading);
    EdgeInsets inset = scrollView.contentInset();
    inset.top = kLoadingInset;
    Animation::animate(kIntoLoadingDuration, [&] { scrollView.setContentInset(inset); });
    Point offset = scrollView.contentOffset();
    // Only a list at its top is moved to uncover the header; a reader further down, say at y =
    // 300, keeps their place.
    if (offset.y <= 0) scrollView.setContentOffset({offset.x, -kPullThreshold}, true);
    refreshLastUpdatedDate();
}

void PullRefreshTableHeaderView::pullRefreshScrollViewWillBeginScroll(ScrollView&) {
    // Left alone during a load, since Normal would stop the spinner and bring back the arrow.
    if (!delegateIsLoading()) setState(Normal);
}

void PullRefreshTableHeaderView::pullOnlyFinishedLoading(ScrollView&) {
    // Resets the header alone; the list's inset and offset stay as they are, unlike after the full
    // finish above.
    setState(Normal);
}

}  // namespace paperlark
