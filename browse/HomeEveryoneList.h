#pragma once

#include <memory>

#include "browse/HomePageCalls.h"
#include "browse/HomeRows.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"

namespace paperlark {

// The home page's right list: what everyone is reading, one page of twenty, on a list binding with a
// pull-down header. Its stored reply shows first, whatever it holds, then the service's.
class HomeEveryoneList : public std::enable_shared_from_this<HomeEveryoneList> {
public:
    static std::shared_ptr<HomeEveryoneList> create();
    HomeEveryoneList(const HomeEveryoneList&) = delete;
    HomeEveryoneList& operator=(const HomeEveryoneList&) = delete;

    // The list on table (page shows its failures); rows draws the articles.
    void attach(const std::shared_ptr<ScreenBase>& page, const std::shared_ptr<UNewTableView>& table,
                std::shared_ptr<const HomeRows> rows, HomePageCalls calls);
    // The header shows the list loading from the next turn on (no animation before it is made).
    void showRefreshingSoon();

    const std::shared_ptr<ListSource>& source() const { return hot_; }
    const std::shared_ptr<PullRefreshTableHeaderView>& header() const;

private:
    HomeEveryoneList();
    void makeEveryoneList(const std::shared_ptr<ScreenBase>& page, const std::shared_ptr<UNewTableView>& table);

    std::shared_ptr<AppContext> context_;  // the page's, from attach on
    std::shared_ptr<ListSource> hot_;
    std::shared_ptr<ListBinding> everyone_;
    std::weak_ptr<UNewTableView> table_;
    std::shared_ptr<const HomeRows> rows_;
    HomePageCalls calls_;
};

}  // namespace paperlark
