#pragma once

#include <memory>
#include <string>

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// "整理收藏夹": the user's favourites in an editing table; deleting a row asks the service to remove
// that favourite through the favourites' store, which takes the answer (the reply's list becomes the
// application's favourites, announced) even when the screen has gone. An accepted deletion asks for the
// list again; a refusal shows the service's reason.
// Logged out, a deletion pushes the log-in screen and the list is not asked for.
class SetFavoriteViewController : public ScreenBase {
public:
    static constexpr float kRowHeight = 40;
    // The editing table grows with the favourites up to this height, then scrolls.
    static constexpr float kMaxTableHeight = 416;

    PAPERLARK_SCREEN(SetFavoriteViewController)
    static std::shared_ptr<SetFavoriteViewController> init(AppContext& context) {
        auto screen = make<SetFavoriteViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    ~SetFavoriteViewController() override;
    // The table's height for a number of favourites.
    static float tableHeightFor(std::size_t favourites);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadData();
    void loadTableView();
    void deleteFavoriteAt(long row);

    const platform::Json& favourites() const { return list_->rows(); }
    const std::shared_ptr<platform::TableView>& tableView() const { return rows_->table(); }

protected:
    explicit SetFavoriteViewController(AppContext& context) : ScreenBase(context) {}

private:
    // The answers of a deletion.
    void deleted(const platform::Json& reply);
    void deleteFailed();

    std::shared_ptr<TableRows> rows_;
    std::shared_ptr<ListBinding> list_;
};

}  // namespace paperlark
