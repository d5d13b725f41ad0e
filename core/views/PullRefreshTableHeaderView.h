#pragma once

#include <memory>

#include "core/views/PullRefreshTableHeaderDelegate.h"
#include "core/views/PullViewParts.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// The strip above a list's first row that the user pulls down to reload the list. The page places it
// at y = -(table height) inside the table, forwards its scroll callbacks and reports finished loads.
// A refresh starts only when the reader lets go of a pull: an end of dragging reported while the
// finger is still down, or without a drag since the last release (a list that reports its scrolling
// from its layout passes, an animation, a load that ended), starts nothing.
class PullRefreshTableHeaderView : public platform::View {
public:
    using State = pullparts::PullState;
    using enum pullparts::PullState;

    static constexpr const char* kLastRefreshKey = "PullRefreshTableView_LastRefresh";
    static constexpr const char* kPullingText = "松开即刷新...";
    static constexpr const char* kNormalText = "下拉可以刷新...";

    static std::shared_ptr<PullRefreshTableHeaderView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "PullRefreshTableHeaderView"; }

    std::shared_ptr<PullRefreshTableHeaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PullRefreshTableHeaderDelegate> delegate) { delegate_ = std::move(delegate); }

    void pullRefreshScrollViewDidScroll(platform::ScrollView& scrollView);
    void pullRefreshScrollViewDidEndDragging(platform::ScrollView& scrollView);
    void pullRefreshScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView);
    // Enters loading and shows the header, for a load the page started itself.
    void startAnimatingWithScrollView(platform::ScrollView& scrollView);
    void pullRefreshScrollViewWillBeginScroll(platform::ScrollView& scrollView);
    void pullOnlyFinishedLoading(platform::ScrollView& scrollView);
    void refreshLastUpdatedDate();
    void setState(int state);

    int state() const { return state_; }

protected:
    explicit PullRefreshTableHeaderView(const platform::Rect& frame);

private:
    void build();
    bool delegateIsLoading();
    void clearBackground();

    std::weak_ptr<PullRefreshTableHeaderDelegate> delegate_;
    int state_ = Normal;
    // A scroll event saw the reader drag the list, and the drag has not been let go yet: only its
    // release may start a refresh.
    bool dragSeen_ = false;
    std::shared_ptr<platform::Label> lastUpdatedLabel_;
    std::shared_ptr<platform::Label> statusLabel_;
    std::shared_ptr<platform::ImageView> arrowImage_;
    std::shared_ptr<platform::ActivityIndicator> activityView_;
};

}  // namespace paperlark
