/*
 * Sets up one journal's article list on top of the shared list screen. initWithJournal copies the
 * title, id and flags out of the journal's dictionary; the title then names the offline copy and
 * the read list, and the id goes into requestParameters. Title and id must therefore be set before
 * viewDidLoad runs.
 */
#include "browse/JournalListViewController.h"

#include "account/Statistics.h"
#include "core/data/AppContext.h"
#include "core/screens/HeaderBar.h"
#include "core/screens/Navigator.h"
#include "platform/services/AnalyticsClient.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<JournalListViewController> JournalListViewController::initWithJournal(AppContext& context,
                                                                                      const Json& journal) {
    auto screen = init(context);
    screen->setTitle(jsonText(journal, "itemName").value_or(""));
    screen->setIndex(jsonText(journal, "itemID").value_or(""));
    screen->setIsSubscibe(static_cast<long>(jsonInt(journal, "isSubscibe")));
    screen->setIsPresent(jsonBool(journal, "isPresent"));
    return screen;
}

void JournalListViewController::registerScreen(AppContext& context) {
    // The arguments of this screen kind are the journal's dictionary itself, handed on unchanged.
    ScreenTable::of(context).add(ScreenKind::kJournal,
                                 [](AppContext& context, const Json& args) { return initWithJournal(context, args); });
}

void JournalListViewController::viewDidLoad() {
    // The name, page size and read history are in place before the base's viewDidLoad, which may
    // already draw on them.
    setOfflineCopyName(title());
    setPageSize(20);
    setPageNames({kAnalyticsPage, title()});
    addBackButton();
    getReadHistoryWithListName(title());
    ListScreen::viewDidLoad();
    setUpArticleList();
}

Json JournalListViewController::requestParameters(long pageIndex) {
    return {{"m", "GetLiteratureListByMagazineName"}, {"pageIndex", pageIndex}, {"magazineId", index_}};
}

void JournalListViewController::viewWillAppear(bool animated) {
    AnalyticsClient::shared().event("journal", title());
    // The search page lightens the bar; this list is always shown under the dark one.
    useDarkBar(*this);
    ListScreen::viewWillAppear(animated);
}

void JournalListViewController::viewWillDisappear(bool animated) {
    Statistics::pageWithView(kPageName, std::to_string(secondsSinceAppeared()));
    ListScreen::viewWillDisappear(animated);
}

}  // namespace paperlark
