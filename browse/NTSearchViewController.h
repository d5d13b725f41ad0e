#pragma once

#include <array>
#include <memory>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "browse/JournalSubscription.h"
#include "browse/SearchBar.h"
#include "browse/SearchNothingFound.h"
#include "browse/SearchResults.h"
#include "browse/SearchSubscription.h"
#include "browse/selectView.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "core/views/UNewTableView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace paperlark {

// The search page: the site's literature, PubMed through the service, or journals, one paged table per
// scope under the two-row selector, the search field in the navigation bar. The page composes its parts:
// the bar (SearchBar), each scope's results (SearchResults, with the rows of SearchRows and the
// suggestion panel of SearchSuggestions), subscribing from a journal row (SearchSubscription) and the
// no-result dialog (SearchNothingFound). One search runs at a time.
class NTSearchViewController : public ScreenBase, public NUserDataServiceOutDelegate {
public:
    PAPERLARK_SCREEN(NTSearchViewController)
    // Pushed with the tab bar hidden.
    static std::shared_ptr<NTSearchViewController> init(AppContext& context) {
        auto screen = make<NTSearchViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    // The "search" kind in context's screens: {"selectIndex", "isFrom"}.
    static void registerScreen(AppContext& context);

    enum Scope : long { Site = 0, Pubmed = 1, Journals = 2 };
    static constexpr const char* kSearchingText = "正在搜索...";
    static constexpr const char* kPubmedOnlyEnglish = "pubmed只支持英文搜索";
    // The static page with the call bridge, opened for feedback.
    static constexpr const char* kFeedbackScreen = ScreenKind::kFeedback;

    void setSelectIndex(long index) { selectIndex_ = index; }
    long selectIndex() const { return selectIndex_; }
    void setIsFrom(long from) { isFrom_ = from; }
    long isFrom() const { return isFrom_; }

    // Searches the field's text in the shown scope: the table's next page when it last searched the same
    // text, else from the start.
    void searchData();
    void GOTOSearch(const std::string& keyWord);
    void backAction() override;
    // Escape is the 取消 button.
    bool accessibilityPerformEscape() override {
        backAction();
        return true;
    }
    void ChangeNavColoreTolight(bool light);

    const std::shared_ptr<platform::TextField>& searchBar() const { return bar_->field(); }
    const std::shared_ptr<platform::Button>& cancelButton() const { return bar_->cancelButton(); }
    const std::shared_ptr<selectView>& selectview() const { return selectview_; }
    std::shared_ptr<UNewTableView> tableOfScope(long scope) const;
    long currentScope() const;
    bool isGoBack() const { return isGoBack_; }
    // Whether a search is running.
    bool isSearching() const;
    const std::shared_ptr<JournalSubscription>& setSer() const { return subscription_->setSer(); }
    long currentIndex() const { return subscription_->currentIndex(); }
    // The last dialog this page showed (null before any).
    std::shared_ptr<platform::AlertView> lastAlert() const { return lastAlert_.lock(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The host role of the log-in flows the subscription gate opens: nothing of its own.
    void UserInfoSucceedwithData(const platform::Json& user, int type) override;
    // Every change of who is reading: the journals found are asked again with the reader's key.
    void followUser();

protected:
    explicit NTSearchViewController(AppContext& context) : ScreenBase(context) {}

private:
    void ResetSelectView();
    void ResetNavView();
    void makeResults();
    void makeSubscription();
    void showWaitViewWithText(const std::string& text);
    void changeSecectView();
    // A search from the start when asked to (or the table searched another text), else the next page.
    void search(bool fromStart);
    // The journals' pages shown asked again (for the reader now).
    void askJournalsAgain();
    void tapped(long scope, const platform::Json& row, long index);

    long selectIndex_ = 0;
    long isFrom_ = 0;
    std::shared_ptr<SearchBar> bar_;
    std::shared_ptr<selectView> selectview_;
    // Each scope's results.
    std::array<std::shared_ptr<SearchResults>, 3> results_;
    std::shared_ptr<SearchSubscription> subscription_;
    std::shared_ptr<SearchNothingFound> nothingFound_;
    bool isGoBack_ = false;
    // The journals found must be asked again for the reader now (a change of reader), until they came.
    bool journalsOwed_ = false;
    std::weak_ptr<platform::AlertView> lastAlert_;
};

}  // namespace paperlark
