/*
 * Runs the search page by wiring separate parts together through callbacks. Text typed in the bar,
 * a chosen suggestion or a scope change ends in search(), which picks the result list of the shown
 * scope, stops the other lists and starts the request; the list then calls back through loaded to
 * take the wait view down. Taps on rows open an article, a web page or a journal. The selector
 * must exist before the bar and the result lists, and the lists before the subscription part,
 * because each reads the one before it. Callbacks hold the page weakly, since the page owns the
 * parts that keep them.
 */
#include "browse/NTSearchViewController.h"

#include <algorithm>

#include "browse/JournalSubscriptionCell.h"
#include "browse/SearchRows.h"
#include "browse/SearchSuggestions.h"
#include "core/data/AppContext.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/screens/KeyWait.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/WebAddress.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

// The lambda runs for each page asked for. It sets both values before the page loads its view,
// because viewDidLoad hands them to the selector and to the no-result dialog.
void NTSearchViewController::registerScreen(AppContext& context) {
    ScreenTable::of(context).add(ScreenKind::kSearch, [](AppContext& context, const Json& args) {
        auto screen = init(context);
        // The index later selects a table and an entry of results_, so it is forced into 0 to 2: 7
        // opens Journals and -1 opens Site.
        screen->setSelectIndex(std::clamp<long>(static_cast<long>(jsonInt(args, "selectIndex")), Site, Journals));
        screen->setIsFrom(static_cast<long>(jsonInt(args, "isFrom")));
        return screen;
    });
}

// ---- the parts

void NTSearchViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    view()->setBackgroundColor(colorWithHexString("#FFFFFF"));
    // The order matters: ResetNavView reads the selector's index, makeResults takes its tables,
    // and makeSubscription keeps a weak pointer to the Journals list, which would be empty if it
    // ran earlier.
    ResetSelectView();
    ResetNavView();
    makeResults();
    makeSubscription();
    auto weak = weakSelf<NTSearchViewController>();
    // A log-in can be announced after the page has gone; the weak pointer then fails to lock and
    // nothing happens.
    Session::onLoginChanged(weak, [weak] {
        if (auto page = weak.lock()) page->followUser();
    });
    nothingFound_ = SearchNothingFound::create(isFrom_, context(), [weak](const std::string& wish) {
        auto page = weak.lock();
        if (!page) return;
        // The address carries the login key: a device without one waits for its registration, the page
        // showing that it waits and staying usable.
        KeyWait::whenKeyReady(page, [weak, wish](const std::string& key) {
            auto me = weak.lock();
            // The address is an optional: when none can be built from the key and the wish, no
            // page is pushed.
            const auto address = SearchNothingFound::feedbackAddress(key, wish);
            if (!me || !address) return;
            // Set before the push, so that viewWillDisappear switches the navigation bar to its
            // other picture for the feedback page.
            me->isGoBack_ = true;
            // The static page with the call bridge, so that its close call comes back here.
            auto feedback =
                ScreenTable::of(*me->context()).make(kFeedbackScreen, {{"url", *address}, {"title", "产品反馈"}});
            feedback->setHidesBottomBarWhenPushed(true);
            me->navigator()->push(me, feedback);
        });
    });
    // The article page changes favourites; the site rows show their marks again.
    NotificationCenter::defaultCenter()->addObserver(weak, notifications::kFavoritesChanged,
                                                     [weak](const Notification&) {
                                                         // The table is looked up at the time of the notice,
                                                         // and a page without its selector has none to
                                                         // reload.
                                                         if (auto me = weak.lock())
                                                             if (auto table = me->tableOfScope(Site))
                                                                 table->reloadData();
                                                     });
}

// Builds the selector with its three tables below the bars. A screen 568 high leaves 504 on system
// version 7 or later and 524 before it. The titles stand in the order of the Scope values, because
// the selected index is used as the scope.
void NTSearchViewController::ResetSelectView() {
    const Size screen = ViewDisplay::of(*context()).screenSize();
    const float height = screen.height - 44 - (ViewEnvironment::isSystemVersion7OrLater() ? 20 : 0);
    auto weak = weakSelf<NTSearchViewController>();
    selectview_ = selectView::initWithTheFrame({0, 0, screen.width, height}, {"站内文献", "Pubmed", "期刊"},
                                               selectIndex_, ViewDisplay::of(*context()), [weak](const std::string&) {
                                                   if (auto me = weak.lock()) me->changeSecectView();
                                               });
    view()->addSubview(selectview_);
    selectview_->selectTheOne(selectIndex_);
}

// Creates the bar with two handlers, told apart by position: the first searches from the start,
// the second leaves the page. The selector must already exist, as its index picks the placeholder.
void NTSearchViewController::ResetNavView() {
    auto weak = weakSelf<NTSearchViewController>();
    bar_ = SearchBar::create(
        *navigationItem(),
        [weak] {
            if (auto me = weak.lock()) {
                // The search reads the field's text before hiddenAction changes the state of the
                // bar.
                me->search(true);
                me->bar_->hiddenAction();
            }
        },
        [weak] {
            if (auto me = weak.lock()) me->backAction();
        },
        context());
    bar_->setSearchBarPlaceholder(selectview_->selectIndex());
}

// Makes one SearchResults per scope and stores it at the index equal to the scope's value, so the
// enum and the array of three must stay in step. The Page callbacks are how a list draws its rows
// and reports back.
void NTSearchViewController::makeResults() {
    auto weak = weakSelf<NTSearchViewController>();
    // The rows are drawn for the screen's context: its screen, read marks and favourites.
    const std::shared_ptr<AppContext> context = this->context();
    for (long scope = Site; scope <= Journals; ++scope) {
        SearchResults::Page page;
        if (scope == Journals) {
            // A journal cell is filled as it is made, so this scope sets no shows callback; the
            // two literature scopes get a bare cell here and their contents from shows.
            page.cell = [weak, context](TableView& table, const Json& row, long index) {
                const float width = ViewDisplay::of(*context).screenSize().width;
                return SearchRows::journalCell(table, *context, row, index, width, weak, [weak](long subscribed) {
                    // subscription_ is created after the lists, which is fine because it is read
                    // when the button is pressed, not when this callback is made.
                    if (auto me = weak.lock()) me->subscription_->subscriptionAction(subscribed);
                });
            };
        } else {
            page.cell = [context](TableView& table, const Json&, long) {
                return SearchRows::literatureCell(table, ViewDisplay::of(*context).screenSize().width);
            };
            page.shows = [scope, context](TableViewCell& cell, const Json& row, long) {
                if (scope == Site)
                    SearchRows::showSiteRow(cell, row, *context);
                else
                    SearchRows::showPubmedRow(cell, row, *context);
            };
        }
        page.tap = [weak, scope](const Json& row, long index) {
            if (auto me = weak.lock()) me->tapped(scope, row, index);
        };
        page.scrolled = [weak] {
            if (auto me = weak.lock()) me->bar_->hiddenAction();
        };
        // Asking for more goes through search(false), so it obeys the same checks as a typed
        // search and reads the field's present text.
        page.more = [weak] {
            if (auto me = weak.lock()) me->searchData();
        };
        page.suggestions = [weak, context](const std::string& word) {
            const float width = ViewDisplay::of(*context).screenSize().width;
            return SearchSuggestions::panel(word, width, weak, [weak](const std::string& chosen) {
                if (auto me = weak.lock()) me->GOTOSearch(chosen);
            });
        };
        // Ends a search for the page: it settles the owed journals, takes the wait view down and,
        // when nothing was found, shows the dialog with the text now in the field.
        page.loaded = [weak, scope](bool nothingFound) {
            auto me = weak.lock();
            if (!me) return;
            if (scope == Journals) me->journalsOwed_ = false;
            me->hideWaitView();
            if (nothingFound) me->lastAlert_ = me->nothingFound_->show(scope, me->bar_->text());
        };
        // The footer is measured against the page's own height at the moment of asking, or 0 once
        // the page is gone.
        page.footerHeight = [weak] {
            auto me = weak.lock();
            return me ? me->view()->frame().height() : 0.f;
        };
        results_[std::size_t(scope)] =
            SearchResults::create(scope, self<ScreenBase>(), selectview_->table(scope), std::move(page));
    }
}

// Gives the subscription part access to the Journals rows without tying it to the page's tables.
// The list is held weakly, so a reply that comes after it has gone changes nothing.
void NTSearchViewController::makeSubscription() {
    auto weak = weakSelf<NTSearchViewController>();
    const auto& journals = results_[Journals];
    std::weak_ptr<SearchResults> list = journals;
    SearchSubscription::Page page;
    page.row = [list](long row) -> const Json* {
        auto shown = list.lock();
        return shown ? shown->row(row) : nullptr;
    };
    // Null when the table has no cell for that row or the cell is of another class, so a caller
    // must expect no button.
    page.button = [list](long row) -> std::shared_ptr<Button> {
        auto shown = list.lock();
        auto cell = shown ? std::dynamic_pointer_cast<JournalSubscriptionCell>(
                                shown->table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)))
                          : nullptr;
        return cell ? cell->subscriptionButton() : nullptr;
    };
    page.subscribed = [list](const Json& journal) {
        auto shown = list.lock();
        if (!shown) return;
        // The reply applies to the journal it was sent for, wherever its row is now.
        const auto id = jsonTextValue(journal);
        // Matching by itemID instead of row number keeps a late reply off the wrong journal; a
        // reply without an id matches no row. Both values are stored as text: a count of 41
        // becomes "42" and the flag becomes "1".
        shown->changeRow(
            [&id](const Json& item) {
                return id && item.is_object() && item.contains("itemID") && jsonTextValue(item["itemID"]) == id;
            },
            [](Json item) {
                item["isSubscibe"] = "1";
                item["subscibe"] = std::to_string(jsonInt(item, "subscibe") + 1);
                return item;
            });
    };
    page.redraw = [list] {
        if (auto shown = list.lock()) shown->table()->reloadData();
    };
    page.wait = [weak](const std::string& text) {
        if (auto me = weak.lock()) me->showWaitViewWithText(text);
    };
    subscription_ = SearchSubscription::create(self<ScreenBase>(), std::move(page));
}

// ---- showing and leaving

void NTSearchViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    // Repeated at each appearance, because leaving with isGoBack_ set, or another page, may have
    // changed the shared bar.
    ChangeNavColoreTolight(true);
    // Back from an article: its read and favourite marks may have changed.
    if (auto table = tableOfScope(Site)) table->reloadData();
}

void NTSearchViewController::viewDidAppear(bool animated) {
    ScreenBase::viewDidAppear(animated);
    bar_->newType();
    bar_->showKeyboard();
}

void NTSearchViewController::viewWillDisappear(bool animated) {
    // An article or journal opened from a row does not set the flag itself, so that path alone
    // leaves the light bar in place.
    if (isGoBack_) ChangeNavColoreTolight(false);
    ScreenBase::viewWillDisappear(animated);
}

// Chooses among four pictures by shade and system version, and also hides the toolbar. Without a
// navigation controller it does nothing.
void NTSearchViewController::ChangeNavColoreTolight(bool light) {
    auto nav = navigationController();
    if (!nav) return;
    nav->setToolbarHidden(true, true);
    const bool seven = ViewEnvironment::isSystemVersion7OrLater();
    const char* picture = light ? (seven ? "bg_header_content_2.png" : "bg_header_content_1.png")
                                : (seven ? "HeaderBg_7.png" : "HeaderBg.png");
    nav->navigationBar()->setBackgroundImage(ViewEnvironment::imageNamed(picture), BarMetrics::Default);
    // Before version 7 the status bar style is left alone; after it, the style is written when it
    // differs from the wanted one.
    if (!seven) return;
    auto& app = Application::shared();
    const StatusBarStyle style = light ? StatusBarStyle::Default : StatusBarStyle::LightContent;
    if (app.statusBarStyle() != style) app.setStatusBarStyle(style);
}

void NTSearchViewController::backAction() {
    // Leaving may drop the last outside reference to the page, so this one keeps it alive until
    // the method returns.
    auto keep = self();
    // Must come before ScreenBase::backAction, because viewWillDisappear reads the flag to decide
    // on the bar picture.
    isGoBack_ = true;
    for (const auto& results : results_)
        if (results) results->stop();
    // A subscription under way runs on: the service may already have subscribed, and its answer
    // reaches the Journals tab.
    if (bar_) bar_->hiddenAction();
    ScreenBase::backAction();
}

std::shared_ptr<UNewTableView> NTSearchViewController::tableOfScope(long scope) const {
    return selectview_ ? selectview_->table(scope) : nullptr;
}

// The selector knows the present scope; selectIndex_ is the one the page was opened with and
// serves until the selector exists.
long NTSearchViewController::currentScope() const {
    return selectview_ ? selectview_->selectIndex() : selectIndex_;
}

// ---- searching

void NTSearchViewController::showWaitViewWithText(const std::string& text) {
    // An empty text stands for the usual searching message, which is what search() passes.
    showWaitViewWith(text.empty() ? kSearchingText : text);
    // The overlay goes in front of its siblings, or views added later could cover it.
    if (auto overlay = waitingView(); overlay && overlay->superview())
        overlay->superview()->bringSubviewToFront(overlay);
}

void NTSearchViewController::GOTOSearch(const std::string& keyWord) {
    if (!bar_) return;
    // search() takes its words from the field, so the chosen word has to be put there first.
    bar_->setText(keyWord);
    search(true);
}

void NTSearchViewController::searchData() {
    search(false);
}

bool NTSearchViewController::isSearching() const {
    return std::any_of(results_.begin(), results_.end(),
                       [](const std::shared_ptr<SearchResults>& results) { return results && results->isLoading(); });
}

// The one way into a new search or a next page. Checks come first, so a refused search leaves a
// running one untouched; then the wait view, the stopping of the other lists, and the request.
void NTSearchViewController::search(bool fromStart) {
    if (!bar_) return;
    auto keep = self();
    const long scope = currentScope();
    const std::string text = bar_->text();
    if (scope == Pubmed && !SearchResults::isPubmedText(text)) {
        auto alert = platform::AlertView::create(kPubmedOnlyEnglish, "", {}, "确定");
        // lastAlert_ is weak and does not keep the dialog alive; the local pointer holds it until
        // show() has run.
        lastAlert_ = alert;
        alert->show();
        return;
    }
    // The range is tested before the index is used, since a negative scope cast to size_t would
    // read far outside the array.
    if (scope < Site || scope > Journals || !results_[std::size_t(scope)]) return;
    const auto& results = results_[std::size_t(scope)];
    // Shown before the request starts, so that hideWaitView in loaded comes after it even if the
    // list answers at once.
    showWaitViewWithText("");
    // One search at a time: another scope's goes unanswered.
    for (const auto& other : results_)
        if (other != results) other->stop();
    results->search(text, fromStart);
}

void NTSearchViewController::changeSecectView() {
    // The selector is built before the bar, so a change it reports during set-up finds no bar and
    // is ignored.
    if (!bar_) return;
    const long scope = currentScope();
    bar_->setSearchBarPlaceholder(scope);
    if (scope < Site || scope > Journals || !results_[std::size_t(scope)]) return;
    // The list's last searched words are compared with the field's text to decide whether the
    // newly shown scope needs a search of its own.
    if (SearchResults::searchesOnScopeChange(results_[std::size_t(scope)]->keyword(), bar_->text())) {
        search(true);
    } else if (scope == Journals && journalsOwed_ && !results_[Journals]->isLoading()) {
        // The journals asked again for the reader were stopped by another scope's search: they go again.
        askJournalsAgain();
    }
}

// ---- rows tapped, log-ins

void NTSearchViewController::tapped(long scope, const Json& row, long index) {
    auto keep = self();
    bar_->hiddenAction();
    auto cell = tableOfScope(scope)->cellForRowAtIndexPath(IndexPath::indexPathForRow(index, 0));
    switch (scope) {
        case Site:
            if (cell) SearchRows::markTapped(*cell, 0.6f);
            navigator()->openArticle(self<ViewController>(), jsonText(row, "itemID").value_or(""), row);
            break;
        case Pubmed:
            if (cell) SearchRows::markTapped(*cell, 0.9f);
            // Only web addresses are opened; the reader hears why another does not.
            if (auto address = SearchRows::pubmedAddress(row))
                navigator()->openWebPage(self<ViewController>(), *address);
            else
                WebAddress::tellCannotOpen();
            break;
        default:
            // Journals get a small object of three fields instead of the whole row; a missing
            // itemName or itemID becomes an empty string.
            navigator()->openJournal(self<ViewController>(),
                                     {{"isSubscibe", jsonInt(row, "isSubscibe")},
                                      {"itemName", jsonText(row, "itemName").value_or("")},
                                      {"itemID", jsonTextValue(row.value("itemID", Json())).value_or("")}});
            break;
    }
}

// The session announces the log-in; the page follows the announcement (followUser).
void NTSearchViewController::UserInfoSucceedwithData(const Json&, int) {}

void NTSearchViewController::followUser() {
    // The journals found were another reader's rows: the same search again with the new key shows which
    // of them this reader subscribes.
    const auto& journals = results_[Journals];
    // Without searched words there are no journal rows that belong to a reader, so a change of
    // reader asks nothing.
    if (!journals || journals->keyword().empty()) return;
    // Noted before asking: if a search in another scope stops this request, the flag stays set and
    // changeSecectView asks again when Journals is shown. The loaded callback clears it.
    journalsOwed_ = true;
    askJournalsAgain();
}

void NTSearchViewController::askJournalsAgain() {
    // Only the journals' rows are asked again: the wait shows over them, not over another scope.
    if (currentScope() == Journals) showWaitViewWithText("");
    // The Journals list must exist here; both callers test it first.
    results_[Journals]->searchAgain();
}

}  // namespace paperlark
