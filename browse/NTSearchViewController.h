#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/NUserDataServiceOutDelegate.h"
#include "browse/JournalSubscription.h"
#include "browse/selectView.h"
#include "core/net/SetService.h"
#include "core/screens/ListSource.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "core/views/UNewTableView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace paperlark {

// The search page: the site's literature, PubMed through the service, or journals, one paged table per
// scope under the two-row selector, the search field in the navigation bar. Each scope's rows and pages
// are a list source asking through a search (one search runs at a time); its table shows them with the
// total and keeps the last keyword; the service's suggested words show as buttons above the rows;
// nothing found offers the feedback page. Journal rows subscribe (complete accounts only).
class NTSearchViewController : public ScreenBase,
                               public selectViewDelegate,
                               public SetDelegate,
                               public platform::TextFieldDelegate,
                               public platform::AlertViewDelegate,
                               public NUserDataServiceOutDelegate {
public:
    PAPERLARK_SCREEN(NTSearchViewController)
    // Pushed with the tab bar hidden.
    static std::shared_ptr<NTSearchViewController> init() {
        auto screen = make<NTSearchViewController>();
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    // The "search" kind of the screen registry: {"selectIndex", "isFrom"}.
    static void registerScreen();

    enum Scope : long { Site = 0, Pubmed = 1, Journals = 2 };
    static constexpr long kPageSize = 20;
    static constexpr long kSiteTag = 1024;
    static constexpr long kPubmedTag = 1025;
    static constexpr long kJournalTag = 1026;
    static constexpr long kSiteDialogTag = 1024;
    static constexpr long kJournalDialogTag = 1026;
    static constexpr const char* kSearchingText = "正在搜索...";
    static constexpr const char* kSubscribingText = "订阅中...";
    static constexpr const char* kPubmedOnlyEnglish = "pubmed只支持英文搜索";
    static constexpr const char* kNothingFound = "未搜索到任何结果";
    static constexpr const char* kHelpButton = "求助Morvenleaf";
    static constexpr const char* kSuggestionLabel = "您是不是想搜索：";
    // Screen kinds this page opens through the registry.
    static constexpr const char* kIdentityScreen = LoginFlows::kIdentityScreen;
    static constexpr const char* kActivationScreen = LoginFlows::kActivationScreen;
    static constexpr const char* kFeedbackScreen = ScreenKind::kFeedback;

    // ---- rules of the page, free of any screen

    // Whether text may go to PubMed: empty, or only ASCII letters and digits, the space, the characters
    // - . _ ? , ' + & % $ = ~ * / ! ( ) : @, the double quote, the backslash and "÷".
    static bool isPubmedText(const std::string& text);
    // The placeholder of the search field for a scope.
    static std::string placeholderFor(long scope);
    // The request parameters of a scope's search (text percent-encoded here, once).
    static platform::Json searchParameters(long scope, const std::string& text, long pageIndex,
                                           const std::string& sessionKey);
    // Whether a search starts afresh (page 0, rows replaced): asked to, or the table searched another
    // text or none yet.
    static bool startsAfresh(bool isNeedDropData, const std::string& tableKeyword, const std::string& text);
    // Whether showing a scope sends a search: a text is there and the scope's table last searched another.
    static bool searchesOnScopeChange(const std::string& tableKeyword, const std::string& text);
    // The suggested words worth a button: the parts of `word` (split at ";") of two or more characters.
    static std::vector<std::string> suggestionWords(const std::string& word);
    // Where the suggestion buttons go (left to right from x 150, a new line 33 lower when one would end
    // past screen width - 15) and the panel's height.
    struct SuggestionLayout {
        std::vector<platform::Rect> buttons;
        float height = 0;
    };
    static SuggestionLayout layoutSuggestions(const std::vector<std::string>& words, float screenWidth);
    // A reply's `word` when it is a text (possibly empty); nullopt when missing or not a text.
    static std::optional<std::string> suggestionText(const platform::Json& reply);
    // Title frames and line counts: one line when the title measures below 25 high in its box.
    struct TitleFrame {
        platform::Rect frame;
        int lines = 1;
    };
    static TitleFrame siteTitleFrame(const std::string& title, bool hasPicture, float screenWidth);
    static TitleFrame pubmedTitleFrame(const std::string& title, float screenWidth);
    // The thumbnail address of a site row ("<path>.m.<extension>" of its first picture), "" when none.
    static std::string thumbnailAddress(const platform::Json& row);
    static bool hasAttachment(const platform::Json& row, const char* type);
    // The address a PubMed row opens: its `url` without spaces, only when http or https.
    static std::optional<std::string> pubmedAddress(const platform::Json& row);
    // The feedback page on the configured static-page host with the key and the info text encoded;
    // nullopt when that host is not an http or https address (the key goes nowhere else).
    static std::optional<std::string> feedbackAddress(const std::string& sessionKey, const std::string& infoText);

    // ---- the page

    void setSelectIndex(long index) { selectIndex_ = index; }
    long selectIndex() const { return selectIndex_; }
    void setIsFrom(long from) { isFrom_ = from; }
    long isFrom() const { return isFrom_; }

    // Searches the field's text in the shown scope: the table's next page when it last searched the same
    // text, else from the start.
    void searchData();
    void searchBarSearchButtonClicked();
    void GOTOSearch(const std::string& keyWord);
    void subscriptionAction(long row);
    void hiddenAction();
    void backAction() override;
    // Escape is the 取消 button.
    bool accessibilityPerformEscape() override {
        backAction();
        return true;
    }
    // The suggestion panel for a `word` text.
    std::shared_ptr<platform::View> ResetTableHeaderViewWith(const std::string& word);
    void ChangeNavColoreTolight(bool light);

    const std::shared_ptr<platform::TextField>& searchBar() const { return searchBar_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<selectView>& selectview() const { return selectview_; }
    std::shared_ptr<UNewTableView> tableOfScope(long scope) const;
    long currentScope() const;
    bool isGoBack() const { return isGoBack_; }
    // Whether a search is running.
    bool isSearching() const;
    const std::shared_ptr<JournalSubscription>& setSer() const { return setSer_; }
    long currentIndex() const { return currentIndex_; }
    // The last dialog this page showed (null before any).
    std::shared_ptr<platform::AlertView> lastAlert() const { return lastAlert_.lock(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // selectViewDelegate
    void changeSecectView(const std::string& title) override;
    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    void tableViewWillDisplayCell(platform::TableView& table, const std::shared_ptr<platform::TableViewCell>& cell,
                                  const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;
    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) override;

    // SetDelegate
    void urlConnectionDidFinishLoadingSetSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                         const platform::Json& reply) override;
    void urlConnectionDidFinishLoadingSetFailWithErrro(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::NetError& error) override;
    // TextFieldDelegate
    bool textFieldShouldReturn(platform::TextField& field) override;
    // AlertViewDelegate
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    // NUserDataServiceOutDelegate
    void UserInfoSucceedwithData(const platform::Json& user, int type) override;

protected:
    NTSearchViewController() = default;

private:
    void ResetSelectView();
    void ResetNavView();
    void setSearchBarPlaceholder();
    void newType();
    void showWaitViewWithText(const std::string& text);
    void showEndTextOr(const std::string& text);
    void showNothingFound(long scope);
    void makeSources();
    // A search from the start when asked to (or the table searched another text), else the next page.
    void search(bool fromStart);
    void listChanged(long scope, ListSource::Change change);
    void searchLoaded(long scope, UNewTableView& table);
    void searchFailed(long scope, UNewTableView& table);
    void placeFooter(UNewTableView& table);
    void analytics(const std::string& labelPattern);
    std::shared_ptr<UNewTableView> asScopeTable(platform::ScrollView& scrollView) const;
    void configureJournalCell(platform::TableViewCell& cell, const platform::Json& item, long row);
    void showSiteRow(platform::TableViewCell& cell, const platform::Json& item);
    void showPubmedRow(platform::TableViewCell& cell, const platform::Json& item);
    std::shared_ptr<platform::TableViewCell> literatureCell(platform::TableView& table);

    long selectIndex_ = 0;
    long isFrom_ = 0;
    std::shared_ptr<platform::TextField> searchBar_;
    std::shared_ptr<platform::Button> cancelButton_;
    std::shared_ptr<selectView> selectview_;
    // Each scope's rows and pages.
    std::array<std::shared_ptr<ListSource>, 3> sources_;
    std::shared_ptr<JournalSubscription> setSer_;
    long currentIndex_ = -1;
    // The journal being subscribed, by id: the rows may change before the reply.
    platform::Json subscribingId_;
    bool isGoBack_ = false;
    std::weak_ptr<platform::AlertView> lastAlert_;
    std::string alertText_;  // the search text a no-result dialog speaks of
};

}  // namespace paperlark
