#pragma once

#include <memory>
#include <string>

#include "library/PersonalListScreen.h"

namespace paperlark {

// "收藏": the user's favourite articles with read marks; a tap opens the article page, the bar's
// button the favourites editing screen. Any favourite change ("favoriteFinish") asks for the list
// again, and each accepted list becomes the application's favourites.
class FavoritesViewController : public PersonalListScreen {
public:
    static constexpr const char* kTitle = "收藏";
    static constexpr const char* kAnalyticsPage = "12-我的收藏文献列表";

    PAPERLARK_SCREEN(FavoritesViewController)
    static std::shared_ptr<FavoritesViewController> init() {
        auto screen = make<FavoritesViewController>();
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void editAction();

    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    void tableViewWillDisplayCell(platform::TableView& table, const std::shared_ptr<platform::TableViewCell>& cell,
                                  const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

protected:
    FavoritesViewController() = default;
    std::string method() const override { return "GetLiteratureListByUserFav"; }
    std::string offlineName() const override { return kTitle; }
    std::string emptyText() const override { return "还没有收藏的文献"; }
    void listArrived(const platform::Json& list) override;
};

}  // namespace paperlark
