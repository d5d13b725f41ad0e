#pragma once

#include <memory>
#include <string>

#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// A screen of one paged list (a ListSource) in a table, drawn by the kit's ListBinding: the
// pull-to-refresh header reloads page 0, the load-more footer asks for the next page, failures show the
// service's short message (and an empty list says why where its rows would be; a failed next page keeps
// the footer, and pulling up asks again). Leaving the screen cancels the running request; coming back
// repeats it.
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
class ListScreen : public ScreenBase {
public:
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
    // Hooks: after rows changed (any source) and after each load ended (answered, failed or found the
    // device offline), before a pull-to-refresh or a load-more request.
    virtual void rowsDidChange() {}
    virtual void willRefresh() {}
    virtual void willLoadMore() {}

    // Settings, before the view loads.
    void setOfflineCopyName(std::string name) { source_->setOfflineCopyName(std::move(name)); }
    void setPageSize(long size) { source_->setPageSize(size); }
    void setRowHeight(float height) { rowHeight_ = height; }

    // State.
    const std::shared_ptr<ListSource>& source() const { return source_; }
    const platform::Json& rows() const { return source_->rows(); }
    long nextPage() const { return source_->nextPage(); }
    bool isLoading() const { return source_->isLoading(); }
    bool hasMore() const { return source_->canFetchMore(); }
    // Whether an answer left the list without rows (the empty state; not before the first answer, nor
    // after a failure).
    bool answeredEmpty() const { return source_->answeredEmpty(); }
    const std::shared_ptr<UNewTableView>& table() const { return table_; }
    // The list's binding, pull-down header and load-more footer (null until the view loads).
    const std::shared_ptr<ListBinding>& list() const { return list_; }
    std::shared_ptr<PullRefreshTableHeaderView> header() const { return list_ ? list_->header() : nullptr; }
    std::shared_ptr<LoadMoreTableFooterView> footer() const { return list_ ? list_->footer() : nullptr; }

    // Reload page 0 (as a pull does) and ask for the next page (as the footer does).
    void refresh();
    void loadMore();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    explicit ListScreen(AppContext& context);

private:
    std::shared_ptr<ListSource> source_;
    std::shared_ptr<UNewTableView> table_;
    std::shared_ptr<ListBinding> list_;
    float rowHeight_ = 44;
};

}  // namespace paperlark
