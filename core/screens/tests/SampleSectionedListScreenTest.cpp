// A list of two sections on one ListBinding, each from a source of its own: the header waits for both,
// a pull asks both again, the footer pages the main one, a tap opens the row of either section, and the
// failure words show only while no source has rows.
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/screens/tests/SampleSectionedListScreen.h"
#include "core/views/ListFailureNotice.h"
#include "stand-in/Failure.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;
using screenstest::SampleSectionedListScreen;

namespace {

// Holds the screen under test and its navigation controller. showScreen replaces both, so a test
// can call it again for a fresh screen.
class SampleSectionedListScreenTest : public paperlark::testing::ScreenTest {
protected:
    void showScreen() {
        screen = SampleSectionedListScreen::make(*context);
        nav = showInNavigation(screen);
    }
    // Gives one entry for each request listed for the method, so the size also counts requests.
    // The picks send no pageIndex, which is why the tests look only at the size for them.
    std::vector<std::string> pageIndexes(const std::string& method) const {
        std::vector<std::string> out;
        for (auto& r : services.server->requestsFor(standin::paths::kLiterature, method))
            out.push_back(r.param("pageIndex"));
        return out;
    }
    const std::shared_ptr<TableView>& table() const { return screen->table(); }
    int headerState() const { return screen->list().header()->state(); }

    std::shared_ptr<SampleSectionedListScreen> screen;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(SampleSectionedListScreenTest, TheHeaderWaitsForBothSources) {
    // Set before the screen is shown, because viewDidLoad already sends the requests. Only the
    // picks hang; the latest articles are answered as usual.
    services.server->setFailure(standin::paths::kLiterature, SampleSectionedListScreen::kPicksMethod,
                                standin::Failure::hang());
    showScreen();
    ASSERT_TRUE(waitHeld(1));
    // Waits for the 20 rows themselves, since one request is still held and the screen is not idle
    // yet.
    ASSERT_TRUE(runUntil([&] { return screen->list().rows().size() == 20; }));
    settle();
    EXPECT_EQ(headerState(), PullRefreshTableHeaderView::Loading) << "the picks are still out";
    EXPECT_EQ(table()->numberOfSections(), 2);
    // The section counts 1 + 0 while the picks have no rows.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1) << "the heading alone";
    EXPECT_EQ(table()->numberOfRowsInSection(1), 20);

    // Lets the held picks reply through, the last thing the header is waiting for.
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(headerState(), PullRefreshTableHeaderView::Normal);
    EXPECT_GT(table()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(isShowing(SampleSectionedListScreen::kHeading));
}

TEST_F(SampleSectionedListScreenTest, APullAsksBothAgainAndTheFooterPagesTheMainSource) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->list().rows().size(), 20u);
    EXPECT_TRUE(screen->list().footerShown());

    drag(table(), -200);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(pageIndexes(SampleSectionedListScreen::kPicksMethod).size(), 2u);
    // The first load and the pull each ask for page 0: a pull starts the list over and does not go
    // on to page 1.
    EXPECT_EQ(pageIndexes(SampleSectionedListScreen::kLatestMethod), (std::vector<std::string>{"0", "0"}));

    // One drag may not reach the footer below the heading, the picks and 20 articles, so up to six
    // are made. The loop ends once the count is no longer 20, so no further drag asks for page 2;
    // if six are not enough, the check for 40 fails.
    for (int i = 0; i < 6 && screen->list().rows().size() == 20; ++i) {
        drag(table(), 600);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(screen->list().rows().size(), 40u);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 40);
    EXPECT_EQ(pageIndexes(SampleSectionedListScreen::kLatestMethod), (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(pageIndexes(SampleSectionedListScreen::kPicksMethod).size(), 2u) << "paging asks only the main source";
}

TEST_F(SampleSectionedListScreenTest, ATapOpensTheRowOfEitherSectionButNotTheHeading) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    auto heading = table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(heading);
    tap(heading);
    // Gives a push time to happen, so that finding the same screen on top means something.
    advance(1);
    EXPECT_EQ(nav->topViewController(), screen) << "the heading opens nothing";

    // Row 1 of section 0 is the first pick, as row 0 is the heading.
    auto pick = table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(pick);
    tap(pick);
    advance(1);
    EXPECT_NE(nav->topViewController(), screen) << "the pick's article opened";
}

TEST_F(SampleSectionedListScreenTest, TheFailureWordsShowOnlyWhileNoSourceHasRows) {
    const std::string failureWords =
        std::string(NTDataService::kFailureMessage) + "\n" + ListFailureNotice::kPullToRetry;
    // The picks fail first: a reply of theirs, once stored, would show on the next screen.
    for (const bool picksFail : {true, false}) {
        // First round: both sources fail, no rows exist and the words show. Second round: only the
        // latest articles fail, the picks have rows and the words stay away. Section 1 is empty
        // both times, so the picks alone make the difference.
        SCOPED_TRACE(picksFail ? "the picks fail too" : "the picks come");
        services.server->setFailure(standin::paths::kLiterature, SampleSectionedListScreen::kLatestMethod,
                                    standin::Failure::serverError());
        if (picksFail)
            services.server->setFailure(standin::paths::kLiterature, SampleSectionedListScreen::kPicksMethod,
                                        standin::Failure::serverError());
        showScreen();
        ASSERT_TRUE(waitIdle());
        advance(3);
        EXPECT_EQ(isShowing(failureWords), picksFail);
        EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
        // Without this the picks would still fail in the second round.
        services.server->clearFailures();
    }
}

}  // namespace
