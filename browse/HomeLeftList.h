#pragma once

#include <memory>

#include "browse/HomePageCalls.h"
#include "browse/HomeRows.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "core/views/scrollTableView.h"

namespace paperlark {

// The home page's left list: the editor's picks (section 0: two rows, then ten and twenty through the
// more row after them) and the specialty feed (section 1, after its heading row) in one table on a
// list binding. The pull-down header waits for the picks and the feed's first page; the footer asks for
// the feed's next page. A stored page of the feed shows only while the feed is empty; the picks show
// their stored reply whatever it holds.
class HomeLeftList : public std::enable_shared_from_this<HomeLeftList> {
public:
    static std::shared_ptr<HomeLeftList> create();
    HomeLeftList(const HomeLeftList&) = delete;
    HomeLeftList& operator=(const HomeLeftList&) = delete;

    // The list on pages' first table (page shows its failures); rows draws the articles.
    void attach(const std::shared_ptr<ScreenBase>& page, const std::shared_ptr<scrollTableView>& pages,
                std::shared_ptr<const HomeRows> rows, HomePageCalls calls);
    // The pull-down header and the load-more footer, which stands at footerFrame until the first page came.
    void addHeaderAndFooter(const platform::Rect& footerFrame);
    // The header's loading state, at the next turn of the loop while the list still waits.
    void showRefreshingSoon();
    // More picks show: ten, then twenty.
    void showMore();
    // The footer goes under the rows.
    void resetFooterFrame();

    const std::shared_ptr<ListSource>& picks() const { return picks_; }
    const std::shared_ptr<ListSource>& feed() const { return feed_; }
    long showNum() const { return showNum_; }
    // The list waits for its picks and the first page of its feed.
    bool reloading() const { return picks_->isLoading() || (feed_->isLoading() && feed_->requestedPage() == 0); }
    // The footer does not follow the scrolling while a next page loads, after a failed first page, and
    // once the feed has ended; after a failed next page it does, and pulling up asks for that page again.
    bool reloadingMore() const {
        return !feed_->canFetchMore() || (!feed_->failure().empty() && feed_->requestedPage() == 0) ||
               (feed_->isLoading() && feed_->requestedPage() > 0);
    }
    const std::shared_ptr<PullRefreshTableHeaderView>& header() const;
    const std::shared_ptr<LoadMoreTableFooterView>& footer() const;

private:
    HomeLeftList();
    void makeLeftList(const std::shared_ptr<ScreenBase>& page, const std::shared_ptr<UNewTableView>& table);
    // The rows of a section, and the item a row shows (null for the heading and the more row).
    long leftRowCount(long section) const;
    const platform::Json* itemOfRow(const platform::IndexPath& path) const;

    std::shared_ptr<AppContext> context_;  // the page's, from attach on
    std::shared_ptr<ListSource> picks_;
    std::shared_ptr<ListSource> feed_;
    std::shared_ptr<ListBinding> left_;
    std::weak_ptr<scrollTableView> pages_;
    std::shared_ptr<const HomeRows> rows_;
    HomePageCalls calls_;
    long showNum_ = 2;
};

}  // namespace paperlark
