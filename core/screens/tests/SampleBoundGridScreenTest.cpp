// A grid screen holding the grid form of ListBinding: the header spinning while the first load runs,
// the tiles drawn from the rows, a pull on the grid asking for the list again, and the words under the
// first row of tiles after a failure.
#include "core/screens/testing/ScreenTest.h"
#include "core/screens/tests/SampleBoundGridScreen.h"
#include "core/views/ListFailureNotice.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;
using screenstest::SampleBoundGridScreen;
using screenstest::SampleTileGrid;

namespace {

class SampleBoundGridScreenTest : public paperlark::testing::ScreenTest {
protected:
    void showScreen() {
        screen = SampleBoundGridScreen::make(*context);
        showInNavigation(screen);
    }
    std::size_t requests() const {
        return services.server->requestsFor(standin::paths::kLiterature, SampleBoundGridScreen::kMethod).size();
    }
    void pullDownGrid(float distance) { pullDownFromTop(screen->grid(), distance); }

    std::shared_ptr<SampleBoundGridScreen> screen;
};

TEST_F(SampleBoundGridScreenTest, DrawsTheTilesAndAPullAsksAgain) {
    holdReplies(standin::paths::kLiterature);
    showScreen();
    ASSERT_TRUE(waitHeld());
    settle();
    EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Loading);
    EXPECT_EQ(&screen->list().view(), screen->grid().get()) << "no table: the grid draws the rows";
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Normal);
    ASSERT_EQ(screen->grid()->tiles().size(), 20u);
    EXPECT_TRUE(isShowing(jsonText(services.catalog->articles()[0], "itemName").value_or("!")));
    EXPECT_EQ(requests(), 1u);

    pullDownGrid(150);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requests(), 2u) << "the pull asked for the first page again";
    EXPECT_EQ(screen->grid()->tiles().size(), 20u);
    EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Normal);
}

TEST_F(SampleBoundGridScreenTest, AFailureSaysWhyUnderTheFirstRowOfTiles) {
    const std::string failureWords =
        std::string(NTDataService::kFailureMessage) + "\n" + ListFailureNotice::kPullToRetry;
    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::serverError());
    showScreen();
    ASSERT_TRUE(runUntil([&] { return !screen->list().isLoading(); }, 20));
    settle();
    EXPECT_TRUE(isShowing(NTDataService::kFailureMessage)) << "the short message";
    advance(3);
    EXPECT_TRUE(isShowing(failureWords)) << "the empty grid says why once the message has gone";
    auto notice = ListFailureNotice::of(*screen->grid());
    ASSERT_TRUE(notice);
    EXPECT_GE(notice->frame().minY(), SampleTileGrid::kTileHeight + 10) << "under the first row of tiles";

    services.server->clearFailures();
    pullDownGrid(150);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->grid()->tiles().size(), 20u);
    EXPECT_FALSE(isShowing(failureWords));
}

}  // namespace
