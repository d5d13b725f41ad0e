#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "library/UserList.h"

namespace paperlark {

// "收藏": the user's favourite articles with read marks (a UserList); a tap opens the article page, the
// bar's button the favourites editing screen. Any favourite change ("favoriteFinish") asks for the list
// again, and each accepted list becomes the application's favourites.
class FavoritesViewController : public ScreenBase {
public:
    static constexpr const char* kTitle = "收藏";
    static constexpr const char* kAnalyticsPage = "12-我的收藏文献列表";

    PAPERLARK_SCREEN(FavoritesViewController)
    static std::shared_ptr<FavoritesViewController> init(AppContext& context) {
        auto screen = make<FavoritesViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadData() { list_->load(); }
    void editAction();

    const platform::Json& rows() const { return list_->rows(); }
    const std::shared_ptr<platform::TableView>& tableView() const { return list_->tableView(); }
    std::string offlineCopyName() const { return list_->offlineCopyName(); }

protected:
    explicit FavoritesViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::unique_ptr<UserList> list_;
};

}  // namespace paperlark
