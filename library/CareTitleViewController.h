#pragma once

#include <memory>
#include <string>

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// The articles the service finds for one followed keyword (a ListSource, whatever the reply's result
// says), paged from the load-more footer (a blank last row makes room for it while more pages exist),
// with read and favourite marks; a tap opens the article page with the row. No pull-to-refresh and no
// log-in needed.
class CareTitleViewController : public ScreenBase {
public:
    static constexpr double kMessageSeconds = 0.5;

    PAPERLARK_SCREEN(CareTitleViewController)
    static std::shared_ptr<CareTitleViewController> init(AppContext& context) {
        auto screen = make<CareTitleViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }
    void setKeyword(std::string keyword) { keyword_ = std::move(keyword); }
    const std::string& keyword() const { return keyword_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return rows_->table(); }
    const platform::Json& rows() const { return list_->rows(); }
    // No further page is offered: the footer is put away.
    bool noNext() const { return !list_->footerShown(); }
    const std::shared_ptr<LoadMoreTableFooterView>& footer() const { return list_->footer(); }

protected:
    explicit CareTitleViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::string keyword_;
    std::shared_ptr<TableRows> rows_;
    std::shared_ptr<ListBinding> list_;
};

}  // namespace paperlark
