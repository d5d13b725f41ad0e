/*
 * Follows the web view's list of visited pages through going back, going forward, new loads and
 * reloads. Steps that do not go through load() clear the delegate's events themselves:
 * waitForLoad() looks at the last event, and an old "finish" would end the wait before the new
 * load had begun.
 */
#include <string>
#include <vector>

#include "WebTestSupport.h"

using namespace platform;

TEST_F(WebViewTest, BackAndForwardWalkTheHistoryThroughTheDelegate) {
    ASSERT_TRUE(load("/page1"));
    delegate->events.clear();
    ASSERT_TRUE(web->followLinkWithText("下一页"));
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(delegate->events.front(), "should " + server.url("/page2") + " " + server.url("/page2") + " link");
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    delegate->events.clear();
    web->goBack();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"should " + server.url("/page1") + " " + server.url("/page1") + " backforward",
                                        "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "第一页");
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());
    // Kept pages come back without a fetch.
    EXPECT_EQ(server.hits("/page1"), 1);

    delegate->events.clear();
    web->goForward();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(web->pageTitle(), "第二页");
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
}

TEST_F(WebViewTest, ANewPageAfterGoingBackDropsTheForwardPages) {
    ASSERT_TRUE(load("/page1"));
    ASSERT_TRUE(load("/page2"));
    ASSERT_TRUE(load("/page3"));
    delegate->events.clear();
    web->goBack();
    ASSERT_TRUE(waitForLoad());
    delegate->events.clear();
    web->goBack();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(web->pageTitle(), "第一页");
    // The list was page1, page2, page3 with page1 shown. This load cuts it to page1, page3, so one
    // step back lands on page1 and not on page2.
    ASSERT_TRUE(load("/page3"));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
    delegate->events.clear();
    web->goBack();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(web->pageTitle(), "第一页");
}

TEST_F(WebViewTest, BackAndForwardDoNothingAtTheEnds) {
    // Tried with no page at all, then below with a single one, which is both the first and the
    // last.
    web->goBack();
    web->goForward();
    ASSERT_TRUE(load("/page1"));
    delegate->events.clear();
    web->goBack();
    web->goForward();
    // Start and finish come on later loop turns, so the queue is run before the silence is
    // checked.
    RunLoop::main().runPending();
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(WebViewTest, GoingBackWorksOffline) {
    ASSERT_TRUE(load("/page1"));
    ASSERT_TRUE(load("/page2"));
    // A fetch would now fail with -1009, so a "finish" shows that the page came from what the view
    // had kept.
    OnlineStatus::setOnlineProvider([] { return false; });
    delegate->events.clear();
    web->goBack();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_EQ(web->pageTitle(), "第一页");
}

TEST_F(WebViewTest, ReloadFetchesTheShownPageAgainIgnoringTheCache) {
    ASSERT_TRUE(load("/page1"));
    ASSERT_TRUE(load("/page2"));
    delegate->events.clear();
    web->reload();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(delegate->events.front(), "should " + server.url("/page2") + " " + server.url("/page2") + " reload");
    EXPECT_EQ(delegate->requests.back().cachePolicy, URLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    // One fetch for the load and one for the reload. The reload takes the place of the shown
    // entry, so page1 stays behind it and nothing lies ahead.
    EXPECT_EQ(server.hits("/page2"), 2);
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
}

TEST_F(WebViewTest, ReloadAfterAFailedFirstLoadTriesItAgain) {
    OnlineStatus::setOnlineProvider([] { return false; });
    ASSERT_TRUE(load("/page1"));
    EXPECT_EQ(delegate->events.back(), "fail -1009");
    OnlineStatus::setOnlineProvider(nullptr);
    delegate->events.clear();
    // No page is shown yet, so the reload has to go by the request that failed. That attempt left
    // no entry in the history, hence nothing to go back to afterwards.
    web->reload();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_EQ(web->pageTitle(), "第一页");
    EXPECT_FALSE(web->canGoBack());
}
