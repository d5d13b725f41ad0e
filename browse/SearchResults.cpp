#include "browse/SearchResults.h"

#include "browse/PubmedInput.h"
#include "browse/SearchRows.h"
#include "browse/SearchSuggestions.h"
#include "core/data/Session.h"
#include "core/net/SearchService.h"
#include "core/net/ServletAddress.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Text.h"

namespace paperlark {

using namespace platform;

// ---- rules

bool SearchResults::isPubmedText(const std::string& text) {
    return isPubmedInput(text);
}

Json SearchResults::searchParameters(long scope, const std::string& text, long pageIndex,
                                     const std::string& sessionKey) {
    // Free text is escaped here, once; the request form writes values as they come.
    const std::string encoded = percentEscape(text);
    const std::string page = std::to_string(pageIndex);
    switch (scope) {
        case 1:
            return {{"sessionKey", sessionKey},
                    {"m", "searchFromPubmed"},
                    {"pageIndex", page},
                    {"searchKey", encoded},
                    {"pageSize", "20"}};
        case 2:
            return {{"sessionKey", sessionKey},
                    {"m", "searchJournal"},
                    {"keyword", encoded},
                    {"pageIndex", page},
                    {"pageSize", "20"}};
        default:
            return {{"sessionKey", sessionKey},
                    {"m", "Search"},
                    {"keyword", encoded},
                    {"pageIndex", page},
                    {"pageSize", "20"}};
    }
}

bool SearchResults::startsAfresh(bool isNeedDropData, const std::string& tableKeyword, const std::string& text) {
    return isNeedDropData || tableKeyword.empty() || tableKeyword != text;
}

bool SearchResults::searchesOnScopeChange(const std::string& tableKeyword, const std::string& text) {
    return !text.empty() && tableKeyword != text;
}

// ---- the list

std::shared_ptr<SearchResults> SearchResults::create(long scope, std::shared_ptr<UNewTableView> table, Page page) {
    auto results = std::shared_ptr<SearchResults>(new SearchResults(scope, std::move(table), std::move(page)));
    results->table_->setDataSource(std::shared_ptr<TableViewDataSource>(results, results.get()));
    results->table_->setDelegate(std::shared_ptr<TableViewDelegate>(results, results.get()));
    if (auto footer = results->table_->loadMoreView())
        footer->setDelegate(std::shared_ptr<LoadMoreTableFooterDelegate>(results, results.get()));
    results->makeSource();
    return results;
}

SearchResults::SearchResults(long scope, std::shared_ptr<UNewTableView> table, Page page)
    : scope_(scope), table_(std::move(table)), page_(std::move(page)) {}

void SearchResults::makeSource() {
    std::weak_ptr<SearchResults> weak = weak_from_this();
    // The table's keyword is the text its pages are searched for.
    source_ = ListSource::create([weak](long pageIndex) {
        auto me = weak.lock();
        return searchParameters(me ? me->scope_ : 0, me ? me->keyword() : std::string(), pageIndex,
                                session().ensureSessionKey());
    });
    source_->setFetch(SearchService::listFetch(ServletAddress::literature()));
    source_->setListener([weak](ListSource::Change change) {
        if (auto me = weak.lock()) me->changed(change);
    });
}

void SearchResults::search(const std::string& text, bool fromStart) {
    auto keep = shared_from_this();
    // A fresh start still running stays one.
    const bool startRuns = source_->isLoading() && source_->requestedPage() == 0;
    const bool afresh = startsAfresh(fromStart || startRuns, keyword(), text);
    if (afresh && table_->numberOfRowsInSection(0) > 0)
        table_->scrollToRowAtIndexPath(IndexPath::indexPathForRow(0, 0), TableViewScrollPosition::Top, true);
    table_->setKeyWord(text);
    if (afresh)
        source_->reload();
    else
        source_->fetchNext();
}

void SearchResults::searchAgain() {
    source_->reload();
}

void SearchResults::stop() {
    source_->stop();
}

bool SearchResults::isLoading() const {
    return source_->isLoading();
}

const Json* SearchResults::row(long index) const {
    const Json& data = table_->TableData();
    if (index < 0 || !data.is_array() || static_cast<std::size_t>(index) >= data.size()) return nullptr;
    return &data[static_cast<std::size_t>(index)];
}

void SearchResults::changeRow(const std::function<bool(const Json&)>& matches,
                              const std::function<Json(Json)>& change) {
    // The row in the list the next page follows, and the one shown.
    const Json& held = source_->rows();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (matches(held[i])) {
            source_->setRow(i, change(held[i]));
            break;
        }
    if (!table_->TableData().is_array()) return;
    for (auto& item : table_->TableData()) {
        if (!matches(item)) continue;
        item = change(item);
        break;
    }
    table_->reloadData();
}

void SearchResults::changed(ListSource::Change change) {
    auto keep = shared_from_this();
    switch (change) {
        case ListSource::Change::Rows:
            // The next page follows the rows shown; a page from the start replaces them.
            table_->setTableData(source_->rows());
            break;
        case ListSource::Change::Loaded:
            loaded();
            break;
        case ListSource::Change::Failed:
        case ListSource::Change::Offline:
            failed();
            break;
    }
}

void SearchResults::failed() {
    if (auto footer = table_->loadMoreView()) {
        footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
        footer->setHidden(true);
    }
    // A fresh start that failed leaves the rows of the earlier text: the next trigger starts afresh.
    if (source_->requestedPage() == 0) table_->setKeyWord("");
    page_.failed(source_->failure());
}

void SearchResults::loaded() {
    table_->setRowNum(static_cast<long>(source_->total()));
    const auto word = SearchSuggestions::text(source_->lastReply());
    table_->setTableHeaderView(word ? page_.suggestions(*word) : nullptr);
    table_->setIndex(source_->nextPage());
    table_->reloadData();
    placeFooter();
    page_.loaded(table_->TableData().empty() && !word);
}

bool SearchResults::rowsRemain() const {
    return static_cast<long>(table_->TableData().size()) < table_->RowNum();
}

void SearchResults::placeFooter() {
    auto footer = table_->loadMoreView();
    if (!footer) return;
    if (rowsRemain()) {
        footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
        footer->setFrame({0, table_->contentSize().height, ViewEnvironment::screenSize().width, page_.footerHeight()});
        footer->setHidden(false);
    } else {
        footer->setHidden(true);
    }
}

// ---- the table

long SearchResults::tableViewNumberOfRowsInSection(TableView&, long) {
    return table_->TableData().is_array() ? static_cast<long>(table_->TableData().size()) : 0;
}

float SearchResults::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return SearchRows::heightOf(scope_);
}

std::shared_ptr<TableViewCell> SearchResults::tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    static const Json none;
    const Json* found = row(path.row);
    return page_.cell(table, found ? *found : none, path.row);
}

void SearchResults::tableViewWillDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                             const IndexPath& path) {
    if (!cell || !page_.shows) return;
    if (const Json* found = row(path.row)) page_.shows(*cell, *found, path.row);
}

void SearchResults::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto keep = shared_from_this();
    table.deselectRowAtIndexPath(path, false);
    const Json* found = row(path.row);
    if (!found) return;
    const Json item = *found;
    page_.tap(item, path.row);
}

void SearchResults::scrollViewDidScroll(ScrollView& scrollView) {
    auto keep = shared_from_this();
    page_.scrolled();
    if (rowsRemain())
        if (auto footer = table_->loadMoreView()) footer->pullRefreshScrollViewDidScroll(scrollView);
}

void SearchResults::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    if (rowsRemain())
        if (auto footer = table_->loadMoreView()) footer->pullRefreshScrollViewDidEndDragging(scrollView);
}

void SearchResults::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    scrollViewDidEndDragging(scrollView, false);
}

void SearchResults::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    auto keep = shared_from_this();
    page_.more();
}

}  // namespace paperlark
