/*
 * Plays the part of a list screen in tests: it feeds a table with rows and passes the table's
 * scrolling on to a refresh header and a load-more footer. A test sets rows, attaches the views it
 * needs and reads the counters afterwards. A refresh raises loading, which the header can ask for;
 * a load-more request is only counted.
 */
#pragma once

#include <memory>
#include <optional>

#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "platform/ui/TableView.h"

namespace viewstest {

// A list page as the screens write it: delegate and data source of its table, forwarding the table's
// scroll callbacks to its refresh header and load-more footer and counting what they ask of it.
class ListPageStub : public platform::TableViewDelegate,
                     public platform::TableViewDataSource,
                     public paperlark::PullRefreshTableHeaderDelegate,
                     public paperlark::LoadMoreTableFooterDelegate {
public:
    long rows = 50;
    // Raised by a refresh; nothing in this class lowers it, so a test has to end the refresh
    // itself.
    bool loading = false;
    std::optional<double> lastUpdated;
    int refreshes = 0;
    int loadMores = 0;
    std::shared_ptr<paperlark::PullRefreshTableHeaderView> header;
    std::shared_ptr<paperlark::LoadMoreTableFooterView> footer;

    long tableViewNumberOfRowsInSection(platform::TableView&, long) override { return rows; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath&) override {
        // The identifier must be the same here and for the new cell, or no cell would be found for
        // reuse.
        auto cell = table.dequeueReusableCell("row");
        return cell ? cell : platform::TableViewCell::initWithStyle(platform::TableViewCellStyle::Default, "row");
    }

    void scrollViewDidScroll(platform::ScrollView& scrollView) override {
        // Either view may be absent: the footer's tests set no header.
        if (header) header->pullRefreshScrollViewDidScroll(scrollView);
        if (footer) footer->pullRefreshScrollViewDidScroll(scrollView);
    }
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) override {
        if (header) header->pullRefreshScrollViewDidEndDragging(scrollView);
        if (footer) footer->pullRefreshScrollViewDidEndDragging(scrollView);
    }

    void pullRefreshTableHeaderDidTriggerRefresh(paperlark::PullRefreshTableHeaderView&) override {
        ++refreshes;
        loading = true;
    }
    bool pullRefreshTableHeaderDataSourceIsLoading(paperlark::PullRefreshTableHeaderView&) override { return loading; }
    std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(paperlark::PullRefreshTableHeaderView&) override {
        return lastUpdated;
    }
    // loading is left alone, so holding back a second load is up to the footer's own state.
    void loadMoreTableFooterDidTriggerLoadMore(paperlark::LoadMoreTableFooterView&) override { ++loadMores; }
};

}  // namespace viewstest
