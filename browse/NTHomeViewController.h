#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/CycleScrollView.h"
#include "browse/HomeBanner.h"
#include "browse/HomeEveryoneList.h"
#include "browse/HomeLeftList.h"
#include "browse/HomeRows.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "core/views/scrollTableView.h"

namespace paperlark {

// The Home tab's root screen: two pages under a strip of two titles (HomeBar above them). The left page
// shows the banner carousel (HomeBanner) over the editor's picks and the specialty feed, which loads
// more pages from its footer (HomeLeftList); the right page shows what everyone is reading
// (HomeEveryoneList). Picks, feed and everyone's reading are list sources: their stored replies show
// first, then the service's replies replace them. HomeRows draws the rows and keeps the read list of
// the page shown.
class NTHomeViewController : public ScreenBase, public scrollTableViewDelegate {
public:
    static constexpr const char* kLeftTitle = "Morvenleaf精选";
    static constexpr const char* kRightTitle = "大家都在看";
    static constexpr const char* kLeftReadList = "首页已读";
    static constexpr const char* kRightReadList = "大家都在看已读";
    static constexpr const char* kPageName = "首页";

    PAPERLARK_SCREEN(NTHomeViewController)
    static std::shared_ptr<NTHomeViewController> init(AppContext& context) {
        return make<NTHomeViewController>(context);
    }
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
    const std::shared_ptr<ListSource>& picksSource() const { return left_->picks(); }
    const std::shared_ptr<ListSource>& feedSource() const { return left_->feed(); }
    const std::shared_ptr<ListSource>& everyoneSource() const { return everyone_->source(); }
    void resetRightTable();
    void resetTableFooterFrame();

    // Read lists: the one of the page now shown is held in isReadArray.
    void getReadHistoryWithListName(const std::string& name);
    void writeReadHistoryWithID(const std::string& itemID, const std::string& name);

    // Notifications and bar buttons.
    // The feed is asked again (a change of who is reading): at once when the page shows, else when it
    // shows again.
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
    long showNum() const { return left_->showNum(); }
    std::shared_ptr<UNewTableView> leftTable() const;
    std::shared_ptr<UNewTableView> rightTable() const;
    const std::shared_ptr<PullRefreshTableHeaderView>& leftTableHeader() const { return left_->header(); }
    const std::shared_ptr<PullRefreshTableHeaderView>& rightTableHeader() const { return everyone_->header(); }
    const std::shared_ptr<LoadMoreTableFooterView>& leftTableFooter() const { return left_->footer(); }
    const std::shared_ptr<CycleScrollView>& cycleScrollView() const;
    const platform::Json& imageData() const;
    // The feed's next page.
    long index() const { return feedSource()->nextPage(); }
    // The left page waits for its picks and the first page of its feed.
    bool LeftReloading() const { return left_->reloading(); }
    bool RightReloading() const { return everyoneSource()->isLoading(); }
    // Whether the left page's footer stays where it is (see HomeLeftList::reloadingMore).
    bool LeftReloadingMore() const { return left_->reloadingMore(); }
    bool isNeedReloadLeft() const { return isNeedReloadLeft_; }
    const std::vector<std::string>& isReadArray() const { return rows_->readIDs(); }

protected:
    explicit NTHomeViewController(AppContext& context) : ScreenBase(context) {}

private:
    // The feed asked again when it must be and its page shows it.
    void reloadLeftWhenNeeded();
    std::shared_ptr<NTHomeViewController> page() { return self<NTHomeViewController>(); }
    std::weak_ptr<NTHomeViewController> weakPage() { return weakSelf<NTHomeViewController>(); }
    // What a list asks of the page; left: the left page's list.
    HomePageCalls listCalls(bool left);
    void observe();
    void openRow(platform::TableView& table, const platform::Json& item, const platform::IndexPath& path, bool left);
    void showMessage(const std::string& text);
    void setNetworkIndicator(bool on);
    // Runs at the next turn of the main loop, while the page lives.
    void queue(std::function<void(NTHomeViewController&)> work);

    std::shared_ptr<scrollTableView> scrollTable_;
    std::shared_ptr<HomeBanner> banner_;
    std::shared_ptr<HomeRows> rows_ = std::make_shared<HomeRows>();
    bool isNeedReloadLeft_ = false;
    double begTime_ = 0;
    // The left page (the feed, with the picks beside it) and the right page.
    std::shared_ptr<HomeLeftList> left_ = HomeLeftList::create();
    std::shared_ptr<HomeEveryoneList> everyone_ = HomeEveryoneList::create();
};

}  // namespace paperlark
