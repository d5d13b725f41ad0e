#pragma once

#include <memory>
#include <string>

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

class LoadMoreTableFooterView;

// Wallpaper addresses and the list the grid keeps for offline use.
namespace Wallpapers {
inline constexpr const char* kListName = "壁纸列表";
inline constexpr const char* kMethod = "GetAdpicPaperSetUpList";
inline constexpr const char* kPlaceholder = "20130903_00.jpg";
// "a.jpg" -> "a.jpg.s.jpg" (the thumbnail).
std::string thumbnailURL(const std::string& picUrl);
// ".l." picture on a 640 x 1136 screen, the plain address elsewhere.
std::string fullURL(const std::string& picUrl);
}  // namespace Wallpapers

// The wallpaper grid: thumbnails three to a row, a page of 21 at a time (a ListSource), kept whole as a
// list for offline use; a refusal or a failure shows that list.
class TitlePicViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(TitlePicViewController)
    static constexpr long kSlotTags[3] = {100024, 100025, 100026};
    static constexpr long kNameTags[3] = {100011, 100012, 100013};
    static constexpr long kPictureTags[3] = {-10002, -10003, -10004};

    static std::shared_ptr<TitlePicViewController> init();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void selectArchiveAction(long number, const std::string& label);
    void backAction() override;

    const platform::Json& picData() const { return list_->rows(); }
    // The pages loaded so far.
    int index() const { return int(list_->source()->nextPage()); }
    const std::shared_ptr<platform::TableView>& tableView() const { return rows_->table(); }
    const std::shared_ptr<LoadMoreTableFooterView>& loadMoreFooterView() const { return list_->footer(); }

protected:
    TitlePicViewController() = default;

private:
    float rowHeight() const;
    // The grid's rows: three slots each.
    long gridRows() const;
    std::shared_ptr<platform::TableViewCell> makeCell(platform::TableView& table);
    void fillCell(platform::TableViewCell& cell, long row);

    std::shared_ptr<SectionRows> rows_;
    std::shared_ptr<ListBinding> list_;
};

// The wallpapers full screen, one a page, starting at the tapped one; shared or saved from a sheet.
class ScrollAllTitlePicViewController : public ScreenBase,
                                        public platform::ScrollViewDelegate,
                                        public platform::ActionSheetDelegate {
public:
    PAPERLARK_SCREEN(ScrollAllTitlePicViewController)
    static std::shared_ptr<ScrollAllTitlePicViewController> init();

    void setIndex(int index) { index_ = index; }
    void setImagePath(std::shared_ptr<platform::Json> items) { imagePath_ = std::move(items); }

    void viewDidLoad() override;
    // The pages take the height the view has once it is on screen.
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void hiddenOrshow();
    void shareAction();
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void backAction() override;

    int page() const { return page_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

protected:
    ScrollAllTitlePicViewController() = default;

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

// One picture full screen with a save button.
class ShowTitlePicViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(ShowTitlePicViewController)
    // The save button's accessibility label.
    static constexpr const char* kSaveLabel = "保存图片";
    static std::shared_ptr<ShowTitlePicViewController> init();
    void setImage(std::shared_ptr<const platform::Image> image) { image_ = std::move(image); }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void saveAction();

protected:
    ShowTitlePicViewController() = default;

private:
    std::shared_ptr<const platform::Image> image_;
    std::shared_ptr<platform::Button> imageView_;
};

}  // namespace paperlark
