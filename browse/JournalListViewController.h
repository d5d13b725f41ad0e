#pragma once

#include <memory>
#include <string>

#include "core/screens/ArticleListScreen.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// One journal's articles, 20 a page, in the server's order, with an offline copy per journal (named
// by its title) that stands in for the list on the day it was written and whenever the service cannot
// be reached. Titles of articles opened from here are grey; a tap opens the article page.
class JournalListViewController : public ArticleListScreen {
public:
    PAPERLARK_SCREEN(JournalListViewController)
    // Pushed with the tab bar hidden.
    static std::shared_ptr<JournalListViewController> init(AppContext& context) {
        auto screen = make<JournalListViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    // The screen for a journal's dictionary (itemName, itemID, isSubscibe), as the navigator opens it.
    static std::shared_ptr<JournalListViewController> initWithJournal(AppContext& context,
                                                                      const platform::Json& journal);
    // Registers the "journal" screen kind in context's screens.
    static void registerScreen(AppContext& context);

    static constexpr const char* kPageName = "期刊列表";
    static constexpr const char* kAnalyticsPage = "7-期刊文献列表";

    // The journal's title (navigation title, offline copy name, read list base) and id (magazineId).
    void setIndex(std::string index) { index_ = std::move(index); }
    const std::string& index() const { return index_; }
    void setIsSubscibe(long value) { isSubscibe_ = value; }
    long isSubscibe() const { return isSubscibe_; }
    // Presented in a navigation controller of its own: going back dismisses it (the base does so).
    void setIsPresent(bool value) { isPresent_ = value; }
    bool isPresent() const { return isPresent_; }

    platform::Json requestParameters(long pageIndex) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    explicit JournalListViewController(AppContext& context) : ArticleListScreen(context) {}
    std::string statisticsPageName() const override { return kPageName; }
    std::string analyticsPageName() const override { return kAnalyticsPage; }
    std::string readListName() const override { return title(); }

private:
    std::string index_;
    long isSubscibe_ = 0;
    bool isPresent_ = false;
};

}  // namespace paperlark
