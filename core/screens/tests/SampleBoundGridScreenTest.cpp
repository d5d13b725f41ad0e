// A grid screen holding the grid form of ListBinding: the header spinning while the first load runs,
// the tiles drawn from the rows, a pull on the grid asking for the list again, and the words under the
// first row of tiles after a failure.
#include <optional>

#include "core/screens/testing/ScreenTest.h"
#include "core/screens/tests/SampleBoundGridScreen.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/PullViewParts.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/HostFrames.h"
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
    // Frames as the desktop window draws them: the service's answer comes in before the next frame,
    // the window is laid out, and the clock moves on by a frame. A list that keeps asking stops them
    // once it has asked more than `most` times.
    void drawFrames(double seconds, std::size_t most) {
        constexpr double kFrame = 1.0 / 60;
        const auto tooMany = [&] { return requests() > most; };
        const auto frames = static_cast<long>(seconds / kFrame);
        for (long frame = 0; frame < frames && !tooMany(); ++frame) {
            HostFrames::runUntil(
                window(), [&] { return TransferThreads::running() == 0 || tooMany(); }, 20);
            HostFrames::advance(window(), kFrame);
        }
    }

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
    EXPECT_TRUE(isShowing(failureWords)) << "the empty grid says why";
    EXPECT_FALSE(isShowing(NTDataService::kFailureMessage)) << "a short message said it again over the grid";
    advance(3);
    EXPECT_TRUE(isShowing(failureWords)) << "the words stay while the grid is empty";
    auto notice = ListFailureNotice::of(*screen->grid());
    ASSERT_TRUE(notice);
    EXPECT_GE(notice->frame().minY(), SampleTileGrid::kTileHeight + 10) << "under the first row of tiles";

    services.server->clearFailures();
    pullDownGrid(150);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->grid()->tiles().size(), 20u);
    EXPECT_FALSE(isShowing(failureWords));
}

// A grid that tells of its scrolling from its layout passes, laid out at every frame: the spinning
// header of the first load and one pull each ask once, whether the service answers, refuses or cannot
// be reached.
TEST_F(SampleBoundGridScreenTest, TheFirstLoadAndAPullAskOnceWithTheGridLaidOutEveryFrame) {
    const struct {
        const char* name;
        std::optional<standin::Failure> failure;
    } cases[] = {
        {"answered at once", std::nullopt},
        {"busy", standin::Failure::refuse("系统繁忙")},
        {"unreachable", standin::Failure::drop()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.server->clearFailures();
        if (c.failure)
            services.server->setFailure(standin::paths::kLiterature, SampleBoundGridScreen::kMethod, *c.failure);
        const std::size_t before = requests();
        showScreen();
        drawFrames(3, before + 10);
        EXPECT_EQ(requests(), before + 1) << "the first load";
        drag(screen->grid(), -200);
        drawFrames(4, before + 10);
        EXPECT_EQ(requests(), before + 2) << "one pull";
        EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Normal);
    }
}

// Let go past the threshold, the grid keeps its header in view, spinning, until the reply is in.
TEST_F(SampleBoundGridScreenTest, APulledGridKeepsItsHeaderInViewWhileItLoads) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    holdReplies(standin::paths::kLiterature);
    drag(screen->grid(), -200);
    ASSERT_TRUE(waitHeld());
    for (int frame = 0; frame < 60; ++frame) HostFrames::advance(window(), 1.0 / 60);
    EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Loading);
    EXPECT_FLOAT_EQ(screen->grid()->contentOffset().y, -60);
    EXPECT_TRUE(isShowing(pullparts::kLoadingText));
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Normal);
    EXPECT_FLOAT_EQ(screen->grid()->contentOffset().y, 0);
    EXPECT_EQ(requests(), 2u);
}

}  // namespace
