// The sample list screen refreshing and paging against the stand-in through the data service.
#include <cstdlib>
#include <filesystem>

#include "core/views/AlertView.h"
#include "core/views/tests/SampleArticleCell.h"
#include "core/views/tests/SampleListScreen.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/TransferThreads.h"
#include "platform/render/Renderer.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

// Runs the real screen, data service and transfer threads against a local server, whose replies a
// test can hold back or make fail.
class SampleListScreenTest : public viewstest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        services = standin::Services::start(std::filesystem::path(sandboxRoot()) / "www");
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the server pointer.
        ASSERT_TRUE(services.server);
        // The settings are shared by the whole process, so they are reset before the server's
        // address goes in and again at the end.
        Settings::shared().reset();
        Settings::shared().setServiceBase(services.server->baseUrl());
        ImageLoader::shared().setCacheDirectory(Sandbox::caches() + "/images");
    }
    // The order matters: the screen goes first, then held replies are let go so that transfers
    // waiting on them can finish, then queued main-loop work runs, and only then does the server
    // stop.
    void TearDown() override {
        ImageLoader::shared().cancelAll();
        screen.reset();
        window()->setRootViewController(nullptr);
        if (services.server) services.server->releaseHung();
        TransferThreads::waitUntilIdle(20);
        RunLoop::main().runPending();
        if (services.server) services.server->stop();
        Settings::shared().reset();
        ViewsTest::TearDown();
    }
    void showScreen() {
        screen = viewstest::SampleListScreen::make();
        show(NavigationController::initWithRootViewController(screen));
    }
    // The result tells whether the load ended within the time limit; the clock is moved on in
    // either case.
    bool waitLoaded() {
        bool done = runUntil([&] { return !screen->isLoading(); }, 20);
        advance(1);  // the header and footer settle
        return done;
    }
    std::vector<std::string> pageIndexes() const {
        std::vector<std::string> out;
        for (auto& r : services.server->requestsFor(standin::paths::kLiterature, viewstest::SampleListScreen::kMethod))
            out.push_back(r.param("pageIndex"));
        return out;
    }
    // Holds the list replies until release(), so the screen can be seen while it loads.
    void holdReplies() { services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::hang()); }
    // Waits for exactly one held reply, which proves that the request has reached the server and
    // the screen is still waiting.
    bool waitHeld() {
        return runUntil([&] { return services.server->hungCount() == 1; }, 20);
    }
    void release() {
        // The failure rule is lifted before the held reply is let go, so that a request made right
        // afterwards is answered normally.
        services.server->clearFailures();
        services.server->releaseHung();
    }
    std::string rowTitle(std::size_t row) const {
        return jsonText(screen->table()->TableData()[row], "itemName").value_or("?");
    }

    standin::Services services;
    std::shared_ptr<viewstest::SampleListScreen> screen;
};

// Follows one list through first load, next page and refresh, holding replies where the loading
// state has to be seen.
TEST_F(SampleListScreenTest, LoadsRefreshesAndPages) {
    holdReplies();
    showScreen();
    ASSERT_TRUE(waitHeld());
    EXPECT_EQ(screen->header()->statusLabel()->text(), "加载中...");
    release();
    ASSERT_TRUE(waitLoaded());
    auto table = screen->table();
    ASSERT_EQ(table->TableData().size(), 20u);
    // More than 40 rows leaves something to load even after the second page.
    ASSERT_GT(table->RowNum(), 40) << "the sample catalogue has several pages";
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(table->loadMoreView()->isHidden());
    EXPECT_FLOAT_EQ(table->loadMoreView()->frame().y(), table->contentSize().height);
    EXPECT_TRUE(isShowing(rowTitle(0)));

    // Each visible row shows its picture's address and the journal line.
    auto cells = findAll<viewstest::SampleArticleCell>();
    ASSERT_FALSE(cells.empty());
    auto first = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    auto cell = std::dynamic_pointer_cast<viewstest::SampleArticleCell>(first);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->picture()->imageURL(), jsonText(table->TableData()[0], "picUrl").value_or(""));
    // rfind with position 0 matches only at the start, so the label must begin with the group name
    // and may go on after it.
    EXPECT_EQ(cell->sourceLabel()->text().rfind(jsonText(table->TableData()[0], "itemGroupName").value_or("?"), 0), 0u);

    // Dragging towards the end fetches the next page by itself.
    for (int i = 0; i < 4 && table->TableData().size() == 20; ++i) {
        drag(table, 400);
        ASSERT_TRUE(waitLoaded());
    }
    EXPECT_EQ(table->TableData().size(), 40u);
    EXPECT_EQ(table->index(), 2);
    // Row 20 is the first of the second page, so a match shows the pages join without a gap or
    // repeat. The fallbacks "?" and "!" differ, so two missing titles would not pass as equal.
    EXPECT_EQ(rowTitle(20), jsonText(services.catalog->articles()[20], "itemName").value_or("!"));

    // Pulling down from the top reloads the first page.
    table->setContentOffset({0, 0});
    holdReplies();
    drag(table, -200);
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Loading);
    release();
    ASSERT_TRUE(waitLoaded());
    // Back to 20 rows from 40: the refresh replaces the list instead of adding to it.
    EXPECT_EQ(table->TableData().size(), 20u);
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal);
    // First load, next page, refresh: the exact list also proves that the drags caused no extra
    // requests.
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1", "0"}));
}

TEST_F(SampleListScreenTest, AFailedRefreshSaysSoAndKeepsTheRows) {
    showScreen();
    ASSERT_TRUE(waitLoaded());
    auto table = screen->table();
    ASSERT_EQ(table->TableData().size(), 20u);
    // Set only after the first page is in, so there are rows to keep when the refresh fails.
    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::serverError());
    drag(table, -200);
    // waitLoaded is not used here because it also moves the clock on, and the message shows only
    // for a while.
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    EXPECT_TRUE(isShowing(NTDataService::kFailureMessage));
    EXPECT_EQ(table->TableData().size(), 20u);
    advance(2);
    EXPECT_FALSE(isShowing(NTDataService::kFailureMessage));
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal);
    // The inset is back to zero, so no gap for the header stays above the rows.
    EXPECT_EQ(table->contentInset(), EdgeInsets{});
}

// Pictures go to the folder named by the environment variable, or to the sandbox when it is unset.
TEST_F(SampleListScreenTest, Screenshots) {
    const char* folder = std::getenv("PAPERLARK_SCREENSHOT_DIR");
    std::string base = std::string(folder ? folder : sandboxRoot());
    holdReplies();
    showScreen();
    ASSERT_TRUE(waitHeld());
    advance(1);
    ASSERT_TRUE(Renderer::screenshot(window(), base + "/sample-list-loading.png"));
    release();
    ASSERT_TRUE(waitLoaded());
    auto& loader = ImageLoader::shared();
    // The cells are looked up afresh on each pass, and the wait ends when none on show has its
    // picture still loading.
    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& cell : findAll<viewstest::SampleArticleCell>())
                if (loader.isLoading(cell->picture()->imageURL())) return false;
            return true;
        },
        20));
    settle();
    std::string path = base + "/sample-list.png";
    ASSERT_TRUE(Renderer::screenshot(window(), path));
    // The size only shows that a real picture was written; its content is not compared.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
