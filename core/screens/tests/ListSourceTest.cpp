// The list source behind a list screen, driven as a person would through the sample list screen against
// the stand-in: the stored reply first, paging up to the reply's total, and the ways a request fails.
#include "core/net/NTDataService.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/screens/tests/SampleListScreen.h"
#include "stand-in/Reply.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;
using screenstest::SampleListScreen;

namespace {

// A test may show several screens in turn, each replacing the last in these fields, while the
// server's record of requests runs on. Expected request counts are therefore totals for the whole
// test.
class ListSourceTest : public paperlark::testing::ScreenTest {
protected:
    void showScreen(bool keepsOfflineCopy) {
        screen = SampleListScreen::make(*context, keepsOfflineCopy);
        nav = showInNavigation(screen);
    }
    // Counts by servlet path and method, so requests for anything else don't disturb the totals.
    // Requests that were held or dropped are included.
    std::size_t requestCount() const {
        return services.server->requestsFor(standin::paths::kLiterature, SampleListScreen::kMethod).size();
    }
    // An article without a name gives "?", so a check for its title fails with a plain mismatch
    // instead of reading an empty optional.
    std::string title(std::size_t article) const {
        return jsonText(services.catalog->articles()[article], "itemName").value_or("?");
    }
    // Stays in force for later requests until another failure replaces it or clearFailures() is
    // called.
    void failWith(const standin::Failure& failure) {
        services.server->setFailure(standin::paths::kLiterature, SampleListScreen::kMethod, failure);
    }

    std::shared_ptr<SampleListScreen> screen;
    std::shared_ptr<NavigationController> nav;
};

// The first screen's load leaves the stored reply that the second screen, a new object with no
// rows of its own, then shows.
TEST_F(ListSourceTest, TheStoredReplyOfTheSameQueryShowsWhileThePageLoads) {
    showScreen(false);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->rows().size(), 20u);

    // Set before the second screen exists, so its request can't be answered before the checks on
    // the loading state.
    holdReplies(standin::paths::kLiterature);
    showScreen(false);
    ASSERT_TRUE(waitHeld());
    settle();
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_TRUE(isShowing(title(0))) << "the stored page shows before the reply";
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    // Still 20 and not 40: the reply replaces the stored rows instead of being added to them.
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal);
    // One request for each screen; showing the stored page doesn't save the second one.
    EXPECT_EQ(requestCount(), 2u);
}

TEST_F(ListSourceTest, LoadMoreStopsAtTheRepliesTotal) {
    // Five rows a page out of seven: the second page is the last one.
    const Json articles = services.catalog->articles();
    // The handler keeps its own copy of the articles, since the server still holds it after the
    // test's local variable is gone.
    services.server->handle(standin::paths::kLiterature, SampleListScreen::kMethod,
                            [articles](const standin::Request& request) {
                                const long long page = request.intParam("pageIndex", 0);
                                Json rows = Json::array();
                                // Page 0 gives articles 0 to 4 and page 1 gives 5 to 9, a full
                                // page although the total is 7. The list thus can't end because of
                                // a short page; it has to compare its 10 rows with the total.
                                for (long long i = 5 * page; i < 5 * page + 5; ++i)
                                    rows.push_back(articles[std::size_t(i)]);
                                return standin::Reply::success(rows, 7);
                            });
    showScreen(false);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->rows().size(), 5u);
    EXPECT_TRUE(screen->hasMore());
    EXPECT_FALSE(screen->table()->loadMoreView()->isHidden());

    // One drag may not reach the end of the table, so it's repeated until rows arrive, at most
    // four times so that a broken list fails the check below instead of looping forever.
    for (int i = 0; i < 4 && screen->rows().size() == 5; ++i) {
        drag(screen->table(), 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(screen->rows().size(), 10u);
    EXPECT_FALSE(screen->hasMore());
    EXPECT_TRUE(screen->table()->loadMoreView()->isHidden());
    for (int i = 0; i < 3; ++i) {
        drag(screen->table(), 400);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(requestCount(), 2u) << "no page is asked for past the total";
}

TEST_F(ListSourceTest, AFailedFirstLoadSaysWhyInTheServicesShortWords) {
    struct Case {
        const char* name;
        standin::Failure failure;
        std::string message;
    };
    // A refusal shows the server's own words, while the other three share the general failure
    // message. The last body is valid JSON, so it gets past parsing and fails on its shape.
    const Case cases[] = {
        {"refusal", standin::Failure::refuse("系统维护中"), "系统维护中"},
        {"dropped connection", standin::Failure::drop(), NTDataService::kFailureMessage},
        {"body that is not JSON", standin::Failure::nonJson(), NTDataService::kFailureMessage},
        {"body that is not the envelope", standin::Failure::body(R"({"obj":[]})"), NTDataService::kFailureMessage},
    };
    // No case succeeds, so none leaves a stored page that could fill the next case's rows.
    for (const auto& c : cases) {
        failWith(c.failure);
        showScreen(false);
        ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20)) << c.name;
        settle();
        // Three seconds on, the text checked below has to be one that stays in the empty list, not
        // a passing message.
        advance(3);
        EXPECT_TRUE(screen->rows().empty()) << c.name;
        EXPECT_TRUE(isShowing(c.message + "\n下拉可以刷新")) << c.name;
        EXPECT_TRUE(screen->table()->loadMoreView()->isHidden()) << c.name;
        EXPECT_EQ(screen->header()->state(), PullRefreshTableHeaderView::Normal) << c.name;
    }
}

TEST_F(ListSourceTest, ADroppedConnectionWhileLoadingMoreKeepsTheRowsShown) {
    showScreen(false);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->rows().size(), 20u);
    failWith(standin::Failure::drop());
    // Rows don't grow when loading fails, so the loop watches for the second request instead. It
    // waits on isLoading() because waitIdle() would also advance the clock by a second, and the
    // short message checked below might be gone by then.
    for (int i = 0; i < 4 && requestCount() == 1; ++i) {
        drag(screen->table(), 400);
        ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    }
    ASSERT_EQ(requestCount(), 2u);
    settle();
    EXPECT_TRUE(isShowing(NTDataService::kFailureMessage));
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_FALSE(screen->table()->loadMoreView()->isHidden());
    // The footer stays: pulling up again asks for the same page again.
    advance(1);
    for (int i = 0; i < 4 && requestCount() == 2; ++i) {
        drag(screen->table(), 400);
        ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }, 20));
    }
    ASSERT_EQ(requestCount(), 3u);
    const auto sent = services.server->requestsFor(standin::paths::kLiterature, SampleListScreen::kMethod);
    // Index 2 is the third request: the first page, the failed page 1, then page 1 again. A
    // failure leaves the page number where it was, so no page is skipped.
    EXPECT_EQ(sent[2].param("pageIndex"), "1");
    EXPECT_EQ(screen->rows().size(), 20u);

    // Once the message has gone, a pull starts the list again from its first page.
    advance(1);
    services.server->clearFailures();
    // The earlier drags scrolled the table down; from the top, a drag the other way pulls on the
    // refresh header.
    screen->table()->setContentOffset({0, 0});
    drag(screen->table(), -200);
    ASSERT_TRUE(waitIdle());
    // A refresh that added its page to the old rows would give 40 here.
    EXPECT_EQ(screen->rows().size(), 20u);
    EXPECT_FALSE(screen->table()->loadMoreView()->isHidden());
    // The first load, two dropped attempts at page 1 and this refresh.
    EXPECT_EQ(requestCount(), 4u);
}

}  // namespace
