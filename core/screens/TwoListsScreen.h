#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "core/views/scrollTableView.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// A tab's root screen of two tables under a strip of two titles (scrollTableView), each table drawing
// a list source, with its pull-to-refresh header and, when asked, its load-more footer; the header's
// "me" button, which flips to the me page; the time spent on the page counted under the statistics
// title. A screen derived from it gives its titles, its two list sources and its cells; whether a page
// is loading is its source's state. A failed load says why (an empty table keeps the words until rows
// come); a pull reloads the page's first page, the footer asks for the next.
class TwoListsScreen : public ScreenBase,
                       public scrollTableViewDelegate,
                       public PullRefreshTableHeaderDelegate,
                       public LoadMoreTableFooterDelegate {
public:
    static constexpr long kLeftFooterTag = 1024;
    static constexpr long kRightFooterTag = 2046;

    void viewWillDisappear(bool animated) override;

    // The flip to the me page, counted as the event and page "我".
    virtual void moreAction();

    const std::shared_ptr<scrollTableView>& scrollTable() const { return scrollTable_; }
    std::shared_ptr<UNewTableView> leftTable() const;
    std::shared_ptr<UNewTableView> rightTable() const;
    const std::shared_ptr<LoadMoreTableFooterView>& leftTableFooter() const { return leftTableFooter_; }
    const std::shared_ptr<LoadMoreTableFooterView>& rightTableFooter() const { return rightTableFooter_; }

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    // The header follows the table's scrolling; the footer too while more can come and it is not waiting.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

    void pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) override;
    bool pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) override;
    std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView& view) override;
    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) override;

protected:
    explicit TwoListsScreen(std::string statisticsTitle) : statisticsTitle_(std::move(statisticsTitle)) {}

    // The bar's title and its "me" button on the left.
    void setUpBar(const std::string& title);
    // The strip and its two tables (each with a header, and a hidden footer when withFooters), filling
    // the screen above the tab bar; the strip is not selected yet.
    void setUpTables(const std::string& leftTitle, const std::string& rightTitle, float rowHeight, bool withFooters);

    static bool isLeftTable(const platform::TableView& table);
    static bool hasRows(const std::shared_ptr<UNewTableView>& table);
    // The row at path of a UNewTableView's data, or null when there is none.
    static const platform::Json* rowAt(platform::TableView& table, const platform::IndexPath& path);

    const std::shared_ptr<PullRefreshTableHeaderView>& headerOf(bool left) const {
        return left ? leftTableHeader_ : rightTableHeader_;
    }
    const std::shared_ptr<LoadMoreTableFooterView>& footerOf(bool left) const {
        return left ? leftTableFooter_ : rightTableFooter_;
    }
    bool isLeftHeader(const PullRefreshTableHeaderView& view) const { return &view == leftTableHeader_.get(); }

    // A page's list source, whose table shows what it tells.
    const std::shared_ptr<ListSource>& sourceOf(bool left) const { return left ? leftSource_ : rightSource_; }
    void setSource(bool left, std::shared_ptr<ListSource> source);
    // Whether a page's first page is loading (its header waits for it).
    bool isReloading(bool left) const;
    // A page's first page again, its header spinning (a running request is replaced).
    void reloadPage(bool left);
    // The header goes back once the loop is free (a reply may come while it is still moving in).
    void finishHeader(bool left);

    // What a screen adds to the drawing of a page: after the rows changed and after a load ended with
    // the service's page (each before the table reloads), after a load failed.
    virtual void rowsShown(bool /*left*/, UNewTableView& /*table*/) {}
    virtual void pageLoaded(bool /*left*/, UNewTableView& /*table*/) {}
    virtual void loadFailed(bool /*left*/, UNewTableView& /*table*/) {}

    // Runs work on the main loop later, unless the screen is gone by then.
    void queue(std::function<void()> work);
    // Counts an event of this page.
    void event(const std::string& type) const;

private:
    void listChanged(bool left, ListSource::Change change);
    void showLoadEnd(bool left, UNewTableView& table);
    // A table's load failed: a table without rows says so with message, and that a pull tries again.
    // The words go when the table shows rows or its next load succeeds.
    void listFailed(bool left, const std::string& message);
    void placeFooter(bool left);
    bool footerListens(bool left) const;

    std::string statisticsTitle_;
    std::shared_ptr<scrollTableView> scrollTable_;
    std::shared_ptr<PullRefreshTableHeaderView> leftTableHeader_;
    std::shared_ptr<PullRefreshTableHeaderView> rightTableHeader_;
    std::shared_ptr<LoadMoreTableFooterView> leftTableFooter_;
    std::shared_ptr<LoadMoreTableFooterView> rightTableFooter_;
    std::shared_ptr<ListSource> leftSource_;
    std::shared_ptr<ListSource> rightSource_;
};

}  // namespace paperlark
