#pragma once

#include <memory>

#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// The wallpapers full screen, one a page, starting at the tapped one; shared or saved from a sheet.
class ScrollAllTitlePicViewController : public ScreenBase,
                                        public platform::ScrollViewDelegate,
                                        public platform::ActionSheetDelegate {
public:
    PAPERLARK_SCREEN(ScrollAllTitlePicViewController)
    static std::shared_ptr<ScrollAllTitlePicViewController> init(AppContext& context);

    void setIndex(int index) { index_ = index; }
    void setImagePath(std::shared_ptr<platform::Json> items) { imagePath_ = std::move(items); }

    void viewDidLoad() override;
    // The pages take the height the view has once it is on screen.
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Wherever the pictures came to rest, however they were moved.
    void scrollViewDidSettle(platform::ScrollView& scrollView) override;
    void hiddenOrshow();
    void shareAction();
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void backAction() override;

    int page() const { return page_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

protected:
    explicit ScrollAllTitlePicViewController(AppContext& context) : ScreenBase(context) {}

private:
    int itemCount() const;
    // The page the scroll view shows now.
    int shownPage() const;
    void savePicture(int shown);
    void sharePicture(int shown);

    int index_ = 0;
    int page_ = 0;
    bool isDele_ = false;
    std::shared_ptr<platform::Json> imagePath_;
    std::shared_ptr<platform::ScrollView> scrollView_;
};

}  // namespace paperlark
