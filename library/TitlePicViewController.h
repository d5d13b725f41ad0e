#pragma once

#include <memory>
#include <string>

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "library/Wallpapers.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

class LoadMoreTableFooterView;

// The wallpaper grid: thumbnails three to a row, a page of 21 at a time (a ListSource), kept whole as a
// list for offline use; a refusal or a failure shows that list. A tap on a thumbnail opens the pager
// (ScrollAllTitlePicViewController) at that picture.
class TitlePicViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(TitlePicViewController)
    static constexpr long kSlotTags[3] = {100024, 100025, 100026};
    static constexpr long kNameTags[3] = {100011, 100012, 100013};
    static constexpr long kPictureTags[3] = {-10002, -10003, -10004};

    static std::shared_ptr<TitlePicViewController> init(AppContext& context);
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
    explicit TitlePicViewController(AppContext& context) : ScreenBase(context) {}

private:
    float rowHeight() const;
    // The grid's rows: three slots each.
    long gridRows() const;
    std::shared_ptr<platform::TableViewCell> makeCell(platform::TableView& table);
    void fillCell(platform::TableViewCell& cell, long row);

    std::shared_ptr<SectionRows> rows_;
    std::shared_ptr<ListBinding> list_;
};

}  // namespace paperlark
