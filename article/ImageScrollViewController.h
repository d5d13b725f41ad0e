#pragma once

#include <memory>
#include <string>
#include <vector>

#include "article/MyScrollView.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"

namespace paperlark {

// The full-screen picture viewer: one zoomable page per picture, the position as the title, the
// caption in a bar at the bottom that a single tap hides or shows, and from the share button the
// choice to share the picture or save it to the photo album.
class ImageScrollViewController : public ScreenBase,
                                  public platform::ScrollViewDelegate,
                                  public platform::ActionSheetDelegate {
public:
    static std::shared_ptr<ImageScrollViewController> init(AppContext& context);
    ~ImageScrollViewController() override;
    PAPERLARK_SCREEN(ImageScrollViewController)

    void setNum(int num) { num_ = num; }
    void setImagename(std::vector<std::string> names) { imagename_ = std::move(names); }
    void setImgs(std::vector<std::string> imgs) { imgs_ = std::move(imgs); }
    void setShareContent(std::string text) { shareContent_ = std::move(text); }
    void setShareURL(std::string url) { shareURL_ = std::move(url); }
    const std::vector<std::string>& imgs() const { return imgs_; }
    const std::string& shareContent() const { return shareContent_; }
    const std::string& shareURL() const { return shareURL_; }

    int nowPage() const { return nowPage_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    std::shared_ptr<MyScrollView> pageAt(int index) const;

    void backAction() override;
    void shareAction();
    void hiddenOrshow();
    // The pager settled: the page nearest to its offset.
    void settle();

    // ScrollViewDelegate (the pager)
    // Wherever the pictures came to rest, however they were moved.
    void scrollViewDidSettle(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    // ActionSheetDelegate
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

    static constexpr const char* kAnalyticsPage = "21-查看图片";
    static constexpr const char* kWeChatAppId = "wx7a91e3c05bd2f864";

protected:
    void viewDidLoad() override;
    // A touch the pictures did not take (the caption bar, the space around the pager).
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

    explicit ImageScrollViewController(AppContext& context) : ScreenBase(context) {}

private:
    void showCaption(int page);
    void savePicture();
    void sharePicture();

    int num_ = 0;
    std::vector<std::string> imagename_, imgs_;
    std::string shareContent_, shareURL_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> footView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<const platform::Image> theImage_;
    bool theImageFailed_ = false;  // the page's picture failed: there will be none to save
    int nowPage_ = 0;
    int lastPage_ = 0;
    platform::NotificationCenter::ObserverId hiddenObserver_ = 0;
    platform::RunLoop::TaskId singleTapTask_ = 0;  // a tap on the caption bar waiting out a second one
};

}  // namespace paperlark
