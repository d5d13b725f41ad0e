#pragma once

#include <memory>

#include "core/views/LoadMoreTableFooterDelegate.h"
#include "core/views/PullViewParts.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// The strip under a paged list's last row that fetches the next page: by itself once the user drags
// within 400 points of the end, or when the list is pulled 65 points past its end and let go. It keeps
// its own loading flag until the page reports the load finished.
class LoadMoreTableFooterView : public platform::View {
public:
    using State = pullparts::PullState;
    using enum pullparts::PullState;

    static constexpr const char* kPullingText = "松开即加载更多...";
    static constexpr const char* kNormalText = "上拉可以加载更多...";
    static constexpr float kAutomaticStart = 400;

    static std::shared_ptr<LoadMoreTableFooterView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "LoadMoreTableFooterView"; }

    std::shared_ptr<LoadMoreTableFooterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoadMoreTableFooterDelegate> delegate) { delegate_ = std::move(delegate); }

    using View::setBackgroundColor;
    // Clear background, the text colour with its shadow, and the arrow picture ("blueArrow.png" when
    // none is given); the two colours given are not used.
    void setBackgroundColor(const platform::Color& backgroundColor, const platform::Color& textColor,
                            std::shared_ptr<const platform::Image> arrowImage);

    void pullRefreshScrollViewDidScroll(platform::ScrollView& scrollView);
    void pullRefreshScrollViewDidEndDragging(platform::ScrollView& scrollView);
    void startAnimatingWithScrollView(platform::ScrollView& scrollView);
    void pullRefreshScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView);
    // Content left below the visible area; negative by how far the list is pulled past its end.
    static float scrollViewOffsetFromBottom(const platform::ScrollView& scrollView);
    // The empty height under content shorter than the view.
    static float visibleTableHeightDiffWithBoundsHeight(const platform::ScrollView& scrollView);
    void setState(int state);

    int state() const { return state_; }
    bool isLoading() const { return isLoading_; }

protected:
    explicit LoadMoreTableFooterView(const platform::Rect& frame);

private:
    void build();
    void trigger(platform::ScrollView& scrollView);
    static void setBottomInset(platform::ScrollView& scrollView, float bottom);

    std::weak_ptr<LoadMoreTableFooterDelegate> delegate_;
    int state_ = Normal;
    std::shared_ptr<platform::Label> statusLabel_;
    std::shared_ptr<platform::ImageView> arrowImage_;
    std::shared_ptr<platform::ActivityIndicator> activityView_;
    bool isLoading_ = false;
};

}  // namespace paperlark
