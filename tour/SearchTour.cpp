/*
 * Registers the tour steps that walk the search page through its scopes and outcomes, taking a
 * snapshot at each stop. The first step opens the page from the home screen. The later ones look
 * it up again on top of the selected tab's navigation stack and return quietly when it is not
 * there, so they depend on running in the order they are added. Text, scope and results carry over
 * from step to step, because they live in the page and not in the steps. The last step subscribes
 * to a journal, logging in first if needed, then leaves the page and logs out.
 */
#include "tour/TourSteps.h"

#include "browse/JournalListViewController.h"
#include "browse/NTHomeViewController.h"
#include "browse/NTSearchViewController.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/views/RemoteImageView.h"
#include "platform/foundation/Reachability.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kSearchAccount = "13800000002";  // the stand-in's complete student (two journals subscribed)

// Null when the selected tab has no navigation controller or when another screen is on top of it.
// Each step tests for that before touching the page.
std::shared_ptr<NTSearchViewController> searchPage(TourDriver& driver) {
    auto navigation = driver.tabNavigation();
    return navigation ? std::dynamic_pointer_cast<NTSearchViewController>(navigation->topViewController()) : nullptr;
}

// The search in flight ended and the pictures of the rows came (or took too long).
void settle(TourDriver& driver, const std::shared_ptr<NTSearchViewController>& page) {
    // Both conditions have to clear before the wait ends. The half second and the layout that
    // follow let the new rows take their places before their pictures are looked for.
    driver.waitUntil([&] { return !page->isSearching() && !page->setSer(); });
    driver.advance(0.5);
    driver.window()->layoutIfNeeded();
    driver.waitUntil(
        [&] {
            // Held in a std::function so that the lambda can call itself. A hidden picture does
            // not count, but the walk still goes down through hidden parents, so a picture below
            // one can hold the wait until its limit of 5.
            std::function<bool(const View&)> loading = [&](const View& view) {
                if (auto picture = dynamic_cast<const RemoteImageView*>(&view))
                    if (!picture->isHidden() && ImageLoader::shared().isLoading(picture->imageURL())) return true;
                for (const auto& sub : view.subviews())
                    if (loading(*sub)) return true;
                return false;
            };
            return !loading(*page->view());
        },
        5);
    driver.advance(1.5);
}

// Types text into the search field and presses the keyboard's search key.
void searchFor(TourDriver& driver, const std::shared_ptr<NTSearchViewController>& page, const std::string& text) {
    page->searchBar()->setText(text);
    page->searchBar()->pressReturn();
    settle(driver, page);
}

// The button is tapped only if the page has an alert, so a search that raised none passes through.
// The second goes by in both cases.
void closeAlert(TourDriver& driver, const std::shared_ptr<NTSearchViewController>& page, const std::string& button) {
    if (page->lastAlert()) driver.tapText(button);
    driver.advance(1);
}

}  // namespace

void addSearchTour(ScreenTour& tour) {
    tour.add("search-site", [](TourDriver& driver) {
        auto window = driver.window();
        auto tabs = window ? std::dynamic_pointer_cast<TabBarController>(window->rootViewController()) : nullptr;
        if (!tabs) return;
        // The step may start from any tab and any depth, so it selects the first tab and pops to
        // its root without animation. The emptiness test comes first because front() needs at
        // least one controller.
        tabs->setSelectedIndex(0);
        auto navigation = driver.tabNavigation();
        if (!navigation || navigation->viewControllers().empty()) return;
        navigation->popToRootViewController(false);
        driver.advance(1);
        auto home = std::dynamic_pointer_cast<NTHomeViewController>(navigation->viewControllers().front());
        if (!home) return;
        // This is what brings up the search page. If it is not on top a second later, searchPage
        // returns null and the step ends without a snapshot.
        home->search();
        driver.advance(1);
        auto page = searchPage(driver);
        if (!page) return;
        driver.snap("search", "搜索：站内文献（键盘已弹出）");
        searchFor(driver, page, "患者");
        driver.snap("search-site", "搜索站内文献：患者");
    });
    tour.add("search-site-page2", [](TourDriver& driver) {
        auto page = searchPage(driver);
        if (!page) return;
        auto table = page->tableOfScope(NTSearchViewController::Site);
        // Once the loaded rows reach RowNum there is no further page to ask for, and the step ends
        // without pulling.
        if (!table || table->TableData().size() >= static_cast<std::size_t>(table->RowNum())) return;
        // Pulled up past the last row: the footer asks for the next page.
        table->beginDrag();
        table->dragBy(0, table->contentSize().height);
        table->endDrag();
        settle(driver, page);
        driver.snap("search-site-page2", "搜索站内文献：上拉加载第二页");
        // At the end of the second page, before the finger pulls any further: the footer offers the
        // next page under the last row.
        const auto footer = table->loadMoreView();
        if (!footer || footer->isHidden()) {
            driver.missing("the load-more footer");
            return;
        }
        // Puts the lower edge of the visible area 60 points below the top of the footer. With the
        // footer at 900 and a table 600 high the offset is 360, which shows 360 to 960.
        table->setContentOffset({0, footer->frame().y() + 60 - table->bounds().height()});
        driver.advance(0.5);
        driver.snap("search-site-footer", "搜索站内文献：上拉加载更多");
    });
    tour.add("search-failure", [](TourDriver& driver) {
        auto page = searchPage(driver);
        if (!page) return;
        // The network goes away: the search ends with its failure message.
        Reachability::shared().setStatus(NetworkStatus::NotReachable);
        // Does not go through searchFor, whose settle lets at least 2 seconds pass after the
        // search ends. Here the snapshot is taken 0.2 seconds after it.
        page->searchBar()->setText("肺炎");
        page->searchBar()->pressReturn();
        driver.waitUntil([&] { return !page->isSearching(); }, 5);
        driver.advance(0.2);
        driver.snap("search-failure", "搜索：网络不通时的失败提示");
        // Reachability is shared by the whole program, so the status has to be put back before the
        // next step searches.
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        driver.advance(1);
    });
    tour.add("search-suggestions", [](TourDriver& driver) {
        auto page = searchPage(driver);
        if (!page) return;
        searchFor(driver, page, "肺癌");
        driver.snap("search-suggestions", "搜索：您是不是想搜索（建议词）");
        searchFor(driver, page, "zzzz");
        driver.snap("search-nothing", "搜索：未搜索到任何结果");
        // The alert of the fruitless search has to go before the next step uses the page.
        closeAlert(driver, page, "关闭");
    });
    tour.add("search-pubmed", [](TourDriver& driver) {
        auto page = searchPage(driver);
        if (!page) return;
        // The text is set without pressing the search key. The tap on the scope comes while the
        // field holds Chinese text, which is the case the first snapshot shows.
        page->searchBar()->setText("肺癌");
        driver.tapText("Pubmed");
        driver.advance(1);
        driver.snap("search-pubmed-english", "Pubmed 只支持英文搜索");
        closeAlert(driver, page, "确定");
        searchFor(driver, page, "sepsis");
        driver.snap("search-pubmed", "搜索 Pubmed：sepsis");
    });
    tour.add("search-journals", [](TourDriver& driver) {
        auto page = searchPage(driver);
        if (!page) return;
        // A scope whose table has not searched the text searches it when shown.
        page->searchBar()->setText("中华");
        driver.tapText("期刊");
        // The tap itself starts a search, so it is waited out just as one started from the
        // keyboard.
        settle(driver, page);
        driver.snap("search-journals", "搜索期刊：中华");
    });
    tour.add("search-journal-empty", [](TourDriver& driver) {
        auto page = searchPage(driver);
        if (!page) return;
        // A journal with no articles yet: its list shows the empty-list picture.
        page->searchBar()->setText("精神科");
        page->searchBar()->pressReturn();
        settle(driver, page);
        if (!driver.tapText("中华精神科杂志")) return;
        // Still watches the search page, although the tap opens another screen. The requests of
        // the article list are waited for by driver.settle() further down.
        settle(driver, page);
        auto list = driver.visibleAs<JournalListViewController>();
        if (!list) {
            driver.missing("the journal's article list");
            return;
        }
        driver.settle();
        driver.snap("search-journal-empty", "没有文献的期刊（从搜索期刊打开）");
        // Taps the first left bar item that holds a button and stops there, so only one screen is
        // left. The next step needs the search page on top again.
        for (const auto& item : list->navigationItem()->leftBarButtonItems())
            if (auto back = findView<Button>(item->customView())) {
                driver.tap(back);
                break;
            }
        driver.advance(1);
    });
    tour.add("search-journal-subscribe", [](TourDriver& driver) {
        auto page = searchPage(driver);
        if (!page) return;
        // Looks for the button afresh on each call, because logging in and subscribing change the
        // titles in the cells. Only visible cells are searched, and null means that none of them
        // offers a free subscription.
        auto free = [&]() -> std::shared_ptr<View> {
            auto table = page->tableOfScope(NTSearchViewController::Journals);
            if (!table) return nullptr;
            for (const auto& cell : table->visibleCells())
                if (auto button = findView<Button>(cell); button && button->currentTitle() == "免费订阅") return button;
            return nullptr;
        };
        // A session that is already logged in skips the prompt and goes straight to subscribing.
        if (!session().isLoggedIn()) {
            if (auto button = free()) driver.tap(button);
            driver.advance(1);
            driver.snap("search-journal-login", "订阅期刊：未登录时先登录");
            // The prompt's log-in, then the log-in screen it presents.
            auto prompt = findView<NTPopLoginWarn>(driver.window());
            // The prompt is tested first, so without it nothing is tapped.
            if (!prompt || !driver.tapText("登录")) {
                driver.missing("the log-in prompt");
                return;
            }
            driver.advance(1);
            driver.logInThroughTheFlow(kSearchAccount);
            // Lets the page finish what the log-in started, so that the lookup below reads the
            // titles as they stand for this account.
            settle(driver, page);
            driver.snap("search-journal-logged-in", "订阅期刊：登录后，已订阅的期刊显示已订阅");
        }
        if (auto button = free()) {
            driver.tap(button);
            settle(driver, page);
            driver.snap("search-journal-subscribed", "订阅期刊：免费订阅后变为已订阅，订阅人数加一");
        } else {
            driver.missing("a \"免费订阅\" button");
        }
        // Back to the home page and logged out, as the next steps expect.
        page->backAction();
        driver.advance(1);
        logOutOfSession(driver.screenContext().session());
        driver.advance(1);
    });
}

}  // namespace paperlark
