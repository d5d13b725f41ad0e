#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "core/screens/ListSource.h"
#include "core/screens/TwoListsScreen.h"
#include "core/views/NTBarBtnView.h"

namespace paperlark {

// The My-literature tab's root screen: the logged-in user's favourite articles ("我的收藏") and
// followed keywords with their article counts ("主题词") under a strip of two titles, each a list
// source. Logged out, each page shows its empty-state panel with a log-in button and nothing is
// requested. A log-in or log-out, a favourite change and a keyword change mark the pages to load again
// when they are next shown; rows of one user never stay on screen for another. The edit button of the
// keyword page opens keyword management (or the log-in prompt).
class NTMyViewController : public TwoListsScreen, public UNewTableViewLoginTarget, public NUserDataServiceOutDelegate {
public:
    static constexpr const char* kTitle = "我的文献";
    static constexpr const char* kLeftTitle = "我的收藏";
    static constexpr const char* kRightTitle = "主题词";
    static constexpr float kRowHeight = 40;

    PAPERLARK_SCREEN(NTMyViewController)
    static std::shared_ptr<NTMyViewController> init(AppContext& context) { return make<NTMyViewController>(context); }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void changeSelectView(const std::optional<std::string>& title) override;

    void NeedloadFavView();
    void NeedLoadMyThemeView();
    // Both lists are asked again (a change of who is reading): at once when the tab shows, else when it
    // shows again.
    void NeedReloadAll();
    // The favourites asked again when they next show.
    void NeedReloadLeft() { isLeftNeedReload_ = true; }
    // The keywords changed: asked again at once when they show, else when they show again.
    void NeedReloadRight();
    // Whether the favourites page shows the favourites the application holds now.
    bool showsTheFavourites();
    void setAction();
    void LoginAction() override;
    void UserInfoSucceedwithData(const platform::Json& user, int type) override;

    bool isLeftNeedReload() const { return isLeftNeedReload_; }
    bool isRightNeedReload() const { return isRightNeedReload_; }
    const std::shared_ptr<NTBarBtnView>& rightBtnVie() const { return rightBtnVie_; }

protected:
    explicit NTMyViewController(AppContext& context) : TwoListsScreen(context, kTitle) {}

private:
    // Loads the page when logged in, else shows its panel (dropping rows an earlier user left).
    void loadPage(bool left);
    // A page's list with no rows (a new user's, or nobody's).
    void newSource(bool left);
    void rowsShown(bool left, UNewTableView& table) override;
    void loadFailed(bool left, UNewTableView& table) override;
    void pageLoaded(bool left, UNewTableView& table) override;
    void showPanel(bool left);
    std::shared_ptr<platform::TableViewCell> cellFor(bool left, platform::TableView& table, const platform::Json& row,
                                                     long index) override;
    void cellShows(bool left, platform::TableViewCell& cell, const platform::Json& row, long index) override;
    void tapped(bool left, const platform::Json& row, long index) override;
    void pulledDown(bool left) override;

    std::shared_ptr<NTBarBtnView> rightBtnVie_;
    bool isLeftNeedReload_ = false;
    bool isRightNeedReload_ = false;
    // Whose rows the tables hold, so that a log-in as someone else never shows them.
    std::string rowsOwner_;
};

}  // namespace paperlark
