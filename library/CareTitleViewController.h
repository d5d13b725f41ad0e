#pragma once

#include <memory>
#include <string>

#include "core/net/SyncConnection.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// The articles the service finds for one followed keyword, paged from the load-more footer (a blank
// last row makes room for it while more pages exist), with read and favourite marks; a tap opens the
// article page with the row. No pull-to-refresh and no log-in needed.
class CareTitleViewController : public ScreenBase,
                                public platform::TableViewDelegate,
                                public platform::TableViewDataSource,
                                public LoadMoreTableFooterDelegate,
                                public SyncConnectionDelegate {
public:
    static constexpr double kMessageSeconds = 0.5;

    PAPERLARK_SCREEN(CareTitleViewController)
    static std::shared_ptr<CareTitleViewController> init() {
        auto screen = make<CareTitleViewController>();
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    ~CareTitleViewController() override;

    void setKeyword(std::string keyword) { keyword_ = std::move(keyword); }
    const std::string& keyword() const { return keyword_; }

    void loadData();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    void tableViewWillDisplayCell(platform::TableView& table, const std::shared_ptr<platform::TableViewCell>& cell,
                                  const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) override;

    void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>&,
                                                       const platform::Json&) override {}
    void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                         const platform::Json& reply) override;
    void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::NetError& error) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const platform::Json& rows() const { return resultData_; }
    long pageIndex() const { return pageIndex_; }
    bool noNext() const { return noNext_; }
    const std::shared_ptr<LoadMoreTableFooterView>& footer() const { return loadMoreFooterView_; }

protected:
    CareTitleViewController() = default;

private:
    void showShortText(const std::string& text);
    void finishedLoadData();

    std::string keyword_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<LoadMoreTableFooterView> loadMoreFooterView_;
    std::shared_ptr<SyncConnection> sync_;
    platform::Json resultData_ = platform::Json::array();
    long pageIndex_ = 0;
    bool noNext_ = true;
};

}  // namespace paperlark
