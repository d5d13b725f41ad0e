#include "tour/TourSteps.h"

#include "account/SyncJsonRequest.h"
#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/JournalSubscriptionCell.h"
#include "browse/NTDropSelectView.h"
#include "browse/NTJournalViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/NTPopLoginWarn.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace paperlark {

namespace {

constexpr const char* kTourAccount = "13800000002";          // the stand-in's complete student
constexpr const char* kEmptyJournal = "中华精神科杂志";      // the stand-in's journal without articles
constexpr const char* kSpecialtyWithoutJournals = "肾内科";  // no journal of the stand-in's is filed under it

// The first button of the screen's left bar item: its back (or "me") button.
std::shared_ptr<platform::Button> leftBarButton(const std::shared_ptr<platform::ViewController>& screen) {
    if (!screen) return nullptr;
    for (const auto& item : screen->navigationItem()->leftBarButtonItems()) {
        std::vector<std::shared_ptr<platform::Button>> buttons;
        collectShownViews(item->customView(), buttons);
        if (!buttons.empty()) return buttons.front();
    }
    return nullptr;
}

}  // namespace

void addJournalTour(ScreenTour& tour) {
    tour.add("journals", [](TourDriver& driver) {
        if (!driver.tapTab("期刊")) return;
        driver.settle();
        driver.snap("journals", "期刊：订阅的期刊（未登录时为推荐期刊）与更新数");
    });
    tour.add("journals-pull", [](TourDriver& driver) {
        auto tab = driver.visibleAs<NTJournalViewController>();
        auto grid = findView<allOfJournal>(driver.window());
        if (!tab || !grid || grid->itemViews().size() < 2) return driver.missing("the Journals grid");
        // Pulled down by hand and held: the grid's own header.
        const platform::Point top = grid->convertPointToView({grid->bounds().width() / 2, 40}, nullptr);
        driver.pressAt(top);
        for (int i = 1; i <= 8; ++i) driver.moveTo({top.x, top.y + 12.f * float(i)});
        if (driver.waitForState("the grid's pull-down header",
                                [] { return platform::ViewQuery::findTextContaining("下拉可以刷新") != nullptr; }))
            driver.snap("journals-pull", "期刊：下拉刷新的表头（下拉可以刷新）");
        // Pulled past where it reloads and let go while the service fails: the message says why, over the
        // journals kept from the last answer.
        standinControl("m=setFailure&mode=500&targetPath=" + std::string(ServletAddress::kLiterature) + "&targetM=");
        for (int i = 9; i <= 20; ++i) driver.moveTo({top.x, top.y + 12.f * float(i)});
        driver.advance(0.2);
        driver.releaseAt({top.x, top.y + 240.f});
        if (driver.waitForState("the Journals grid's failed reload", [&] {
                // The grid come back to rest under the bar, the header gone.
                return !tab->isRequesting() && !grid->isDragging() && !grid->isDecelerating() &&
                       grid->contentOffset().y <= 0.5f - grid->contentInset().top &&
                       grid->contentOffset().y >= -0.5f - grid->contentInset().top &&
                       platform::ViewQuery::findTextContaining(NTDataService::kFailureMessage) != nullptr;
            }))
            driver.snap("journals-failure", "期刊：下拉刷新失败（亲，网络连接不畅），仍显示上次的期刊");
        standinControl("m=clearFailures");
        // Pulled again with the service back: the journals return.
        driver.dragView(grid, -240);
        driver.waitForState("the Journals grid reloaded", [&] {
            return !tab->isRequesting() && findView<allOfJournal>(driver.window())->itemViews().size() > 1;
        });
        driver.settle();
    });
    tour.add("journal-catalogue", [](TourDriver& driver) {
        auto grid = findView<allOfJournal>(driver.window());
        if (!grid || grid->itemViews().empty()) return;
        driver.tap(grid->itemViews().back()->Btn());
        driver.settle();
        driver.snap("journal-catalogue", "期刊订阅：推荐期刊");
        auto catalogue = driver.visibleAs<JournalAllViewController>();
        if (!catalogue) return driver.missing("the journal catalogue");
        // More journals than a page: pulled up past the last row, the next page loads under it.
        snapLoadMoreWhileHeld(driver, catalogue->table(), "getRemmendJournalByLoginStatus",
                              "journal-catalogue-load-more", "期刊订阅：上拉加载更多（等待下一页）");
    });
    tour.add("journal-dropdown", [](TourDriver& driver) {
        auto drop = findView<NTDropSelectView>(driver.window());
        if (!drop) return;
        driver.tap(drop->leftButton());
        driver.advance(0.5);
        if (!driver.tapText("内科")) return;
        driver.advance(0.5);
        driver.snap("journal-dropdown", "期刊订阅：专科筛选");
        // A specialty without journals says so under the filter.
        if (!driver.tapText(kSpecialtyWithoutJournals)) return;
        if (!driver.waitForState("the words of a specialty without journals", [] {
                return platform::ViewQuery::findText(JournalAllViewController::kNoJournalsInSpecialty) != nullptr;
            }))
            return;
        driver.settle();
        driver.snap("journal-catalogue-empty-specialty", "期刊订阅：没有期刊的专科（该专科暂无期刊）");
        driver.tap(drop->leftButton());
        driver.advance(0.5);
        if (!platform::ViewQuery::findText("呼吸内科") && !driver.tapText("内科")) return;
        driver.advance(0.5);
        driver.tapText("呼吸内科");
        driver.settle();
        driver.snap("journal-catalogue-specialty", "期刊订阅：呼吸内科的期刊");
    });
    tour.add("journal-articles", [](TourDriver& driver) {
        auto table = findView<platform::TableView>(driver.window());
        if (!table || table->numberOfRowsInSection(0) == 0) return;
        driver.tap(table->visibleCells().front());
        driver.settle();
        driver.snap("journal-articles", "一本期刊的文献列表");
    });
    tour.add("journal-articles-pull", [](TourDriver& driver) {
        auto list = driver.visibleAs<JournalListViewController>();
        if (!list) return;
        // Pulled down by hand and held: the list pages' own header.
        const auto table = list->table();
        const platform::Point top = table->convertPointToView({table->bounds().width() / 2, 40}, nullptr);
        driver.pressAt(top);
        for (int i = 1; i <= 8; ++i) driver.moveTo({top.x, top.y + 12.f * float(i)});
        driver.advance(0.2);
        driver.snap("journal-articles-pull", "期刊文献列表：下拉刷新的表头");
        driver.moveTo(top);
        driver.releaseAt(top);
        driver.settle();
    });
    tour.add("journal-catalogue-login", [](TourDriver& driver) {
        if (auto back = leftBarButton(driver.visibleScreen())) driver.tap(back);
        driver.settle();
        auto catalogue = driver.visibleAs<JournalAllViewController>();
        if (!catalogue) return;
        if (!session().isLoggedIn()) {
            auto free = buttonTitled(catalogue->table(), "免费订阅");
            if (!free) return;
            driver.tap(free);
            driver.advance(0.5);
            driver.snap("journal-catalogue-login", "期刊订阅：未登录时免费订阅先登录");
            driver.tapText("登录");
            driver.advance(1);
            driver.logInThroughTheFlow(kTourAccount);
        }
        // The journal without articles yet, so that the Journals tab shows one below.
        std::shared_ptr<platform::Button> free;
        for (const auto& row : catalogue->table()->visibleCells())
            if (auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(row);
                cell && cell->titleLabel()->text() == kEmptyJournal &&
                cell->subscriptionButton()->currentTitle() == "免费订阅")
                free = cell->subscriptionButton();
        if (!free) free = buttonTitled(catalogue->table(), "免费订阅");
        if (free) {
            driver.tap(free);
            driver.settle();
        }
        driver.snap("journal-catalogue-subscribed", "期刊订阅：登录后订阅（已订阅的行，已读新刊的图钉）");
    });
    tour.add("journals-logged-in", [](TourDriver& driver) {
        driver.backToTabs();
        driver.tapTab("期刊");
        driver.settle();
        auto tab = driver.visibleAs<NTJournalViewController>();
        // The reader's own journals come with the edit button.
        if (tab) driver.waitUntil([&] { return tab->isEditButtonShown(); }, 5);
        driver.advance(1);
        driver.snap("journals-logged-in", "期刊：登录后为订阅的期刊");
        const auto edit = tab && tab->isEditButtonShown() ? driver.barButtonAtEnd(true) : nullptr;
        if (!edit) return;
        driver.tap(edit);
        driver.advance(1);
        driver.snap("journals-edit", "期刊：编辑（删除订阅）");
        driver.tap(edit);
        driver.advance(1);
        // A journal without articles, when the reader has one: its list shows the empty-list picture.
        for (std::size_t i = 0; i + 1 < tab->JournalView()->itemViews().size(); ++i) {
            driver.tap(tab->JournalView()->itemViews()[i]->Btn());
            driver.settle();
            auto list = driver.visibleAs<JournalListViewController>();
            const bool empty = list && list->myBgImageView() && !list->myBgImageView()->isHidden();
            if (!list) break;
            if (empty) driver.snap("journal-empty", "没有文献的期刊");
            if (auto back = leftBarButton(list)) driver.tap(back);
            driver.settle();
            if (empty) break;
        }
    });
    tour.add("home-logged-in", [](TourDriver& driver) {
        driver.tapTab("首页");
        driver.settle();
        driver.snap("home-logged-in", "首页：登录后的推荐与收藏标记");
        // The next steps start logged out.
        logOutOfSession(driver.screenContext().session());
        // The home list follows the device's fresh key: the next steps open what it shows then.
        driver.settle();
    });
}

}  // namespace paperlark
