// The sample list screen on the kit: loading, paging, refreshing, the offline copy, leaving and coming
// back, against the stand-in, with the screen's text dump compared to golden files.
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/screens/Navigator.h"
#include "core/screens/OfflineCopy.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/screens/tests/SampleArticleCell.h"
#include "core/screens/tests/SampleListScreen.h"
#include "platform/foundation/DateFormat.h"
#include "platform/net/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;
using screenstest::SampleListScreen;

namespace {

class SampleListScreenTest : public paperlark::testing::ScreenTest {
protected:
    void showScreen() {
        screen = SampleListScreen::make();
        nav = showInNavigation(screen);
    }
    std::vector<std::string> pageIndexes() const {
        std::vector<std::string> out;
        for (auto& r : services.server->requestsFor(standin::paths::kLiterature, SampleListScreen::kMethod))
            out.push_back(r.param("pageIndex"));
        return out;
    }
    std::string rowTitle(std::size_t row) const { return jsonText(screen->rows()[row], "itemName").value_or("?"); }

    std::shared_ptr<SampleListScreen> screen;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(SampleListScreenTest, LoadsRefreshesAndPages) {
    holdReplies(standin::paths::kLiterature);
    showScreen();
    ASSERT_TRUE(waitHeld());
    EXPECT_EQ(findLabelIn<Label>(screen->header(), "刷新状态")->text(), "加载中...");
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_SCREEN_GOLDEN("sample-list");
    auto table = screen->table();
    ASSERT_EQ(screen->rows().size(), 20u);
    EXPECT_TRUE(screen->hasMore());
    EXPECT_FLOAT_EQ(table->loadMoreView()->frame().y(), table->contentSize().height);

    // Dragging towards the end fetches the next page by itself.
    for (int i = 0; i < 4 && screen->rows().size() == 20; ++i) {
        drag(table, 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(screen->rows().size(), 40u);
    EXPECT_EQ(screen->nextPage(), 2);
    EXPECT_EQ(rowTitle(20), jsonText(services.catalog->articles()[20], "itemName").value_or("!"));

    // Pulling down from the top reloads the first page.
    table->setContentOffset({0, 0});
    holdReplies(standin::paths::kLiterature);
    drag(table, -200);
    ASSERT_TRUE(waitHeld());
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Loading);
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal);
    // The time of day of the refresh, not the time since the start.
    static const DateFormat clockFormat("HH:mm:ss");
    double wall = RunLoop::main().clock().wallTime();
    std::string shown = findLabelIn<Label>(screen->header(), "上次更新")->text();
    EXPECT_TRUE(shown == "上次更新时间：" + clockFormat.stringFromDate(wall) ||
                shown == "上次更新时间：" + clockFormat.stringFromDate(wall - 1))
        << shown;
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1", "0"}));
    EXPECT_EQ(AnalyticsClient::shared().calls().front(), "beginPage 最新文献");
}

TEST_F(SampleListScreenTest, TheMouseWheelReachesTheNextPageAndPullsToRefresh) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    auto table = screen->table();
    // Wheeling down: each burst ends a short quiet time after its last step, as a drag lets go.
    for (int i = 0; i < 30 && screen->rows().size() == 20; ++i) {
        wheel(table, -5);
        advance(HostPointer::kWheelQuietTime + 0.05);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(screen->rows().size(), 40u);
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1"}));

    // A long spin upwards runs past the top and pulls the list: it reloads the first page.
    holdReplies(standin::paths::kLiterature);
    for (int i = 0; i < 60; ++i) wheel(table, 2);
    advance(HostPointer::kWheelQuietTime + 0.05);
    ASSERT_TRUE(waitHeld());
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Loading);
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1", "0"}));
}

TEST_F(SampleListScreenTest, TodaysOfflineCopyShowsWithoutARequest) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    Json copy = OfflineCopy::read("最新文献");
    EXPECT_TRUE(OfflineCopy::isFromToday(copy));
    EXPECT_EQ(OfflineCopy::rows(copy).size(), 20u);

    showScreen();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(pageIndexes().size(), 1u) << "the second screen read today's copy";
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_TRUE(screen->hasMore());
    EXPECT_EQ(screen->nextPage(), 1);
    EXPECT_SCREEN_GOLDEN("sample-list");
}

TEST_F(SampleListScreenTest, AFailedRefreshSaysSoAndShowsTheOfflineCopy) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::serverError());
    drag(screen->table(), -200);
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    settle();
    EXPECT_TRUE(isShowing(NTDataService::kFailureMessage));
    EXPECT_EQ(screen->rows().size(), 20u);
    advance(1);
    EXPECT_FALSE(isShowing(NTDataService::kFailureMessage));
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal);
    EXPECT_EQ(screen->table()->contentInset(), EdgeInsets{});
}

TEST_F(SampleListScreenTest, AFailedFirstLoadKeepsItsWordsUntilAPullBringsRows) {
    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::serverError());
    showScreen();
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    settle();
    advance(3);
    EXPECT_TRUE(screen->rows().empty());
    EXPECT_TRUE(isShowing(std::string(NTDataService::kFailureMessage) + "\n下拉可以刷新"))
        << "the empty list says why, after the short message has gone";

    services.server->clearFailures();
    drag(screen->table(), -200);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_FALSE(isShowing(std::string(NTDataService::kFailureMessage) + "\n下拉可以刷新"));
}

// The reply of one page of the latest articles as the service gives it: rows [first, first + count).
std::string pageReply(const Json& articles, std::size_t first, std::size_t count) {
    Json rows = Json::array();
    for (std::size_t i = first; i < first + count && i < articles.size(); ++i) rows.push_back(articles[i]);
    return Json{{"resultObj", {{"result", true}}}, {"obj", rows}, {"numRows", articles.size()}}.dump();
}

TEST_F(SampleListScreenTest, ANextPageRepeatingShownRowsAddsOnlyTheNewOnes) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->rows().size(), 20u);
    // New articles came in on the server meanwhile: the second page starts ten rows back.
    const Json& articles = services.catalog->articles();
    services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod,
                                standin::Failure::body(pageReply(articles, 10, 20)));
    auto table = screen->table();
    for (int i = 0; i < 4 && pageIndexes().size() == 1; ++i) {
        drag(table, 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1"}));
    ASSERT_EQ(screen->rows().size(), 30u);
    for (std::size_t row = 0; row < 30; ++row)
        EXPECT_EQ(rowTitle(row), jsonText(articles[row], "itemName").value_or("!")) << row;
    EXPECT_EQ(table->numberOfRowsInSection(0), 30);
}

TEST_F(SampleListScreenTest, AFailedNextPageKeepsTheFooterAndPullingUpAsksForItAgain) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    auto table = screen->table();
    services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod,
                                standin::Failure::serverError());
    for (int i = 0; i < 4 && pageIndexes().size() == 1; ++i) {
        drag(table, 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_FALSE(table->loadMoreView()->isHidden()) << "the footer still offers the page";
    EXPECT_FALSE(isShowing(std::string(NTDataService::kFailureMessage) + "\n下拉可以刷新"))
        << "rows show: no words where they are";

    services.server->clearFailures();
    for (int i = 0; i < 4 && screen->rows().size() == 20; ++i) {
        drag(table, 400);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1", "1"}));
    ASSERT_EQ(screen->rows().size(), 40u);
    EXPECT_EQ(rowTitle(20), jsonText(services.catalog->articles()[20], "itemName").value_or("!"));
}

TEST_F(SampleListScreenTest, AnAcceptedReplyWithoutAListKeepsTheRowsAndTheOfflineCopy) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->rows().size(), 20u);
    for (const char* body : {R"({"resultObj":{"result":true}})", R"({"resultObj":{"result":true},"obj":"none"})",
                             R"({"resultObj":{"result":true},"obj":null,"numRows":0})"}) {
        SCOPED_TRACE(body);
        services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod,
                                    standin::Failure::body(body));
        screen->table()->setContentOffset({0, 0});
        drag(screen->table(), -200);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(screen->rows().size(), 20u);
        EXPECT_EQ(OfflineCopy::rows(OfflineCopy::read("最新文献")).size(), 20u);
    }
    // The next screen, offline, still has the rows to show.
    services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod,
                                standin::Failure::serverError());
    advance(2 * 24 * 3600);  // the copy is no longer today's: the service is asked, and fails
    showScreen();
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    EXPECT_EQ(screen->rows().size(), 20u);
}

TEST_F(SampleListScreenTest, TheLastUpdateShowsTheTwentyFourHourTime) {
    // On to a quarter to eleven in the evening.
    const double wall = RunLoop::main().clock().wallTime();
    std::time_t now = std::time_t(wall);
    std::tm local{};
    localtime_r(&now, &local);
    const int secondsToday = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const int evening = 22 * 3600 + 45 * 60;
    advance(double((evening - secondsToday + 24 * 3600) % (24 * 3600)));
    showScreen();
    ASSERT_TRUE(waitIdle());
    drag(screen->table(), -200);
    ASSERT_TRUE(waitIdle());
    const std::string shown = findLabelIn<Label>(screen->header(), "上次更新")->text();
    EXPECT_EQ(shown.rfind("上次更新时间：22:4", 0), 0u) << shown;
}

TEST_F(SampleListScreenTest, LeavingCancelsAndComingBackRepeatsTheLoad) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    holdReplies(standin::paths::kLiterature);
    screen->refresh();
    ASSERT_TRUE(waitHeld());
    // A row tap opens the article page; no article screen is registered here, so a placeholder.
    ASSERT_TRUE(tapText(rowTitle(0)));
    advance(1);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(nav->topViewController()->className(), "PlaceholderScreen");
    EXPECT_SCREEN_GOLDEN("placeholder");
    // Still held, so the repeated load cannot have finished by the time it is looked at.
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(screen->isLoading());
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(SampleListScreenTest, RowTapOpensTheRegisteredArticleScreen) {
    Json opened;
    ScreenRegistry::add(ScreenKind::kArticle, [&](const Json& args) {
        opened = args;
        auto page = ViewController::create();
        page->setTitle("文献详情");
        return page;
    });
    showScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tapText(rowTitle(1)));
    advance(1);
    EXPECT_EQ(jsonText(opened, "itemID"), jsonText(screen->rows()[1], "itemID"));
    EXPECT_EQ(jsonText(jsonObject(opened, "item"), "itemName"), rowTitle(1));
    EXPECT_EQ(nav->topViewController()->title(), "文献详情");
}

TEST_F(SampleListScreenTest, NavigatorOpensOnlyWebAddresses) {
    showScreen();
    struct Case {
        const char* url;
        bool opens;
    };
    for (auto c : {Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false}, Case{"ftp://a.cn/x", false},
                   Case{"http:", false}, Case{"https://a.cn/x", true}}) {
        EXPECT_EQ(Navigator::shared()->openWebPage(screen, c.url), c.opens) << c.url;
    }
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(SampleListScreenTest, Screenshots) {
    const char* folder = std::getenv("PAPERLARK_SCREENSHOT_DIR");
    std::string base = std::string(folder ? folder : sandboxRoot());
    showScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& cell : findAll<screenstest::SampleArticleCell>())
                if (ImageLoader::shared().isLoading(cell->picture()->imageURL())) return false;
            return true;
        },
        20));
    settle();
    std::string path = base + "/sample-list.png";
    ASSERT_TRUE(Renderer::screenshot(window(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
