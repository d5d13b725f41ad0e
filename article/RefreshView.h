#pragma once

#include <memory>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

class RefreshViewDelegate {
public:
    virtual ~RefreshViewDelegate() = default;
    // The user let go after pulling the owner far enough down: reload.
    virtual void refreshViewDidCallBackWithScrollView(platform::ScrollView& owner) = 0;
};

// The pull-down header of the comment list: a 320 by 60 strip just above the owner's content that
// says whether letting go will refresh, and asks its delegate to refresh when the user lets go far
// enough down. It makes no request and does not hold the list open. The owner's delegate forwards
// its scroll callbacks of the same names.
class RefreshView : public platform::View {
public:
    static constexpr float kHeight = 60;
    static constexpr float kWidth = 320;
    static constexpr const char* kPullText = "下拉可以刷新...";
    static constexpr const char* kReleaseText = "松开即刷新...";
    static constexpr const char* kSecondLine = "刷新后显示最新评论";

    static std::shared_ptr<RefreshView> create();
    std::string className() const override { return "RefreshView"; }

    // Goes into owner as its lowest subview, just above its content.
    void setupWithOwner(const std::shared_ptr<platform::ScrollView>& owner,
                        std::weak_ptr<RefreshViewDelegate> delegate);

    void scrollViewWillBeginDragging(platform::ScrollView& scrollView);
    void scrollViewDidScroll(platform::ScrollView& scrollView);
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate);

    std::shared_ptr<platform::ScrollView> owner() const { return owner_.lock(); }
    std::shared_ptr<RefreshViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RefreshViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isDragging() const { return isDragging_; }

protected:
    RefreshView();

private:
    void build();

    std::weak_ptr<platform::ScrollView> owner_;
    std::weak_ptr<RefreshViewDelegate> delegate_;
    bool isDragging_ = false;
    std::shared_ptr<platform::Label> refreshStatusLabel_;
    std::shared_ptr<platform::ImageView> refreshArrowImageView_;
    std::shared_ptr<platform::Label> refreshLastUpdatedTimeLabel_;
    std::shared_ptr<platform::ActivityIndicator> refreshIndicator_;
};

}  // namespace paperlark
