#pragma once

#include <memory>
#include <string>

#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// "整理收藏夹": the user's favourites in an editing table; deleting a row asks the service to remove
// that favourite. An accepted deletion makes the reply's list the application's favourites, asks for
// the list again and posts "favoriteFinish"; a refusal shows the service's reason and changes nothing.
// Logged out, a deletion pushes the log-in screen and the list is not asked for.
class SetFavoriteViewController : public ScreenBase,
                                  public platform::TableViewDelegate,
                                  public platform::TableViewDataSource {
public:
    static constexpr float kRowHeight = 40;
    // The editing table grows with the favourites up to this height, then scrolls.
    static constexpr float kMaxTableHeight = 416;

    PAPERLARK_SCREEN(SetFavoriteViewController)
    static std::shared_ptr<SetFavoriteViewController> init() {
        auto screen = make<SetFavoriteViewController>();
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

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void tableViewCommitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                                     const platform::IndexPath& path) override;
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView&,
                                                                           const platform::IndexPath&) override {
        return "删除";
    }
    bool tableViewShouldIndentWhileEditingRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return false;
    }

    const platform::Json& favourites() const { return resultData_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

protected:
    SetFavoriteViewController() = default;

private:
    void showList(const platform::Json& reply);
    // The answers of the list request and of a deletion.
    void listArrived(const platform::Json& reply);
    void listFailed(const platform::NetError& error);
    void deleted(const platform::Json& reply, const std::string& uid);
    void deleteFailed();

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<SyncConnection> sync_;
    std::shared_ptr<SetService> setSer_;
    platform::Json resultData_ = platform::Json::array();
};

}  // namespace paperlark
