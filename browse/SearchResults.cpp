#include "browse/SearchResults.h"

#include "core/screens/KeyWait.h"

#include "browse/PubmedInput.h"
#include "browse/SearchRows.h"
#include "browse/SearchSuggestions.h"
#include "core/data/Session.h"
#include "core/net/SearchService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/ScreenBase.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Text.h"

namespace paperlark {

using namespace platform;

// ---- rules

bool SearchResults::isPubmedText(const std::string& text) {
    return isPubmedInput(text);
}

Json SearchResults::searchParameters(long scope, const std::string& text, long pageIndex) {
    // Free text is escaped here, once; the request form writes values as they come.
    const std::string encoded = percentEscape(text);
    const std::string page = std::to_string(pageIndex);
    switch (scope) {
        case 1:
            return {{"m", "searchFromPubmed"}, {"pageIndex", page}, {"searchKey", encoded}, {"pageSize", "20"}};
        case 2:
            return {{"m", "searchJournal"}, {"keyword", encoded}, {"pageIndex", page}, {"pageSize", "20"}};
        default:
            return {{"m", "Search"}, {"keyword", encoded}, {"pageIndex", page}, {"pageSize", "20"}};
    }
}

bool SearchResults::startsAfresh(bool isNeedDropData, const std::string& tableKeyword, const std::string& text) {
    return isNeedDropData || tableKeyword.empty() || tableKeyword != text;
}

bool SearchResults::searchesOnScopeChange(const std::string& tableKeyword, const std::string& text) {
    return !text.empty() && tableKeyword != text;
}

// ---- the list

namespace {

constexpr const char* kDefaultEndText = "网络连接不畅哦！";

}  // namespace

std::shared_ptr<SearchResults> SearchResults::create(long scope, const std::shared_ptr<ScreenBase>& screen,
                                                     std::shared_ptr<UNewTableView> table, Page page) {
    assertMainThread("a search result list");
    auto results = std::shared_ptr<SearchResults>(new SearchResults(scope, std::move(table), std::move(page)));
    results->bind(screen);
    return results;
}

SearchResults::SearchResults(long scope, std::shared_ptr<UNewTableView> table, Page page)
    : scope_(scope), table_(std::move(table)), page_(std::move(page)) {}

void SearchResults::bind(const std::shared_ptr<ScreenBase>& screen) {
    context_ = screen->context();
    std::weak_ptr<SearchResults> weak = weak_from_this();
    // The table's keyword is the text its pages are searched for.
    auto source = ListSource::create([weak](long pageIndex) {
        auto me = weak.lock();
        return searchParameters(me ? me->scope_ : 0, me ? me->keyword() : std::string(), pageIndex);
    });
    // A device without a key has the search wait for its registration; the page stays usable.
    source->setFetch(KeyWait::keyedFetch(context_, SearchService::listFetch(ServletAddress::literature())));
    auto rows = TableRows::create(screen, table_);
    // The binding is held here: its lambdas may use this.
    rows->setCell([this](TableView& table, const Json& row, long index) { return page_.cell(table, row, index); });
    if (page_.shows) rows->setCellShows(page_.shows);
    rows->setRowHeight([this](const Json&, long) { return SearchRows::heightOf(scope_); });
    rows->setDeselectAnimated(false);
    rows->setTap([this](const Json& row, long index) { page_.tap(row, index); });
    TableRows::ScrollHooks hooks;
    hooks.scrolled = [this](ScrollView&) { page_.scrolled(); };
    rows->setScrollHooks(std::move(hooks));
    rows->setAnimationEndsDrag(true);
    list_ = ListBinding::create(screen, rows);
    list_->setSource(std::move(source));
    // The footer starts under the table, and shows under the rows while they are fewer than the total;
    // its pull searches the field's text again (the next page, or afresh for another text).
    const float tableHeight = table_->frame().height();
    list_->loadMore(table_, {0, tableHeight, ViewDisplay::of(*context_).screenSize().width, tableHeight}, false)
        .setPaging([this] { return rowsRemain(); }, [this] { page_.more(); });
    table_->setLoadMoreView(list_->footer());
    list_->overlay().failureText(
        [](const std::string& failure) { return failure.empty() ? kDefaultEndText : failure; });
    list_->setPageArrived([this] { loaded(); });
    list_->setChanged([this](ListSource::Change change) { changed(change); });
}

void SearchResults::search(const std::string& text, bool fromStart) {
    auto keep = shared_from_this();
    const auto& source = list_->source();
    // A fresh start still running stays one.
    const bool startRuns = source->isLoading() && source->requestedPage() == 0;
    const bool afresh = startsAfresh(fromStart || startRuns, keyword(), text);
    if (afresh && table_->numberOfRowsInSection(0) > 0)
        table_->scrollToRowAtIndexPath(IndexPath::indexPathForRow(0, 0), TableViewScrollPosition::Top, true);
    table_->setKeyWord(text);
    // A search starts from no rows, of another text or of the same one sent again: its answer without a
    // list leaves none of the rows shown before.
    if (afresh)
        source->startOver();
    else
        source->fetchNext();
}

void SearchResults::searchAgain() {
    list_->source()->reloadShownPages();
}

void SearchResults::stop() {
    list_->source()->stop();
}

bool SearchResults::isLoading() const {
    return list_->isLoading();
}

const Json* SearchResults::row(long index) const {
    return list_->row(index);
}

void SearchResults::changeRow(const std::function<bool(const Json&)>& matches,
                              const std::function<Json(Json)>& change) {
    const auto& source = list_->source();
    const Json& held = source->rows();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (matches(held[i])) {
            source->setRow(i, change(held[i]));
            break;
        }
    table_->shareTableData(source->sharedRows());
    table_->reloadData();
}

void SearchResults::changed(ListSource::Change change) {
    const auto& source = list_->source();
    // The table's rows are the source's, shown as they change.
    if (change == ListSource::Change::Rows) table_->shareTableData(source->sharedRows());
    // A fresh start that failed leaves the rows of the earlier text: the next trigger starts afresh.
    if ((change == ListSource::Change::Failed || change == ListSource::Change::Offline) && source->requestedPage() == 0)
        table_->setKeyWord("");
}

bool SearchResults::rowsRemain() const {
    const auto& source = list_->source();
    return static_cast<long long>(source->rows().size()) < source->total();
}

void SearchResults::loaded() {
    const auto& source = list_->source();
    table_->setRowNum(static_cast<long>(source->total()));
    const auto word = SearchSuggestions::text(source->lastReply());
    table_->setTableHeaderView(word ? page_.suggestions(*word) : nullptr);
    table_->setIndex(source->nextPage());
    table_->reloadData();
    // The suggestion panel moved the rows: the footer goes under them again, as high as the page.
    if (list_->footerShown())
        list_->footer()->setFrame(
            {0, table_->contentSize().height, ViewDisplay::of(*context_).screenSize().width, page_.footerHeight()});
    page_.loaded(source->rows().empty() && !word);
}

}  // namespace paperlark
