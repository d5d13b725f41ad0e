#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "core/views/scrollTableView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// A tab's root screen of two tables under a strip of two titles (scrollTableView), each table drawing
// a list source through a ListBinding, with its pull-to-refresh header and, when asked, its load-more
// footer; the header's "me" button, which flips to the me page; the time spent on the page counted
// under the statistics title. A screen derived from it gives its titles, its two list sources and its
// cells; whether a page is loading is its source's state. A failed load says why (an empty table keeps
// the words until rows come); a pull reloads the page's first page, the footer asks for the next.
class TwoListsScreen : public ScreenBase, public scrollTableViewDelegate {
public:
    void viewWillDisappear(bool animated) override;

    // The flip to the me page, counted as the event and page "我".
    virtual void moreAction();

    const std::shared_ptr<scrollTableView>& scrollTable() const { return scrollTable_; }
    std::shared_ptr<UNewTableView> leftTable() const;
    std::shared_ptr<UNewTableView> rightTable() const;
    std::shared_ptr<UNewTableView> tableOf(bool left) const { return left ? leftTable() : rightTable(); }
    // A page's list: its source, its rows, its header and footer (null before the tables are set up).
    const std::shared_ptr<ListBinding>& list(bool left) const { return left ? leftList_ : rightList_; }
    std::shared_ptr<LoadMoreTableFooterView> leftTableFooter() const { return footerOf(true); }
    std::shared_ptr<LoadMoreTableFooterView> rightTableFooter() const { return footerOf(false); }

protected:
    TwoListsScreen(AppContext& context, std::string statisticsTitle)
        : ScreenBase(context), statisticsTitle_(std::move(statisticsTitle)) {}

    // The bar's title and its "me" button on the left.
    void setUpBar(const std::string& title);
    // The strip and its two tables, each held by a list (with a header, and a hidden footer when
    // withFooters), filling the screen above the tab bar; the strip is not selected yet.
    void setUpTables(const std::string& leftTitle, const std::string& rightTitle, float rowHeight, bool withFooters);

    // What a screen gives: a page's cells (row is null past the rows), what a cell shows as it comes
    // into view, and a tap on a row (a copy: the tap may reload the list).
    virtual std::shared_ptr<platform::TableViewCell> cellFor(bool left, platform::TableView& table,
                                                             const platform::Json& row, long index) = 0;
    virtual void cellShows(bool /*left*/, platform::TableViewCell& /*cell*/, const platform::Json& /*row*/,
                           long /*index*/) {}
    virtual void tapped(bool left, const platform::Json& row, long index) = 0;

    // Whether a page shows rows.
    bool hasRows(bool left) const { return list(left) && !list(left)->rows().empty(); }
    std::shared_ptr<PullRefreshTableHeaderView> headerOf(bool left) const {
        return list(left) ? list(left)->header() : nullptr;
    }
    std::shared_ptr<LoadMoreTableFooterView> footerOf(bool left) const {
        return list(left) ? list(left)->footer() : nullptr;
    }

    // A page's list source, whose table shows what it tells.
    std::shared_ptr<ListSource> sourceOf(bool left) const { return list(left) ? list(left)->source() : nullptr; }
    void setSource(bool left, std::shared_ptr<ListSource> source);
    // A page's first page again, its header spinning (a running request is replaced).
    void reloadPage(bool left);
    // The header goes back once the loop is free (a reply may come while it is still moving in).
    void finishHeader(bool left);
    // A pull on a page's header: its first page again once the loop is free, counted as "下拉刷新".
    virtual void pulledDown(bool left);

    // What a screen adds to the drawing of a page, before the table draws it: after the rows changed,
    // after a load ended with the service's page, after a load failed.
    virtual void rowsShown(bool /*left*/, UNewTableView& /*table*/) {}
    virtual void pageLoaded(bool /*left*/, UNewTableView& /*table*/) {}
    virtual void loadFailed(bool /*left*/, UNewTableView& /*table*/) {}

    // Runs work on the main loop later, unless the screen is gone by then.
    void queue(std::function<void()> work);
    // Counts an event of this page.
    void event(const std::string& type) const;

private:
    std::shared_ptr<ListBinding> makeList(bool left, const std::shared_ptr<UNewTableView>& table, bool withFooter);
    void willChange(bool left, ListSource::Change change);

    std::string statisticsTitle_;
    std::shared_ptr<scrollTableView> scrollTable_;
    std::shared_ptr<ListBinding> leftList_;
    std::shared_ptr<ListBinding> rightList_;
};

}  // namespace paperlark
