#pragma once

#include <memory>
#include <string>

#include "core/views/RemoteImageView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"

namespace paperlark {

// A scroll view that ignores animated offset changes while `preventScrolling` is set (the article
// page's content view), and, as a page of the picture viewer, a zoomable remote picture: fitted to
// the page, pinched between 1 and 3, stepped by double taps (1.5, 2, 2.5, 3, 1); a single tap posts
// "ishidden" after 0.3 s unless a second tap follows.
class MyScrollView : public platform::ScrollView, public platform::ScrollViewDelegate, public RemoteImageViewDelegate {
public:
    static std::shared_ptr<MyScrollView> initWithFrame(const platform::Rect& frame);
    // The article page's content view: no picture, the page as delegate.
    static std::shared_ptr<MyScrollView> contentView(const platform::Rect& frame);
    ~MyScrollView() override;
    std::string className() const override { return "MyScrollView"; }

    void setUrlPath(const std::string& url);
    const std::string& urlPath() const { return urlPath_; }
    const std::shared_ptr<RemoteImageView>& remoteImageView() const { return remoteImageView_; }
    float imageValue() const { return imageValue_; }
    bool preventScrolling() const { return preventScrolling_; }
    void setPreventScrolling(bool on) { preventScrolling_ = on; }

    void changeTheImage();
    void singleTap();
    void doubleTap();

    void setContentOffset(platform::Point offset, bool animated = false) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

    // RemoteImageViewDelegate
    void imageViewLoadedImage(RemoteImageView& view) override;
    void imageViewFailedToLoadImage(RemoteImageView& view, const platform::NetError& error) override;
    // ScrollViewDelegate (the viewer's pages are their own delegate)
    std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override;
    void scrollViewDidEndZooming(platform::ScrollView&, const std::shared_ptr<platform::View>&, float scale) override;

    static constexpr double kSingleTapDelay = platform::kDoubleTapTime;
    // Said on a page whose picture failed for good, instead of a bare black page.
    static constexpr const char* kFailedText = "图片加载失败";

private:
    explicit MyScrollView(const platform::Rect& frame);
    void changeImageView();
    void applyScale(float scale);
    void recentre();
    void showFailure(bool on);

    std::shared_ptr<RemoteImageView> remoteImageView_;
    std::shared_ptr<platform::Label> failedLabel_;
    std::string urlPath_;
    float imageValue_ = 1;
    bool preventScrolling_ = false;
    platform::RunLoop::TaskId singleTapTask_ = 0;
};

}  // namespace paperlark
