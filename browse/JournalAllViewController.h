#pragma once

#include <memory>
#include <optional>
#include <string>

#include "browse/JournalSubscription.h"
#include "browse/NTDropSelectView.h"
#include "core/net/SetService.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// The journal catalogue ("期刊订阅"): recommended journals, or one specialty's, page by page under the
// specialty filter; a row's button subscribes (logged in, identity chosen, account activated), a tap
// opens the journal's articles.
class JournalAllViewController : public ScreenBase,
                                 public NTDropSelectViewDelegate,
                                 public NUserDataServiceOutDelegate {
public:
    PAPERLARK_SCREEN(JournalAllViewController)
    // Pushed with the tab bar hidden.
    static std::shared_ptr<JournalAllViewController> init(AppContext& context) {
        auto screen = make<JournalAllViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }

    static constexpr const char* kPageName = "全部期刊";
    static constexpr const char* kAnalyticsPage = "6-期刊更多展开";
    static constexpr const char* kReadListName = "期刊订阅已读";
    static constexpr const char* kNewReadListName = "new期刊已阅读";
    static constexpr long kPageSize = 20;
    // What an empty list says, of the recommended journals or of one specialty.
    static constexpr const char* kNoRecommendedJournals = "暂无推荐期刊";
    static constexpr const char* kNoJournalsInSpecialty = "该专科暂无期刊";
    // Screen kinds this page opens through the registry.
    static constexpr const char* kSearchScreen = ScreenKind::kSearch;
    static constexpr const char* kIdentityScreen = LoginFlows::kIdentityScreen;
    static constexpr const char* kActivationScreen = LoginFlows::kActivationScreen;

    // The subscribers text of a row: "已有%@人订阅", empty when the count is missing or null.
    static std::string subscribersText(const platform::Json& item);
    // The impact-factor text, none when missing or "null".
    static std::optional<std::string> impactText(const platform::Json& item);

    // The drop-down's choices.
    void requestWithRecommend() override;
    void requestWithSpeciality(const std::string& param) override;
    // A row's subscribe button.
    void subscribeRow(long row);
    void searchAction();
    // The host role of the log-in flows it opens: nothing of its own (the list follows the session's
    // announcement of every change of who is reading).
    void UserInfoSucceedwithData(const platform::Json& data, int type) override;

    const platform::Json& resultData() const { return journals_->rows(); }
    const std::string& specialityAry() const { return specialityAry_; }
    long pageIndex() const { return journals_->nextPage(); }
    bool noNext() const { return !journals_->canFetchMore(); }
    // Whether the first page or a next page is loading.
    bool isReloading() const { return journals_->isLoading() && journals_->requestedPage() == 0; }
    bool isFootLoading() const { return journals_->isLoading() && journals_->requestedPage() > 0; }
    const std::shared_ptr<platform::TableView>& table() const { return rows_->table(); }
    const std::shared_ptr<NTDropSelectView>& dropView() const { return dropView_; }
    const std::shared_ptr<LoadMoreTableFooterView>& footer() const { return list_->footer(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;

protected:
    explicit JournalAllViewController(AppContext& context);

private:
    platform::Json pageParameters(long page) const;
    void requestFirstPage();
    // The first page of speciality ("0": the recommended journals).
    void showSpeciality(const std::string& speciality);
    void animateHeader();
    void finishHeader();
    void setNetworkActivity(bool on);
    std::optional<std::size_t> rowOfJournal(const platform::Json& id) const;
    // The subscription of the journal of row, once the writing gate let it through.
    void subscribe(long row);
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, long row);
    void didSelectRow(const platform::Json& item, long row);
    // The answers of a subscription, the one of journal (by id: rows may move before the reply).
    void subscriptionAnswered(const platform::Json& journal, const platform::Json& reply);
    void subscriptionFailed(const platform::NetError& error);

    std::shared_ptr<NTDropSelectView> dropView_;
    std::shared_ptr<ListSource> journals_;
    std::shared_ptr<TableRows> rows_;
    std::shared_ptr<ListBinding> list_;
    std::shared_ptr<JournalSubscription> setSer_;
    platform::Json isReadArray_ = platform::Json::array();
    std::string specialityAry_ = "0";
};

}  // namespace paperlark
