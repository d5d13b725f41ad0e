#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/net/NTDataService.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// A paged list fed through NTDataService: the stored reply of the same query shows first, then the
// service's reply replaces it; pull-to-refresh reloads page 0; the load-more footer asks for the next
// page while rows are fewer than the reply's "numRows". With an offline copy name the rows are also kept
// on disk per day (OfflineCopy): a copy from today shows without a request, and a failure or an offline
// device falls back to the copy of any day. Failures show the service's short message. Leaving the screen
// cancels the running request; coming back repeats it.
//
// A list screen gives only its request parameters, its cell binding and its row action:
//   class NTFooViewController : public ListScreen {
//       PAPERLARK_SCREEN(NTFooViewController)
//       platform::Json requestParameters(long page) override { return {{"m", "GetFoo"}, {"pageIndex", page}}; }
//       std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& t, const platform::Json& row,
//                                                           long index) override;
//       void didSelectRow(const platform::Json& row, long index) override {
//           navigator()->openArticle(self<platform::ViewController>(), platform::jsonText(row, "itemID").value_or(""));
//       }
//   };
class ListScreen : public ScreenBase,
                   public platform::TableViewDelegate,
                   public platform::TableViewDataSource,
                   public PullRefreshTableHeaderDelegate,
                   public LoadMoreTableFooterDelegate,
                   public NTDataServiceDelegate,
                   public UNewTableViewLoginTarget {
public:
    // The panel shown over an empty list (UNewTableView's panels).
    enum class EmptyPanel { None, Favourites, Subscriptions };

    ~ListScreen() override;

    // What a list screen gives.
    virtual platform::Json requestParameters(long pageIndex) = 0;
    virtual std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, const platform::Json& row,
                                                                long index) = 0;
    virtual void didSelectRow(const platform::Json& row, long index) {}

    // What it may change.
    virtual std::string servletAddress() const;
    virtual float heightForRow(const platform::Json& row, long index) { return rowHeight_; }
    // The rows of a reply (its "obj" list by default); null when the reply has none.
    virtual platform::Json rowsOfReply(const platform::Json& reply) const;
    // Hooks: after rows changed (any source), before a pull-to-refresh or a load-more request.
    virtual void rowsDidChange() {}
    virtual void willRefresh() {}
    virtual void willLoadMore() {}

    // Settings, before the view loads.
    void setOfflineCopyName(std::string name) { offlineCopyName_ = std::move(name); }
    void setPageSize(long size) { pageSize_ = size; }
    void setRowHeight(float height) { rowHeight_ = height; }
    void setEmptyPanel(EmptyPanel panel) { emptyPanel_ = panel; }

    // State.
    const platform::Json& rows() const { return rows_; }
    long nextPage() const { return nextPage_; }
    bool isLoading() const { return service_ != nullptr; }
    bool hasMore() const { return hasMore_; }
    const std::shared_ptr<UNewTableView>& table() const { return table_; }
    const std::shared_ptr<PullRefreshTableHeaderView>& header() const { return header_; }

    // Reload page 0 (as a pull does) and ask for the next page (as the footer does).
    void refresh();
    void loadMore();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

    void pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView& view) override;
    bool pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView& view) override;
    std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView& view) override;
    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) override;

    void DataCacheswithData(const platform::Json& cached, const std::shared_ptr<NTDataService>& service) override;
    void DataSucceedwithData(const platform::Json& reply, const std::shared_ptr<NTDataService>& service) override;
    void DataFailWithMessage(const std::string& message, const std::shared_ptr<NTDataService>& service) override;
    // The empty panel's log-in button.
    void LoginAction() override;

protected:
    ListScreen() = default;

private:
    void firstLoad();
    // keep: how many shown rows stay before the page (default: none for page 0, all otherwise).
    void request(long pageIndex, std::optional<std::size_t> keep = std::nullopt);
    void cancelRequest();
    // Rows kept before the running request's page, then rows.
    void showRows(const platform::Json& pageRows);
    void loadEnded();

    std::shared_ptr<UNewTableView> table_;
    std::shared_ptr<PullRefreshTableHeaderView> header_;
    std::shared_ptr<NTDataService> service_;
    platform::Json rows_ = platform::Json::array();
    std::string offlineCopyName_;
    long pageSize_ = 20;
    float rowHeight_ = 44;
    EmptyPanel emptyPanel_ = EmptyPanel::None;
    long nextPage_ = 0;
    long requestedPage_ = 0;
    std::size_t keptRows_ = 0;
    long long total_ = 0;
    bool hasMore_ = false;
    bool interrupted_ = false;
    std::optional<double> lastUpdated_;
};

}  // namespace paperlark
