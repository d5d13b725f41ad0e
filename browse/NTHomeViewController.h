#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/CycleScrollView.h"
#include "browse/HomeBanner.h"
#include "browse/HomeRows.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "core/views/scrollTableView.h"

namespace paperlark {

// The Home tab's root screen: two pages under a strip of two titles. The left page shows the banner
// carousel and the editor's picks, then the specialty feed, which loads more pages from its footer; the
// right page shows what everyone is reading. Picks, feed and everyone's reading are list sources: their
// stored replies show first, then the service's replies replace them. Each page's table is on a list
// binding of the kit; the left one draws the picks beside the feed.
class NTHomeViewController : public ScreenBase, public scrollTableViewDelegate {
public:
    static constexpr const char* kLeftTitle = "Morvenleaf精选";
    static constexpr const char* kRightTitle = "大家都在看";
    static constexpr const char* kLeftReadList = "首页已读";
    static constexpr const char* kRightReadList = "大家都在看已读";
    static constexpr const char* kPageName = "首页";

    PAPERLARK_SCREEN(NTHomeViewController)
    static std::shared_ptr<NTHomeViewController> init() { return make<NTHomeViewController>(); }
    ~NTHomeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The paged view selected a page.
    void changeSelectView(const std::optional<std::string>& title) override;

    // Requests.
    void loadBannerData();
    void loadRecommendData();
    void loadSpecialtyData();
    void loadHotData();
    void resetLeftTable();
    // The left page's list sources (the benchmarks hand them their replies) and what everyone reads: the
    // rows the tables show.
    const std::shared_ptr<ListSource>& picksSource() const { return picks_; }
    const std::shared_ptr<ListSource>& feedSource() const { return feed_; }
    const std::shared_ptr<ListSource>& everyoneSource() const { return hot_; }
    void resetRightTable();
    void resetTableFooterFrame();

    // Read lists: the one of the page now shown is held in isReadArray.
    void getReadHistoryWithListName(const std::string& name);
    void writeReadHistoryWithID(const std::string& itemID, const std::string& name);

    // Notifications and bar buttons.
    void NeedReloadLeft();
    void JumpURLAction(const std::string& address);
    void moreAction();
    void search();

    // The more row and the banner header.
    void showMore();
    void resetBannerView();
    void pageViewClicked(long index);

    // Statistics of the page.
    void StatisticsEventWithType(const std::string& type);
    void StatisticsPageWithView(const std::string& next);
    void StatisticsPageWithTime(const std::string& seconds);

    const std::shared_ptr<scrollTableView>& scrollTable() const { return scrollTable_; }
    long showNum() const { return showNum_; }
    std::shared_ptr<UNewTableView> leftTable() const;
    std::shared_ptr<UNewTableView> rightTable() const;
    const std::shared_ptr<PullRefreshTableHeaderView>& leftTableHeader() const;
    const std::shared_ptr<PullRefreshTableHeaderView>& rightTableHeader() const;
    const std::shared_ptr<LoadMoreTableFooterView>& leftTableFooter() const;
    const std::shared_ptr<CycleScrollView>& cycleScrollView() const;
    const platform::Json& imageData() const;
    // The feed's next page.
    long index() const { return feed_->nextPage(); }
    // The left page waits for its picks and the first page of its feed.
    bool LeftReloading() const { return picks_->isLoading() || (feed_->isLoading() && feed_->requestedPage() == 0); }
    bool RightReloading() const { return hot_->isLoading(); }
    // The footer does not follow the scrolling while a next page loads, after a failed first page, and
    // once the feed has ended; after a failed next page it does, and pulling up asks for that page again.
    bool LeftReloadingMore() const {
        return !feed_->canFetchMore() || (!feed_->failure().empty() && feed_->requestedPage() == 0) ||
               (feed_->isLoading() && feed_->requestedPage() > 0);
    }
    bool isNeedReloadLeft() const { return isNeedReloadLeft_; }
    const std::vector<std::string>& isReadArray() const { return rows_.readIDs(); }

protected:
    NTHomeViewController();

private:
    std::shared_ptr<NTHomeViewController> page() { return self<NTHomeViewController>(); }
    std::weak_ptr<NTHomeViewController> weakPage() { return weakSelf<NTHomeViewController>(); }
    void makeLeftList(const std::shared_ptr<UNewTableView>& table);
    void makeEveryoneList(const std::shared_ptr<UNewTableView>& table);
    void openRow(platform::TableView& table, const platform::Json& item, const platform::IndexPath& path, bool left);
    void showMessage(const std::string& text);
    void setNetworkIndicator(bool on);
    // Runs at the next turn of the main loop, while the page lives.
    void queue(std::function<void(NTHomeViewController&)> work);
    // The rows of a section of the left page, and the item a row shows (null for the heading and the more
    // row).
    long leftRowCount(long section) const;
    const platform::Json* itemOfRow(const platform::IndexPath& path) const;

    std::shared_ptr<scrollTableView> scrollTable_;
    std::shared_ptr<HomeBanner> banner_;
    HomeRows rows_;
    long showNum_ = 2;
    bool isNeedReloadLeft_ = false;
    double begTime_ = 0;
    std::shared_ptr<ListSource> picks_;
    std::shared_ptr<ListSource> feed_;
    std::shared_ptr<ListSource> hot_;
    // The left page (the feed, with the picks beside it) and the right page.
    std::shared_ptr<ListBinding> left_;
    std::shared_ptr<ListBinding> everyone_;
};

}  // namespace paperlark
