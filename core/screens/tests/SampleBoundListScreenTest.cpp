// A list screen holding a ListBinding: first page with the header spinning, paging from the footer,
// pulling down to refresh, the words over an empty list and after a failure, and a tap on a row.
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/screens/tests/SampleBoundListScreen.h"
#include "core/views/ListFailureNotice.h"
#include "stand-in/Reply.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;
using screenstest::SampleBoundListScreen;

namespace {

class SampleBoundListScreenTest : public paperlark::testing::ScreenTest {
protected:
    void showScreen() {
        screen = SampleBoundListScreen::make(*context);
        nav = showInNavigation(screen);
    }
    // The page numbers asked for, as the text the server received, in the order requestsFor gives
    // them.
    std::vector<std::string> pageIndexes() const {
        std::vector<std::string> out;
        for (auto& r : services.server->requestsFor(standin::paths::kLiterature, SampleBoundListScreen::kMethod))
            out.push_back(r.param("pageIndex"));
        return out;
    }
    const std::shared_ptr<TableView>& table() const { return screen->table(); }

    std::shared_ptr<SampleBoundListScreen> screen;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(SampleBoundListScreenTest, LoadsPagesAndRefreshes) {
    holdReplies(standin::paths::kLiterature);
    showScreen();
    // The request has reached the server and its reply is held, so the header can be looked at
    // while the load is surely still running.
    ASSERT_TRUE(waitHeld());
    EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Loading);
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->list().header()->state(), PullRefreshTableHeaderView::Normal);
    ASSERT_EQ(screen->list().rows().size(), 20u);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 20);
    EXPECT_TRUE(screen->list().footerShown());
    // The footer begins exactly where the rows end, so it covers none of them.
    EXPECT_FLOAT_EQ(screen->list().footer()->frame().y(), table()->contentSize().height);
    EXPECT_TRUE(isShowing(jsonText(services.catalog->articles()[0], "itemName").value_or("!")));

    // Dragging towards the end fetches the next page.
    for (int i = 0; i < 4 && screen->list().rows().size() == 20; ++i) {
        // Twenty rows of 76 make 1520 of height, which a single drag of 400 may not get through.
        // The loop stops as soon as rows are added, so that no third page is asked for.
        drag(table(), 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(screen->list().rows().size(), 40u);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 40);

    // Pulling down from the top reloads the first page.
    table()->setContentOffset({0, 0});
    drag(table(), -200);
    ASSERT_TRUE(waitIdle());
    // A refresh replaces the rows: 40 become 20 again, not 60.
    EXPECT_EQ(screen->list().rows().size(), 20u);
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1", "0"}));
    EXPECT_FALSE(isShowing(SampleBoundListScreen::kEmpty));
}

TEST_F(SampleBoundListScreenTest, AnEmptyAnswerSaysSoAndAFailureSaysWhyWhereTheRowsWouldBe) {
    const std::string failureWords =
        std::string(NTDataService::kFailureMessage) + "\n" + ListFailureNotice::kPullToRetry;
    // Kept so that the usual answer can be put back further down, once the empty one has been
    // tried.
    const auto articles = services.server->handler(standin::paths::kLiterature, SampleBoundListScreen::kMethod);
    // An accepted reply with an empty array and a total of 0: a true empty list, not a failure.
    services.server->handle(standin::paths::kLiterature, SampleBoundListScreen::kMethod, [](const standin::Request&) {
        return standin::Reply::json(standin::Reply::envelope(true, "", Json::array(), 0));
    });
    showScreen();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing(SampleBoundListScreen::kEmpty));
    EXPECT_FALSE(screen->list().footerShown());

    services.server->setFailure(standin::paths::kLiterature, "", standin::Failure::serverError());
    drag(table(), -200);
    ASSERT_TRUE(runUntil([&] { return !screen->list().isLoading(); }, 20));
    settle();
    EXPECT_TRUE(isShowing(failureWords)) << "the empty list says why where the rows would be";
    // The notice on show begins with this same message, so the check relies on isShowing matching
    // a whole text and not a part of it.
    EXPECT_FALSE(isShowing(NTDataService::kFailureMessage)) << "a short message said it again over the list";
    EXPECT_FALSE(isShowing(SampleBoundListScreen::kEmpty)) << "a failure says nothing of the list being empty";
    advance(3);
    EXPECT_TRUE(isShowing(failureWords)) << "the words stay while the list is empty";

    services.server->clearFailures();
    // Clearing the failures alone would bring back the empty answer set above, and the pull would
    // yield no rows.
    services.server->handle(standin::paths::kLiterature, SampleBoundListScreen::kMethod, articles);
    drag(table(), -200);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->list().rows().size(), 20u);
    EXPECT_FALSE(isShowing(failureWords));
    EXPECT_FALSE(isShowing(SampleBoundListScreen::kEmpty));
}

TEST_F(SampleBoundListScreenTest, ATapOpensTheRowsArticle) {
    showScreen();
    ASSERT_TRUE(waitIdle());
    // Row 1 of section 0, the second on show. The table gives no cell for a row out of view, hence
    // the assertion before the tap.
    auto cell = table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(cell);
    tap(cell);
    advance(1);
    EXPECT_NE(nav->topViewController(), screen) << "the article page opened";
}

}  // namespace
