/*
 * Declares a screen that is its own table's data source and delegate, the delegate of the header
 * and footer, and the receiver of service replies. Scroll events arrive through the table delegate
 * methods, pass on to the header and footer, and return as triggers that start a request. The data
 * callbacks then fill the table and end the load. The screen itself keeps only the running
 * service, the requested page and the time of the last good reply.
 */
#pragma once

#include <memory>
#include <string>

#include "core/net/NTDataService.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace viewstest {

// A list screen written the way the application's list screens are: a paged UNewTableView with the
// pull-to-refresh header above and the load-more footer below, fed page by page through the data
// service.
class SampleListScreen : public platform::ViewController,
                         public platform::TableViewDelegate,
                         public platform::TableViewDataSource,
                         public paperlark::PullRefreshTableHeaderDelegate,
                         public paperlark::LoadMoreTableFooterDelegate,
                         public paperlark::NTDataServiceDelegate {
public:
    // Pages are counted from 0, not in rows: page 1 at this size brings rows 20 to 39.
    static constexpr int kPageSize = 20;
    // Sent as the "m" parameter of each request; the tests also use it to pick this screen's
    // requests out of the server's record.
    static constexpr const char* kMethod = "GetLiteratureByUserOrDeviceID";

    // The way to get an instance, since self() works only on an object already owned by a
    // shared_ptr.
    static std::shared_ptr<SampleListScreen> make();
    ~SampleListScreen() override;
    std::string className() const override { return "SampleListScreen"; }

    void viewDidLoad() override;

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

    void pullRefreshTableHeaderDidTriggerRefresh(paperlark::PullRefreshTableHeaderView& view) override;
    // Answers from isLoading(), so the header and the screen cannot disagree about a running load.
    bool pullRefreshTableHeaderDataSourceIsLoading(paperlark::PullRefreshTableHeaderView& view) override;
    std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(
        paperlark::PullRefreshTableHeaderView& view) override;
    // Asks for the page held in the table's index, which moves on only when a page has been taken;
    // a failed page is therefore asked for again.
    void loadMoreTableFooterDidTriggerLoadMore(paperlark::LoadMoreTableFooterView& view) override;

    // Used for page 0 only; a stored copy of a later page is ignored.
    void DataCacheswithData(const platform::Json& cached,
                            const std::shared_ptr<paperlark::NTDataService>& service) override;
    void DataSucceedwithData(const platform::Json& reply,
                             const std::shared_ptr<paperlark::NTDataService>& service) override;
    void DataFailWithMessage(const std::string& message,
                             const std::shared_ptr<paperlark::NTDataService>& service) override;

    // True from request until success or failure is handled; a stored page showing in between does
    // not change it.
    bool isLoading() const { return service_ != nullptr; }
    // Null until viewDidLoad has run, as is header().
    const std::shared_ptr<paperlark::UNewTableView>& table() const { return table_; }
    const std::shared_ptr<paperlark::PullRefreshTableHeaderView>& header() const { return header_; }

private:
    SampleListScreen() = default;
    std::shared_ptr<SampleListScreen> self();
    void request(long pageIndex);
    // Puts the rows of a page reply into the table; false when the reply has no list.
    bool takePage(const platform::Json& reply, long pageIndex);
    // Shared ending of success and failure: releases the service, then places the footer and
    // settles both pull views.
    void loadEnded();

    std::shared_ptr<paperlark::UNewTableView> table_;
    std::shared_ptr<paperlark::PullRefreshTableHeaderView> header_;
    // Non-null only while a load runs, which is what isLoading() tests.
    std::shared_ptr<paperlark::NTDataService> service_;
    // Keeps its value after the load ends; only the next request changes it.
    long requestedPage_ = 0;
    // Read from the main run loop's clock; empty until a reply with a list has arrived.
    std::optional<double> lastUpdated_;
};

}  // namespace viewstest
