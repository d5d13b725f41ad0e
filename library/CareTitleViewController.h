#pragma once

#include <memory>
#include <string>

#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// The articles the service finds for one followed keyword (a ListSource, whatever the reply's result
// says), paged from the load-more footer (a blank last row makes room for it while more pages exist),
// with read and favourite marks; a tap opens the article page with the row. No pull-to-refresh and no
// log-in needed.
class CareTitleViewController : public ScreenBase,
                                public platform::TableViewDelegate,
                                public platform::TableViewDataSource,
                                public LoadMoreTableFooterDelegate {
public:
    static constexpr double kMessageSeconds = 0.5;

    PAPERLARK_SCREEN(CareTitleViewController)
    static std::shared_ptr<CareTitleViewController> init() {
        auto screen = make<CareTitleViewController>();
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    void setKeyword(std::string keyword) { keyword_ = std::move(keyword); }
    const std::string& keyword() const { return keyword_; }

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

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const platform::Json& rows() const { return source_->rows(); }
    // No further page is offered: the footer is put away.
    bool noNext() const { return loadMoreFooterView_->isHidden(); }
    const std::shared_ptr<LoadMoreTableFooterView>& footer() const { return loadMoreFooterView_; }

protected:
    CareTitleViewController() = default;

private:
    void listChanged(ListSource::Change change);
    void showFooter(bool shown, bool reload);

    std::string keyword_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<LoadMoreTableFooterView> loadMoreFooterView_;
    std::shared_ptr<ListSource> source_;
};

}  // namespace paperlark
