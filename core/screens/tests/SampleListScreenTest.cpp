// The sample list screen on the kit: loading, paging, refreshing, the offline copy, leaving and coming
// back, against the stand-in, with the screen's text dump compared to golden files.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/screens/Navigator.h"
#include "core/screens/OfflineCopy.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/screens/tests/SampleArticleCell.h"
#include "core/screens/tests/SampleListScreen.h"
#include "platform/foundation/DateFormat.h"
#include "platform/net/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/ShortMessageSlot.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;
using screenstest::SampleListScreen;

namespace {

// Holds the newest screen and its navigation controller. A test may call showScreen twice: the
// second call replaces both, while pageIndexes goes on counting the requests of the first screen
// too.
class SampleListScreenTest : public paperlark::testing::ScreenTest {
protected:
    void showScreen() {
        screen = SampleListScreen::make(*context);
        nav = showInNavigation(screen);
    }
    std::vector<std::string> pageIndexes() const {
        std::vector<std::string> out;
        for (auto& r : services.server->requestsFor(standin::paths::kLiterature, SampleListScreen::kMethod))
            out.push_back(r.param("pageIndex"));
        return out;
    }
    // The index must be below the number of rows. A missing title reads "?" here and "!" on the
    // expected side of the comparisons, so a title missing on both sides still fails.
    std::string rowTitle(std::size_t row) const { return jsonText(screen->rows()[row], "itemName").value_or("?"); }
    // The rows on show with a picture address, after the pictures have been fetched.
    std::vector<std::shared_ptr<screenstest::SampleArticleCell>> rowsWithPictures() {
        // EXPECT and not ASSERT, since googletest allows ASSERT only in functions returning void.
        // After a timeout the failure is noted and the cells are returned all the same.
        EXPECT_TRUE(runUntil(
            [&] {
                for (auto& cell : findAll<screenstest::SampleArticleCell>())
                    if (ImageLoader::shared().isLoading(cell->picture()->imageURL())) return false;
                return true;
            },
            20));
        std::vector<std::shared_ptr<screenstest::SampleArticleCell>> out;
        // A row without a picture address gives its cell an empty one; such cells have no picture
        // to compare and are left out.
        for (auto& cell : findAll<screenstest::SampleArticleCell>())
            if (!cell->picture()->imageURL().empty()) out.push_back(cell);
        return out;
    }
    // The row's picture is the one of its own address (the stored file decoded here as the row does),
    // and ready to be drawn.
    void expectShowsItsOwnPicture(const screenstest::SampleArticleCell& cell) {
        const auto& picture = cell.picture();
        SCOPED_TRACE(cell.titleLabel()->text() + " " + picture->imageURL());
        std::string address;
        for (const auto& row : screen->rows())
            if (jsonText(row, "itemName") == cell.titleLabel()->text()) address = jsonText(row, "picUrl").value_or("");
        EXPECT_EQ(picture->imageURL(), address);
        const auto stored = ImageLoader::shared().cachedPath(address);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next cell.
        ASSERT_TRUE(stored);
        // Decoded for the size the view has, as the pixels are compared one to one below and
        // another target size could give other dimensions.
        const auto expected = ImageFitting::imageOfFileForShownSize(*stored, picture->bounds().size);
        const auto shown = picture->image();
        ASSERT_TRUE(expected && shown);
        ASSERT_NE(shown, picture->placeholderImage());
        EXPECT_TRUE(shown->preparedArgb()) << "decoded for drawing with the picture";
        EXPECT_EQ(shown->pixelWidth(), expected->pixelWidth());
        EXPECT_EQ(shown->pixelHeight(), expected->pixelHeight());
        // Compared inside EXPECT_TRUE so that a mismatch does not print both pixel buffers; the
        // sizes checked above give the readable part of a failure.
        EXPECT_TRUE(shown->rgba() == expected->rgba());
    }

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
        // The 20 rows are 1520 high, so four drags of 400 are enough to pass them. Looking at the
        // row count before each drag stops the loop at the second page.
        drag(table, 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(screen->rows().size(), 40u);
    // Pages count from 0: with pages 0 and 1 loaded, the next one is 2.
    EXPECT_EQ(screen->nextPage(), 2);
    // Row 20 is the first of the second page, so this shows that the page was added after the old
    // rows and in the catalogue's order.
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
    // The refresh may have been stamped just before the second changed: with the clock now at
    // 10:00:01, a header saying 10:00:00 is right as well.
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
        // Negative steps move towards the end, positive ones back to the top. The loop ends once
        // the second page is in, so that the list of requests stays at two.
        wheel(table, -5);
        advance(HostPointer::kWheelQuietTime + 0.05);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(screen->rows().size(), 40u);
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1"}));

    // A long spin upwards runs past the top and pulls the list: it reloads the first page.
    holdReplies(standin::paths::kLiterature);
    for (int i = 0; i < 60; ++i) wheel(table, 2);
    // Pulled past the top, the list is let go once the spin has paused for good.
    advance(HostPointer::kWheelSpinPause + 0.05);
    // Only a list that was let go past the threshold sends a request, so a held reply proves that
    // the spin counted as a pull.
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
    // The name has to be the one make gives to setOfflineCopyName, or another copy would be read.
    Json copy = OfflineCopy::read("最新文献");
    EXPECT_TRUE(OfflineCopy::isFromToday(copy));
    EXPECT_EQ(OfflineCopy::rows(copy).size(), 20u);

    showScreen();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(pageIndexes().size(), 1u) << "the second screen read today's copy";
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_TRUE(screen->hasMore());
    // The copy counts as page 0 already loaded, so paging goes on with page 1 and does not fetch
    // the same rows again.
    EXPECT_EQ(screen->nextPage(), 1);
    // The same golden file as for a load from the service: rows read from the copy must look no
    // different.
    EXPECT_SCREEN_GOLDEN("sample-list");
}

TEST_F(SampleListScreenTest, AFailedRefreshSaysSoAndShowsTheOfflineCopy) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    // Set only after a good first load, so that there are rows and an offline copy to fall back on
    // when the refresh fails.
    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::serverError());
    drag(screen->table(), -200);
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    settle();
    EXPECT_TRUE(isShowing(NTDataService::kFailureMessage));
    EXPECT_EQ(screen->rows().size(), 20u);
    // How long the message stays depends on its text, so the wait is worked out from it, with a
    // little over.
    advance(platform::ShortMessageSlot::readingSeconds(NTDataService::kFailureMessage) + 0.1);
    EXPECT_FALSE(isShowing(NTDataService::kFailureMessage));
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal);
    // An inset left behind would keep an empty band open above the first row.
    EXPECT_EQ(screen->table()->contentInset(), EdgeInsets{});
}

TEST_F(SampleListScreenTest, AFailedFirstLoadKeepsItsWordsUntilAPullBringsRows) {
    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::serverError());
    showScreen();
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    settle();
    advance(3);
    EXPECT_TRUE(screen->rows().empty());
    // These words are the short message with a second line about pulling, so the text looked for
    // here differs from that of the short message.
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
    // Stops at the end of the articles: with 25 of them, first 10 and count 20 give rows 10 to 24.
    for (std::size_t i = first; i < first + count && i < articles.size(); ++i) rows.push_back(articles[i]);
    // numRows is the length of the whole list, while obj holds this page's rows only.
    return Json{{"resultObj", {{"result", true}}}, {"obj", rows}, {"numRows", articles.size()}}.dump();
}

TEST_F(SampleListScreenTest, ANextPageRepeatingShownRowsAddsOnlyTheNewOnes) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->rows().size(), 20u);
    // New articles came in on the server meanwhile: the second page starts ten rows back.
    const Json& articles = services.catalog->articles();
    // The failure slot serves here to send a fixed, accepted reply: articles 10 to 29, of which 10
    // to 19 are already on show.
    services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod,
                                standin::Failure::body(pageReply(articles, 10, 20)));
    auto table = screen->table();
    // Counts requests and not rows, so the loop would end at the second request even if that page
    // added nothing.
    for (int i = 0; i < 4 && pageIndexes().size() == 1; ++i) {
        drag(table, 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1"}));
    // Twenty shown and twenty received, less the ten they share, make 30. The loop below also
    // checks that they stand in catalogue order without a gap.
    ASSERT_EQ(screen->rows().size(), 30u);
    for (std::size_t row = 0; row < 30; ++row)
        EXPECT_EQ(rowTitle(row), jsonText(articles[row], "itemName").value_or("!")) << row;
    // The table has to be told of the 10 rows really added, not of the 20 received.
    EXPECT_EQ(table->numberOfRowsInSection(0), 30);
}

TEST_F(SampleListScreenTest, AFailedNextPageKeepsTheFooterAndPullingUpAsksForItAgain) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    auto table = screen->table();
    services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod,
                                standin::Failure::serverError());
    // A failed page leaves the row count at 20, so the number of requests is what tells the loop
    // to stop.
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
    // Page 1 is asked for twice: a failure does not move the page number on, otherwise rows 20 to
    // 39 would be skipped.
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1", "1"}));
    ASSERT_EQ(screen->rows().size(), 40u);
    EXPECT_EQ(rowTitle(20), jsonText(services.catalog->articles()[20], "itemName").value_or("!"));
}

TEST_F(SampleListScreenTest, AnAcceptedReplyWithoutAListKeepsTheRowsAndTheOfflineCopy) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->rows().size(), 20u);
    // The service accepts each of these, but obj is absent, a string or null. None holds an array,
    // so none may be taken for an empty list that wipes the rows or the copy.
    for (const char* body : {R"({"resultObj":{"result":true}})", R"({"resultObj":{"result":true},"obj":"none"})",
                             R"({"resultObj":{"result":true},"obj":null,"numRows":0})"}) {
        SCOPED_TRACE(body);
        services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod,
                                    standin::Failure::body(body));
        // From the top, a drag of -200 pulls the header out; from further down it would first
        // scroll the rows back.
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
    // The rows come from a copy two days old: its age makes the screen ask the service first, yet
    // it still serves when that fails.
    EXPECT_EQ(screen->rows().size(), 20u);
}

TEST_F(SampleListScreenTest, TheLastUpdateShowsTheTwentyFourHourTime) {
    // On to a quarter to eleven in the evening.
    const double wall = RunLoop::main().clock().wallTime();
    std::time_t now = std::time_t(wall);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds since local midnight, as the header shows local time: 10:00:00 gives 36000.
    const int secondsToday = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const int evening = 22 * 3600 + 45 * 60;
    // Adding a day before the remainder keeps the step from going negative. At 23:00:00 it is
    // (81900 - 82800 + 86400) % 86400 = 85500, which leads to 22:45 the next day.
    advance(double((evening - secondsToday + 24 * 3600) % (24 * 3600)));
    showScreen();
    ASSERT_TRUE(waitIdle());
    drag(screen->table(), -200);
    ASSERT_TRUE(waitIdle());
    const std::string shown = findLabelIn<Label>(screen->header(), "上次更新")->text();
    // Compares up to the tens of the minutes, which leaves room for the time the loads take after
    // 22:45. A twelve-hour clock would show 10:4 and fail.
    EXPECT_EQ(shown.rfind("上次更新时间：22:4", 0), 0u) << shown;
}

TEST_F(SampleListScreenTest, LeavingCancelsAndComingBackRepeatsTheLoad) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    // Held from here until after the return, so that the refresh is surely unfinished when the
    // screen is left.
    holdReplies(standin::paths::kLiterature);
    drag(screen->table(), -200);
    ASSERT_TRUE(waitHeld());
    ASSERT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Loading);
    // A row tap opens the article page; no article screen is registered here, so a placeholder.
    ASSERT_TRUE(tapText(rowTitle(0)));
    advance(1);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal) << "the header stops waiting";
    EXPECT_EQ(nav->topViewController()->className(), "PlaceholderScreen");
    EXPECT_SCREEN_GOLDEN("placeholder");
    // Still held, so the repeated load cannot have finished by the time it is looked at.
    nav->popViewController(false);
    settle();
    // Nothing was pulled after coming back, so a running load can only be the one the screen
    // repeats by itself.
    EXPECT_TRUE(screen->isLoading());
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    // The first load, the refresh cut short and its repeat. The cancelled request counts too, as
    // it had already reached the server.
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(SampleListScreenTest, RowTapOpensTheRegisteredArticleScreen) {
    Json opened;
    // Must be registered before the tap; without an article screen a placeholder opens, as in the
    // test above. The factory writes to opened by reference, which is why that is declared outside
    // it.
    ScreenTable::of(*context).add(ScreenKind::kArticle, [&](AppContext&, const Json& args) {
        opened = args;
        auto page = ViewController::create();
        page->setTitle("文献详情");
        return page;
    });
    showScreen();
    ASSERT_TRUE(waitIdle());
    // The second row and not the first, so that a tap handler passing on row 0 whatever was tapped
    // would be caught.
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
    // Other schemes are refused, and so is "http:", which has a web scheme but no host.
    for (auto c : {Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false}, Case{"ftp://a.cn/x", false},
                   Case{"http:", false}, Case{"https://a.cn/x", true}}) {
        EXPECT_EQ(Navigator::of(*context)->openWebPage(screen, c.url), c.opens) << c.url;
    }
    advance(1);
    // The list and one web page: of the five addresses only the last was pushed, and the refused
    // ones left nothing on the stack.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(SampleListScreenTest, RowPicturesAreDecodedAwayFromTheMainThread) {
    // The count may already stand above zero, so the test compares it with this starting value.
    const std::size_t decodedHere = picturesDecodedOnThisThread();
    showScreen();
    ASSERT_TRUE(waitIdle());
    auto shownFirst = rowsWithPictures();
    // About four rows of 76, enough to bring new rows into view and have their pictures fetched.
    drag(screen->table(), 300);
    ASSERT_TRUE(waitIdle());
    auto shownAfter = rowsWithPictures();
    EXPECT_EQ(picturesDecodedOnThisThread(), decodedHere) << "a row's picture was decoded on the main thread";
    // Without any pictures the check on the decoding thread would pass while proving nothing.
    ASSERT_GE(shownFirst.size() + shownAfter.size(), 3u) << "the rows show pictures";
    // Only the cells found after the drag: the earlier ones may have left the view or been given
    // other rows since.
    for (const auto& cell : shownAfter) expectShowsItsOwnPicture(*cell);
}

TEST_F(SampleListScreenTest, ARowReusedBeforeItsPictureIsDecodedShowsOnlyItsNewRowsPicture) {
    // A machine too busy to decode: the pictures arrive, their decoding waits.
    ImageDecodeQueue::shared().setHeld(true);
    showScreen();
    ASSERT_TRUE(waitIdle());
    const auto first = rowsWithPictures();
    ASSERT_FALSE(first.empty());
    // The files are fetched, but with decoding held each cell must still show its placeholder.
    for (const auto& cell : first) EXPECT_EQ(cell->picture()->image(), cell->picture()->placeholderImage());
    // Keyed by the cell's own address in memory. first keeps those cells alive, so no new cell can
    // turn up at the same address and pass for a reused one.
    std::map<const void*, std::string> firstAddress;
    for (const auto& cell : first) firstAddress[cell.get()] = cell->picture()->imageURL();
    EXPECT_GT(ImageDecodeQueue::shared().pendingCount(), 0u);

    // Scrolled on, the rows' cells show other rows before anything was decoded.
    drag(screen->table(), 500);
    ASSERT_TRUE(waitIdle());
    const auto after = rowsWithPictures();
    // Set when a cell known from before now has another picture address. Without such a cell the
    // test would not reach the case it is about.
    bool reused = false;
    for (const auto& cell : after)
        if (auto it = firstAddress.find(cell.get());
            it != firstAddress.end() && it->second != cell->picture()->imageURL())
            reused = true;
    EXPECT_TRUE(reused) << "a cell now shows another row";
    // What is decoded is only what the rows on show need.
    EXPECT_LE(ImageDecodeQueue::shared().pendingCount(), after.size());

    ImageDecodeQueue::shared().setHeld(false);
    settle();
    EXPECT_EQ(ImageDecodeQueue::shared().pendingCount(), 0u);
    // With all decoding done, a late result for a cell's former row would show up here as the
    // wrong pixels.
    for (const auto& cell : after) expectShowsItsOwnPicture(*cell);
}

TEST_F(SampleListScreenTest, Screenshots) {
    // The folder can be chosen from outside to keep the picture; without the variable it goes to
    // the test's sandbox.
    const char* folder = std::getenv("PAPERLARK_SCREENSHOT_DIR");
    std::string base = std::string(folder ? folder : sandboxRoot());
    showScreen();
    ASSERT_TRUE(waitIdle());
    // Pictures are waited for on their own, so that the screenshot is not taken while one is still
    // being fetched.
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
    // Only a rough sign that a real image was written; what it shows is not compared with
    // anything.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
