#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "article/CommentViewController.h"
#include "article/WebScreens.h"
#include "article/tests/ArticlePageTest.h"
#include "core/data/testing/FakeUserCentre.h"
#include "core/net/NTDataService.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/NTPopLoginWarn.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/HeldWriter.h"
#include "platform/net/OnlineStatus.h"
#include "platform/net/URLConnection.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextMetrics.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/ReviewServlet.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Holds the page under test in one field that the helpers read, so a helper works on the page
// opened last. A page must be open before rowText, voteButton, writeComment or tapLoadMore is
// called.
class CommentPageTest : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        registerWebScreens(*context);
        user->loggedIn = true;
    }
    void TearDown() override {
        // The page is let go before the base fixture takes down what it was built on. The online
        // provider belongs to the whole process, so one left in place would keep later tests
        // offline.
        comments.reset();
        platform::OnlineStatus::setOnlineProvider(nullptr);
        ArticlePageTest::TearDown();
    }
    // The busiest article's uid (45 comments in the stand-in).
    std::string busiest() const { return platform::jsonText(article(0), "itemUID").value_or(""); }
    // Opens a new page over the root and waits for its first load. The title passed in says 3
    // comments, which differs from the real 45: a title of 45 therefore proves that the reply was
    // used, and a title of 3 that it was not. An earlier page is not popped here; tests that
    // reopen do that themselves.
    std::shared_ptr<CommentViewController> openComments(const std::string& uid) {
        auto screen = ScreenTable::of(*context).make(ScreenKind::kComments, {{"uid", uid}, {"title", "已有3条评论"}});
        comments = std::dynamic_pointer_cast<CommentViewController>(screen);
        EXPECT_TRUE(comments);
        Navigator::of(*context)->push(root, screen, false);
        EXPECT_TRUE(waitIdle());
        return comments;
    }
    // Reads the server's log, so requests from earlier openings within the same test are counted
    // too.
    std::vector<standin::Request> requests(const std::string& method) {
        return services.server->requestsFor(standin::paths::kReview, method);
    }
    std::string alertTitle() {
        auto alert = topAlert();
        return alert ? alert->title() : std::string();
    }
    void dismissAlert() {
        if (topAlert()) tapAlertButton("确定");
        advance(1);
    }
    std::string rowText(long row, long tag) {
        auto cell = comments->commentTableView()->cellForRowAtIndexPath({0, row});
        auto label = cell ? std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(tag)) : nullptr;
        return label ? label->text() : std::string("<none>");
    }
    // Null when the row has no cell or no such button, so callers that might meet this assert it
    // before tapping.
    std::shared_ptr<platform::Button> voteButton(long row) {
        auto cell = comments->commentTableView()->cellForRowAtIndexPath({0, row});
        return cell ? std::dynamic_pointer_cast<platform::Button>(cell->contentView()->viewWithTag(3006)) : nullptr;
    }
    // Opens the editor, types and sends, then waits for the answer, so the alert can be read
    // straight after. Empty text skips the typing and sends the box as it stands. A failed
    // assertion leaves this helper but not the test that called it.
    void writeComment(const std::string& text) {
        ASSERT_TRUE(tapText("写评论..."));
        if (!text.empty()) {
            ASSERT_TRUE(typeText(comments->comTextView(), text));
        }
        ASSERT_TRUE(tapText("发表"));
        ASSERT_TRUE(waitIdle());
    }
    // The list scrolled down to its load-more row and the row tapped.
    void tapLoadMore() {
        auto table = comments->commentTableView();
        // A drag as long as the whole content reaches the bottom from any position, however many
        // pages are loaded.
        drag(table, table->contentSize().height);
        advance(2);
        ASSERT_TRUE(tapText("查看更多评论"));
        ASSERT_TRUE(waitIdle());
        advance(1);
    }

    std::shared_ptr<CommentViewController> comments;
};

// The 45 comments come as 20, 20 and 5. The load-more row is an extra row below them: 21 rows
// after the first page, and exactly 45 once the last page has come and the row is gone.
TEST_F(CommentPageTest, ThreePagesOfCommentsWithTheLoadMoreRowUntilTheLast) {
    openComments(busiest());
    EXPECT_EQ(comments->title(), "已有45条评论");
    EXPECT_EQ(comments->resultData().size(), 20u);
    // The index is the page to ask for next: page 0 has arrived, so it stands at 1.
    EXPECT_EQ(comments->index(), 1);
    EXPECT_FALSE(comments->noNext());
    EXPECT_EQ(comments->commentTableView()->numberOfRowsInSection(0), 21);
    // The first row carries the highest floor; a writer without a name is "未知用户".
    EXPECT_EQ(rowText(0, 3001), "45楼");
    // A floor is the total less the row, so row 1 shows 45 - 1 = 44.
    EXPECT_EQ(rowText(1, 3001), "44楼");
    EXPECT_EQ(rowText(2, 3002), "未知用户");
    EXPECT_EQ(rowText(3, 1026), "-2");  // support 3 as a number, oppose "5" as text
    EXPECT_SCREEN_GOLDEN("comments-first-page");

    tapLoadMore();
    tapLoadMore();
    EXPECT_EQ(comments->resultData().size(), 45u);
    EXPECT_TRUE(comments->noNext());
    EXPECT_EQ(comments->commentTableView()->numberOfRowsInSection(0), 45);
    // The opening and two taps make three requests, and the pages are counted from zero: 0, 1, 2.
    // The remaining parameters must be the same in all three.
    const auto lists = requests("GetReviewList");
    ASSERT_EQ(lists.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lists[i].param("pageIndex"), std::to_string(i));
        EXPECT_EQ(lists[i].param("pageSize"), "20");
        EXPECT_EQ(lists[i].param("itemid"), busiest());
        EXPECT_EQ(lists[i].param("appName"), "literature");
        EXPECT_EQ(lists[i].param("source"), "Literature");
    }
}

// The first page ends at row 19, which is floor 45 - 19 = 26. That row serves as the reader's
// place: it must be on screen before and after the second page is added.
TEST_F(CommentPageTest, MoreCommentsComeBelowWithoutMovingTheList) {
    openComments(busiest());
    auto table = comments->commentTableView();
    // The reader scrolls down to the load-more row at the end of the first page.
    drag(table, table->contentSize().height);
    advance(2);
    const float offset = table->contentOffset().y;
    // Without a real scroll the comparison of offsets below would pass even if the list jumped to
    // the top.
    ASSERT_GT(offset, 0);
    ASSERT_TRUE(isShowing("查看更多评论"));
    ASSERT_TRUE(isShowing("26楼"));
    ASSERT_TRUE(tapText("查看更多评论"));
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_EQ(comments->resultData().size(), 40u);
    EXPECT_FLOAT_EQ(table->contentOffset().y, offset);
    EXPECT_TRUE(isShowing("26楼"));  // the last row read is still where it was
    // Floor 45 is the first row; seeing it would mean the list had gone back to its start.
    EXPECT_FALSE(isShowing("45楼"));
}

// The page index may move on only when a page has arrived. Here page 0 loads, page 1 fails, and
// the next tap must ask for page 1 again; an index moved on by the failure would skip comments 21
// to 40.
TEST_F(CommentPageTest, AFailedNextPageKeepsTheLoadMoreRowAndATapAsksForThatPageAgain) {
    openComments(busiest());
    auto table = comments->commentTableView();
    drag(table, table->contentSize().height);
    advance(2);
    const float offset = table->contentOffset().y;
    ASSERT_TRUE(isShowing("26楼"));
    services.server->setFailure(standin::paths::kReview, "GetReviewList", standin::Failure::serverError());
    ASSERT_TRUE(tapText("查看更多评论"));
    ASSERT_TRUE(waitIdle());
    advance(3);
    EXPECT_EQ(comments->resultData().size(), 20u);
    EXPECT_TRUE(isShowing("查看更多评论")) << "the row stays to try again";
    EXPECT_TRUE(isShowing("26楼")) << "the reader keeps the place";
    EXPECT_FLOAT_EQ(table->contentOffset().y, offset);

    // The same row is tapped again without reopening the page, so the retry rests on the state the
    // failure left behind.
    services.server->clearFailures();
    ASSERT_TRUE(tapText("查看更多评论"));
    ASSERT_TRUE(waitIdle());
    advance(1);
    const auto lists = requests("GetReviewList");
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[2].param("pageIndex"), "1") << "the failed page, not the first one again";
    EXPECT_EQ(comments->resultData().size(), 40u);
    EXPECT_TRUE(isShowing("26楼"));
}

// Covering the page and coming back makes it disappear and appear again, and neither may lose the
// loaded rows or the next index. The tap then adds page 1 to the kept 20, giving 40.
TEST_F(CommentPageTest, BackOnThePageTheLoadMoreRowStillOffersTheNextPage) {
    openComments(busiest());
    Navigator::of(*context)->push(comments, PlaceholderScreen::init(*context, "next"), false);
    advance(1);
    Navigator::of(*context)->pop(nav->topViewController(), false);
    advance(1);
    auto table = comments->commentTableView();
    drag(table, table->contentSize().height);
    advance(2);
    ASSERT_TRUE(tapText("查看更多评论"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(comments->resultData().size(), 40u);
}

TEST_F(CommentPageTest, EveryCommentDateShowsWhole) {
    openComments(busiest());
    const auto dates = platform::ViewQuery::findAllText("2014-01-11 05:00");
    // An empty result would let the loop below pass without checking a single date.
    ASSERT_FALSE(dates.empty());
    for (const auto& view : dates) {
        auto date = std::dynamic_pointer_cast<platform::Label>(view);
        ASSERT_TRUE(date);
        // Measures the text in the label's own font: a text wider than its frame would be cut
        // short on screen.
        EXPECT_LE(platform::TextMetrics::sizeWithFont(date->text(), date->font()).width, date->frame().size.width);
        EXPECT_LE(date->frame().maxX(), 320);
        // The sign stays clear of the date, on its left.
        auto sign = date->superview()->viewWithTag(3008);
        ASSERT_TRUE(sign);
        EXPECT_LE(sign->frame().maxX(), date->frame().origin.x);
    }
}

// A server error and a dropped connection must both count as failure, not as an empty list. The
// opener's title stays as well, since a failed request tells no new number.
TEST_F(CommentPageTest, AListThatFailsSaysSoInsteadOfClaimingNoComments) {
    for (const auto& failure : {standin::Failure::serverError(), standin::Failure::drop()}) {
        // On the second pass the page of the first is still on top, so it is popped before another
        // is pushed from the root.
        if (comments) {
            Navigator::of(*context)->pop(comments, false);
            advance(1);
        }
        services.server->setFailure(standin::paths::kReview, "GetReviewList", failure);
        openComments(busiest());
        advance(2);  // the brief message has gone; the page still says why it is empty
        EXPECT_TRUE(isShowing("亲，网络连接不畅"));
        EXPECT_FALSE(isShowing("还没有评论，快来说两句吧"));
        EXPECT_EQ(comments->title(), "已有3条评论");
    }

    // Pulled down once the service answers again: the comments come.
    services.server->clearFailures();
    // A negative drag pulls the list down, which reloads it in the page that failed, with no need
    // to open it again.
    drag(comments->commentTableView(), -200);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(comments->resultData().size(), 20u);
    EXPECT_FALSE(isShowing("亲，网络连接不畅"));
}

// The service knows no comments for this uid and answers so. This is the successful counterpart of
// a failed list: the title takes the number 0, the picture shows, and there is no load-more row
// either.
TEST_F(CommentPageTest, AnArticleWithoutCommentsShowsTheEmptyPicture) {
    openComments("no-such-article");
    EXPECT_EQ(comments->title(), "已有0条评论");
    EXPECT_FALSE(comments->bgImageView()->isHidden());
    EXPECT_EQ(comments->commentTableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(isShowing("还没有评论，快来说两句吧"));
}

TEST_F(CommentPageTest, ACommentReachesTheServerUnchangedAndTheListStartsAgain) {
    openComments(busiest());
    int posted = 0;
    // The observer counts into a local variable by reference, so it has to be removed before the
    // test returns.
    auto observer = platform::NotificationCenter::defaultCenter()->addObserver(
        "updateCommentNumber", [&](const platform::Notification&) { ++posted; });
    // These characters have a meaning in a request: an unescaped & would end the content after
    // "A", a + could arrive as a space, and # or % could spoil the rest. The server must receive
    // the text exactly as typed.
    const std::string text = "A&B=C+D#E 100% 心衰?x=1";
    writeComment(text);
    const auto created = requests("CreateReview");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].param("content"), text);
    EXPECT_EQ(created[0].param("sessionKey"), user->userKey);
    EXPECT_EQ(created[0].param("itemid"), busiest());
    EXPECT_EQ(created[0].param("title"), "");
    EXPECT_EQ(alertTitle(), "评论成功");
    EXPECT_EQ(posted, 1);
    // The number comes from the reloaded list, 45 + 1 = 46, and the new comment is its first row.
    EXPECT_EQ(comments->title(), "已有46条评论");
    EXPECT_EQ(platform::jsonText(comments->resultData()[0], "content"), text);
    EXPECT_EQ(comments->comTextView()->text(), "");
    // Compares the whole list, so a missing, repeated or reordered event fails. The first event
    // carries the opener's title because it is sent under the title the page was opened with.
    EXPECT_EQ(platform::AnalyticsClient::shared().events(),
              (std::vector<std::string>{"application 已有3条评论", "BeginComment 评论列表", "FinishComment 评论列表"}));
    platform::NotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST_F(CommentPageTest, ACommentPastedWithTheKeyboardIsSent) {
    openComments(busiest());
    ASSERT_TRUE(tapText("写评论..."));
    // The shortcut is a key press and goes to whatever has the focus, so the box must hold it
    // before the paste.
    ASSERT_TRUE(comments->comTextView()->isFirstResponder());
    platform::Pasteboard::generalPasteboard().setString("心衰指南很有用\n第二行");
    EXPECT_TRUE(pressShortcut('v'));
    EXPECT_EQ(comments->comTextView()->text(), "心衰指南很有用\n第二行");
    ASSERT_TRUE(tapText("发表"));
    ASSERT_TRUE(waitIdle());
    const auto created = requests("CreateReview");
    ASSERT_EQ(created.size(), 1u);
    // The line break has to survive both the paste and the request.
    EXPECT_EQ(created[0].param("content"), "心衰指南很有用\n第二行");
}

// Typing grows the input bar with the text, up to its tallest; after "评论成功" and 确定 the list shows
// its new first page from the top, wherever the reader had scrolled to.
TEST_F(CommentPageTest, TheInputBarGrowsWithTheTextAndTheNewListShowsFromTheTop) {
    openComments(busiest());
    tapLoadMore();
    auto table = comments->commentTableView();
    ASSERT_EQ(comments->resultData().size(), 40u);
    drag(table, table->contentSize().height);
    advance(2);
    // The list starts far down, so the offset of at most zero at the end can come only from a jump
    // to the top.
    ASSERT_GT(table->contentOffset().y, 1000);

    ASSERT_TRUE(tapText("写评论..."));
    auto bar = comments->textBgView();
    ASSERT_FALSE(bar->isHidden());
    EXPECT_FLOAT_EQ(bar->frame().height(), 49);
    ASSERT_TRUE(typeText(comments->comTextView(), "早期康复训练"));
    EXPECT_NEAR(bar->frame().height(), 49, 1);  // one line
    // Typing adds to the text already there, so the bar is now measured with both phrases.
    // Together they need a second line, which must raise it above 55 but keep it under its limit
    // of 110.
    ASSERT_TRUE(typeText(comments->comTextView(), "对慢性心力衰竭患者的影响"));
    const float twoLines = bar->frame().height();
    EXPECT_GT(twoLines, 55);
    EXPECT_LT(twoLines, 110) << comments->comTextView()->text();
    std::string longer;
    // Eight repeats need far more lines than the bar can show, so its height must stop at exactly
    // 110.
    for (int i = 0; i < 8; ++i) longer += "对慢性心力衰竭患者运动耐量的影响值得进一步研究。";
    ASSERT_TRUE(typeText(comments->comTextView(), longer));
    EXPECT_FLOAT_EQ(bar->frame().height(), 110);  // the tallest: the text scrolls inside
    ASSERT_TRUE(tapText("发表"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "评论成功");
    dismissAlert();
    ASSERT_TRUE(waitIdle());
    advance(1);
    // At rest the offset may be zero or a little below it, so either counts as the top. The new
    // comment brings the total to 46, and row 0 shows floor 46.
    EXPECT_LE(table->contentOffset().y, 0);
    EXPECT_TRUE(isShowing("46楼")) << dumpScreen();
    EXPECT_TRUE(findTextContaining("早期康复训练"));
}

// Typed text keeps off the comment box's left edge, as a text box's does: the first ink drawn in the
// box lies a margin to the right of its edge.
TEST_F(CommentPageTest, TypedTextKeepsOffTheBoxsLeftEdge) {
    openComments(busiest());
    ASSERT_TRUE(tapText("写评论..."));
    auto text = comments->comTextView();
    ASSERT_TRUE(typeText(text, "早期康复训练"));
    advance(1);
    // The box's picture lies exactly under the text view.
    const platform::Rect box = text->convertRectToView(text->bounds(), nullptr);
    // Two pixels are drawn for each point, so positions in the picture are points times 2 and are
    // halved again before they are compared.
    constexpr float scale = 2;
    const platform::Surface shown = platform::renderView(*window(), window()->bounds().size, scale);
    // Stays -1 when no dark pixel is found, which the assertion after the loops tells apart from a
    // real position. The scan leaves out 8 points at the top and bottom and 2 pixels at the left,
    // so the box's own edge is not taken for text.
    int firstInk = -1;
    for (int y = int((box.minY() + 8) * scale); y < int((box.maxY() - 8) * scale); ++y)
        for (int x = int(box.minX() * scale) + 2; x < int(box.maxX() * scale); ++x) {
            const platform::Color c = shown.pixelAt(x, y);
            // A mean brightness under 0.4 counts as ink. The first dark pixel of a line is its
            // leftmost, so the line is left there and the smallest position over the lines is
            // kept. With the box at 10 points, ink at pixel 30 gives 30 / 2 - 10 = 5, which passes
            // the margin of 4.
            if ((c.r + c.g + c.b) / 3 < 0.4f) {
                if (firstInk < 0 || x < firstInk) firstInk = x;
                break;
            }
        }
    ASSERT_GE(firstInk, 0) << "the text is drawn in the box";
    EXPECT_GE(float(firstInk) / scale - box.minX(), 4.f) << "the text keeps a margin from the box's edge";
}

// A refusal with a reason shows that reason word for word; a reply that cannot be read has none,
// so the page falls back to its own words.
TEST_F(CommentPageTest, ARefusedCommentShowsTheReasonAndKeepsTheText) {
    openComments(busiest());
    services.server->setFailure(standin::paths::kReview, "CreateReview",
                                standin::Failure::refuse("评论太频繁，请稍后再试"));
    writeComment("第一条评论");
    EXPECT_EQ(alertTitle(), "评论太频繁，请稍后再试");
    EXPECT_EQ(comments->title(), "已有45条评论");
    // The one list request is from the opening: only a successful comment may load the list again.
    EXPECT_EQ(requests("GetReviewList").size(), 1u);  // no reload
    dismissAlert();
    // A reply that is no envelope is no success either.
    services.server->setFailure(standin::paths::kReview, "CreateReview", standin::Failure::nonJson());
    writeComment("第二条评论");
    EXPECT_EQ(alertTitle(), "评论失败");
}

// Both cases are stopped before any request. Empty text gets its own message, while a page opened
// with an empty uid has no article to send to and reports a plain failure.
TEST_F(CommentPageTest, EmptyTextAndAMissingArticleAreRefusedHere) {
    openComments(busiest());
    writeComment("");
    EXPECT_EQ(alertTitle(), "请输入评论内容");
    dismissAlert();
    openComments("");
    writeComment("有内容");
    EXPECT_EQ(alertTitle(), "评论失败");
    EXPECT_TRUE(requests("CreateReview").empty());
}

TEST_F(CommentPageTest, WritingNeedsALoginAndAnIdentity) {
    openComments(busiest());
    // The login is taken away after the page has opened, so the page must ask for it at the tap
    // and not rely on what it knew at the start.
    user->loggedIn = false;
    ASSERT_TRUE(tapText("写评论..."));
    advance(1);
    auto prompt = findFirst<NTPopLoginWarn>();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(comments->textBgView()->isHidden());
    tap(findLabelIn<platform::Button>(prompt, "关闭"));
    advance(1);
    user->loggedIn = true;
    // Logged in, but with status -1: this time no prompt is looked for; another screen must come
    // on top and the editor must stay closed.
    user->status = -1;
    ASSERT_TRUE(tapText("写评论..."));
    advance(1);
    EXPECT_NE(nav->topViewController(), comments);
    EXPECT_TRUE(comments->textBgView()->isHidden());
}

// The gate's question is still open when the reader goes back. Its late answer must neither open
// the editor nor push a screen, as the page it was asked for is no longer on the stack.
TEST_F(CommentPageTest, BackLeavesTheCommentsWhileTheWritingGateWaitsForTheStatus) {
    // The reader's status is the user centre's, and its server holds the answer.
    auto reader = std::make_shared<FakeUserCentre>();
    reader->loggedIn = true;
    reader->storedKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
    Session::install(reader);
    openComments(busiest());
    services.server->setFailure(standin::paths::kUserNew, "GetLoginBasicUserInfo", standin::Failure::hang());
    ASSERT_TRUE(tapText("写评论..."));
    // Waits until the server really holds the question; going back earlier would not test the
    // wait.
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
    EXPECT_TRUE(isShowing(LoginFlows::kCheckingAccount));
    EXPECT_TRUE(comments->textBgView()->isHidden());
    tapBack(comments);
    advance(1);
    EXPECT_EQ(nav->topViewController(), root) << "Back left the comments during the wait";

    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(comments->textBgView()->isHidden()) << "the editor did not open for the page left";
    const auto events = platform::AnalyticsClient::shared().events();
    // The event is sent when writing begins, so a count of zero shows that the gate did not let
    // the writing start unseen.
    EXPECT_EQ(std::count(events.begin(), events.end(), "BeginComment 评论列表"), 0);
}

TEST_F(CommentPageTest, AVoteGoesOutOnceForTheRowsCommentAndStaysAfterARestart) {
    openComments(busiest());
    // The id is taken before the vote and compared with the one the server received, which proves
    // that the vote is bound to the comment and not to its row number.
    const std::string id = platform::formatObject(&comments->resultData()[3]["id"]);
    ASSERT_TRUE(voteButton(3));
    tap(voteButton(3));
    advance(1);
    EXPECT_FALSE(comments->commentView()->isHidden());
    ASSERT_TRUE(tapText("支持+1"));
    ASSERT_TRUE(waitIdle());
    const auto votes = requests("CommentAttitude");
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_EQ(votes[0].param("commentItemId"), id);
    EXPECT_EQ(votes[0].param("attitude"), "true");
    EXPECT_EQ(alertTitle(), "支持成功");
    // The comment has support 3 and oppose 5, so one more support takes it from -2 to -1 without
    // loading the list again.
    EXPECT_EQ(rowText(3, 1026), "-1");
    EXPECT_FALSE(voteButton(3)->isEnabled());
    dismissAlert();

    // The vote list lives in a file: a new page (and a new run) keeps the button disabled.
    Navigator::of(*context)->pop(comments, false);
    advance(1);
    openComments(busiest());
    EXPECT_EQ(comments->plistDic().value(id, ""), "yes");
    EXPECT_FALSE(voteButton(3)->isEnabled());
    // The neighbouring row stays open to votes: the stored list disables by comment id, not for
    // the page as a whole.
    EXPECT_TRUE(voteButton(4)->isEnabled());
}

// A refusal changes nothing, but the service's "already voted" is a vote it holds (one it counted after
// the device stopped waiting, or from before): the device records it and the button takes no other.
TEST_F(CommentPageTest, ARefusedVoteChangesNothingUnlessTheServiceHoldsAVoteAlready) {
    struct Case {
        const char* name;
        long row;
        bool votedBefore;  // the service holds this key's vote on the comment
        const char* said;
    };
    for (const Case& c : {Case{"a busy service", 1, false, "忙"},
                          Case{"already voted", 2, true, standin::ReviewServlet::kAlreadyVoted}}) {
        SCOPED_TRACE(c.name);
        openComments(busiest());
        const std::string before = rowText(c.row, 1026);
        const std::string id = platform::formatObject(&comments->resultData()[c.row]["id"]);
        if (c.votedBefore) {
            // The earlier vote goes straight to the server with the reader's own key, after the
            // page has loaded. The device therefore knows nothing of it and the button is still
            // enabled, so the page can run into the service's refusal.
            auto request = platform::URLRequest::requestWithURL(baseUrl() + standin::paths::kReview +
                                                                "?m=CommentAttitude&sessionKey=" + user->userKey +
                                                                "&attitude=false&commentItemId=" + id);
            request.method = "POST";
            platform::URLConnection::sendSynchronous(request);
        } else {
            services.server->setFailure(standin::paths::kReview, "CommentAttitude", standin::Failure::refuse("忙"));
        }
        tap(voteButton(c.row));
        ASSERT_TRUE(tapText("反对—1"));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(alertTitle(), c.said);
        // The number stays as it was loaded even when the service already holds a vote; only the
        // button and the stored list change in that case.
        EXPECT_EQ(rowText(c.row, 1026), before);
        EXPECT_EQ(voteButton(c.row)->isEnabled(), !c.votedBefore);
        EXPECT_EQ(comments->plistDic().contains(id), c.votedBefore);
        dismissAlert();
        services.server->clearFailures();
        Navigator::of(*context)->pop(comments, false);
        advance(1);
    }
}

// From the tap until the answer the comment takes no second vote, and the answer is waited for past the
// questions' time: a vote the service counts late is told once and ends voted.
TEST_F(CommentPageTest, AVoteTakesNoSecondTapAndRunsToItsLateAnswer) {
    openComments(busiest());
    // Kept from the start, so that the stored vote can be looked up by comment at the end.
    const std::string id = platform::formatObject(&comments->resultData()[3]["id"]);
    services.server->setFailure(standin::paths::kReview, "CommentAttitude", standin::Failure::hang());
    tap(voteButton(3));
    advance(1);
    ASSERT_TRUE(tapText("支持+1"));
    ASSERT_TRUE(waitHeld());
    advance(1);
    EXPECT_FALSE(voteButton(3)->isEnabled()) << "the vote on its way takes a second one";
    tap(voteButton(3));
    advance(1);
    EXPECT_TRUE(comments->commentView()->isHidden()) << "the vote panel opened again";
    bool toldFailed = false;
    // The failure message is brief, so the screen is checked after each of the 20 steps; one look
    // at the end could miss a message that had come and gone.
    for (int second = 0; second < 20; ++second) {
        advance(1);
        toldFailed = toldFailed || isShowing("亲，网络连接不畅");
    }
    EXPECT_FALSE(toldFailed) << "told failed while the service had not answered";
    EXPECT_FALSE(voteButton(3)->isEnabled());
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    // Neither the second tap nor the long wait may have sent the vote again.
    EXPECT_EQ(requests("CommentAttitude").size(), 1u);
    EXPECT_EQ(alertTitle(), "支持成功");
    EXPECT_EQ(rowText(3, 1026), "-1");
    EXPECT_FALSE(voteButton(3)->isEnabled());
    EXPECT_EQ(comments->plistDic().value(id, ""), "yes");
}

// A comment the service refuses after its page was left: the reader hears it where he is, and the next
// comment page of the article offers the text again.
TEST_F(CommentPageTest, ACommentRefusedAfterItsPageWasLeftIsToldAndItsTextKept) {
    const std::string text = "术后第三天出现低热，是否需要调整抗生素";
    openComments(busiest());
    services.server->setFailure(standin::paths::kReview, "CreateReview", standin::Failure::hang());
    ASSERT_TRUE(tapText("写评论..."));
    ASSERT_TRUE(typeText(comments->comTextView(), text));
    ASSERT_TRUE(tapText("发表"));
    ASSERT_TRUE(waitHeld());
    Navigator::of(*context)->pop(comments, false);
    advance(1);
    // Drops the test's own reference too, so the refusal has to reach the reader without the test
    // keeping the page alive.
    comments.reset();
    // The new handler is in place before the hang is cleared and released, so the held comment is
    // answered with this refusal and not with a success.
    services.server->handle(standin::paths::kReview, "CreateReview",
                            [](const standin::Request&) { return standin::Reply::failure("评论含有敏感词"); });
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return isShowing("评论含有敏感词"); })) << "the refusal is told nowhere";
    advance(3);
    // This is a new page object, so the text in its box must have been kept somewhere other than
    // in the page that was left.
    openComments(busiest());
    EXPECT_EQ(comments->comTextView()->text(), text) << "the comment's text is lost";
}

// The vote is sent from row 3, and a reload moves the comment to row 4 before the answer comes.
// Applying the answer by row would change the wrong comment, so it has to be matched by id.
TEST_F(CommentPageTest, AVoteReplyAfterAReloadCountsForItsCommentWhereverItIsNow) {
    openComments(busiest());
    const std::string id = platform::formatObject(&comments->resultData()[3]["id"]);
    services.server->setFailure(standin::paths::kReview, "CommentAttitude", standin::Failure::hang());
    tap(voteButton(3));
    ASSERT_TRUE(tapText("支持+1"));
    ASSERT_TRUE(waitHeld());
    // Meanwhile somebody else writes a comment and the list is reloaded: the comment moved down a row.
    const std::string other = services.accounts->issueKey(standin::UserAccounts::kStudentId);
    auto write = platform::URLRequest::requestWithURL(
        baseUrl() + standin::paths::kReview + "?m=CreateReview&sessionKey=" + other + "&content=x&itemid=" + busiest());
    write.method = "POST";
    platform::URLConnection::sendSynchronous(write);
    drag(comments->commentTableView(), -200);
    // Waits for the list alone, because the vote is still held at the server.
    ASSERT_TRUE(runUntil([&] { return !comments->isRequest(); }));
    ASSERT_EQ(platform::formatObject(&comments->resultData()[4]["id"]), id);
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(rowText(4, 1026), "-1");
    // Row 3 now holds another comment. Its label must equal the difference of its own numbers,
    // which shows that the vote was not counted there.
    EXPECT_EQ(rowText(3, 1026), std::to_string(platform::jsonInt(comments->resultData()[3], "support") -
                                               platform::jsonInt(comments->resultData()[3], "oppose")));
    // The row's data must change along with its label: 3 + 1 = 4.
    EXPECT_EQ(platform::jsonText(comments->resultData()[4], "support"), "4");
}

// The first opening stores the list; the second, offline, shows those 20 rows. An article never
// opened has no stored copy and must not borrow another's, so it shows the offline message and no
// rows.
TEST_F(CommentPageTest, OfflineTheLastListOfTheSameArticleShows) {
    openComments(busiest());
    Navigator::of(*context)->pop(comments, false);
    advance(1);
    // The list has a folder of its own: no item file of the article's uid appears.
    EXPECT_TRUE(platform::Sandbox::fileExists(CommentViewController::cachePath(busiest())));
    EXPECT_FALSE(platform::Sandbox::fileExists(ReadPlist::listFolder() + "/" + ReadPlist::fileNameFor(busiest())));
    EXPECT_FALSE(platform::Sandbox::fileExists(ReadPlist::itemPath(busiest())));

    platform::OnlineStatus::setOnlineProvider([] { return false; });
    openComments(busiest());
    EXPECT_EQ(comments->resultData().size(), 20u);
    Navigator::of(*context)->pop(comments, false);
    advance(1);
    const std::string other = platform::jsonText(article(1), "itemUID").value_or("");
    comments.reset();
    // Opened by hand so that the test can watch for the brief message from the moment of the push.
    auto screen = ScreenTable::of(*context).make(ScreenKind::kComments, {{"uid", other}, {"title", ""}});
    comments = std::dynamic_pointer_cast<CommentViewController>(screen);
    Navigator::of(*context)->push(root, screen, false);
    ASSERT_TRUE(runUntil([&] { return isShowing("亲，好像未连接网络哦"); }));
    EXPECT_TRUE(comments->resultData().empty());
}

// The stored copy numbers its floors with the total it was shown with, offline and when the service fails.
// The stored copy (the list and its total) is written by the writer thread: the main thread never waits
// for the disk for it, and the page reads it back from memory until it is written.
TEST_F(CommentPageTest, TheStoredCopyIsWrittenWithoutTheMainThreadWaiting) {
    const std::string list = CommentViewController::cachePath(busiest());
    // A starting count: the flushes are compared with it, because earlier work may already have
    // added some.
    const auto flushes = platform::Sandbox::flushesOnMainThread();
    {
        // The writer is held until this block ends, so whatever is checked inside happens before
        // the list can reach the disk.
        HeldWriter held;
        openComments(busiest());
        ASSERT_EQ(comments->resultData().size(), 20u);
        EXPECT_FALSE(held.waitedOut()) << "the main thread waited for the writer";
        EXPECT_FALSE(std::filesystem::exists(list)) << "written before the writer was let go";
        // No file exists yet, so these 20 rows can only come from memory.
        EXPECT_EQ(platform::PropertyList::readArray(list).size(), 20u);
        EXPECT_EQ(platform::Sandbox::flushesOnMainThread(), flushes);
    }
    // Waits for the writer before looking at the disk; without it the checks below would race with
    // the write.
    platform::CacheFiles::settleForTesting();
    EXPECT_EQ(platform::PropertyList::readArray(list).size(), 20u);
    EXPECT_TRUE(std::filesystem::exists(list));
    platform::OnlineStatus::setOnlineProvider([] { return false; });
    Navigator::of(*context)->pop(comments, false);
    advance(1);
    openComments(busiest());
    // Offline, the floor 45 needs the stored total as well as the rows, so this shows that both
    // were written.
    EXPECT_EQ(rowText(0, 3001), "45楼");
}

// The copy is shown for two reasons, no connection and a failing service, and both must number it
// from the stored total of 45. Numbered from its 20 rows alone, the first floor would read 20.
TEST_F(CommentPageTest, TheStoredCopyKeepsItsFloorNumbers) {
    openComments(busiest());
    ASSERT_EQ(rowText(0, 3001), "45楼");
    Navigator::of(*context)->pop(comments, false);
    advance(1);
    const std::function<void()> cuts[] = {
        [] { platform::OnlineStatus::setOnlineProvider([] { return false; }); },
        [this] {
            // The first cut left the application offline. That is undone first, or the request
            // would never reach the failing server.
            platform::OnlineStatus::setOnlineProvider({});
            services.server->setFailure(standin::paths::kReview, "GetReviewList", standin::Failure::serverError());
        },
    };
    for (const auto& cut : cuts) {
        cut();
        openComments(busiest());
        ASSERT_TRUE(runUntil([&] { return !comments->isRequest(); }));
        ASSERT_EQ(comments->resultData().size(), 20u);
        EXPECT_EQ(rowText(0, 3001), "45楼");
        EXPECT_EQ(rowText(1, 3001), "44楼");
        Navigator::of(*context)->pop(comments, false);
        advance(2);
    }
}

// A success counts as an answer only when it carries a list. Taking one of these replies for an
// empty list would overwrite the stored comments with nothing.
TEST_F(CommentPageTest, ASuccessWithoutTheListKeepsTheStoredCopy) {
    openComments(busiest());
    Navigator::of(*context)->pop(comments, false);
    advance(1);
    const Json stored = platform::PropertyList::readArray(CommentViewController::cachePath(busiest()));
    ASSERT_EQ(stored.size(), 20u);
    // The list is absent, null or an object instead of an array; the last body also gives the
    // result as text. The stored copy must come through all four unchanged.
    const std::string bodies[] = {
        R"({"resultObj":{"result":true}})",
        R"({"resultObj":{"result":true},"obj":null})",
        R"({"resultObj":{"result":true},"obj":{}})",
        R"({"resultObj":{"result":"true"}})",
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body);
        services.server->setFailure(standin::paths::kReview, "GetReviewList", standin::Failure::body(body));
        openComments(busiest());
        EXPECT_EQ(platform::PropertyList::readArray(CommentViewController::cachePath(busiest())), stored);
        EXPECT_EQ(comments->resultData().size(), 20u) << "the stored copy shows, as after a failure";
        Navigator::of(*context)->pop(comments, false);
        advance(2);
    }
}

// A reader who leaves before the first page came and comes back is not told that there are no
// comments: the list is still to come, the visit asks for it again and the comments show when they
// come (the empty page is for an answer without comments only).
TEST_F(CommentPageTest, LeavingWhileTheListLoadsLetsTheNextVisitLoadWithoutClaimingNoComments) {
    // Held before the page opens, so its very first request is the one that waits.
    holdReplies(standin::paths::kReview);
    auto screen = ScreenTable::of(*context).make(ScreenKind::kComments, {{"uid", busiest()}, {"title", ""}});
    comments = std::dynamic_pointer_cast<CommentViewController>(screen);
    Navigator::of(*context)->push(root, screen, false);
    ASSERT_TRUE(waitHeld());
    EXPECT_FALSE(isShowing("还没有评论，快来说两句吧")) << "nothing is known yet";
    Navigator::of(*context)->push(comments, PlaceholderScreen::init(*context, "next"), false);
    advance(1);
    // Leaving ends the loading state. If it stayed set, the return could take the old request for
    // one still running and never ask again.
    EXPECT_FALSE(comments->isRequest());
    Navigator::of(*context)->pop(nav->topViewController(), false);
    advance(1);
    // The second request proves that coming back asked anew. Both are held at this point, so the
    // page still has no answer to call empty.
    ASSERT_TRUE(runUntil([&] { return requests("GetReviewList").size() == 2; }));
    EXPECT_EQ(nav->topViewController(), comments);
    EXPECT_FALSE(isShowing("还没有评论，快来说两句吧")) << dumpScreen();
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(comments->resultData().size(), 20u);
    EXPECT_FALSE(isShowing("还没有评论，快来说两句吧"));
}

// The first page as drawn while its reply, or the device's key it waits for, is held: a spinner over the
// list and the opener's count as the title, at every opening; then the count the list tells.
TEST_F(CommentPageTest, WhileTheFirstPageLoadsTheTitleKeepsTheOpenersCount) {
    struct Case {
        const char* name;
        bool openedBefore;  // the page was opened and left once already
        bool keyWait;       // no key stored: the list waits for the device's registration
    };
    const Case cases[] = {
        {"the first opening", false, false},
        {"a later opening", true, false},
        {"waiting for the device's key", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.openedBefore) {
            openComments(busiest());
            Navigator::of(*context)->pop(comments, false);
            advance(1);
        }
        if (c.keyWait) {
            // The user centre's own session, on a device that holds no key yet.
            Session::install(nullptr);
            // Without a key the list request is not sent yet, so it is the registration that has
            // to be held here, not the list.
            holdReplies(standin::paths::kUser);
        } else {
            holdReplies(standin::paths::kReview);
        }
        auto screen =
            ScreenTable::of(*context).make(ScreenKind::kComments, {{"uid", busiest()}, {"title", "已有1条评论"}});
        comments = std::dynamic_pointer_cast<CommentViewController>(screen);
        Navigator::of(*context)->push(root, screen, false);
        ASSERT_TRUE(waitHeld());
        advance(1);
        window()->layoutIfNeeded();
        // Looks for a spinner that is moving and lies inside this page, so one belonging to
        // another screen does not count.
        auto spinning = [&] {
            for (const auto& spinner : findAll<platform::ActivityIndicator>())
                if (spinner->isAnimating() && spinner->isDescendantOfView(comments->view())) return true;
            return false;
        };
        EXPECT_TRUE(spinning()) << dumpScreen();
        EXPECT_TRUE(isShowing("已有1条评论")) << dumpScreen();
        EXPECT_FALSE(isShowing(CommentViewController::kLoadingTitle));
        releaseReplies();
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(spinning());
        // The opener said 1 and the list says 45, so the title must have been replaced by the
        // reply.
        EXPECT_TRUE(isShowing("已有45条评论")) << dumpScreen();
        Navigator::of(*context)->pop(comments, false);
        advance(1);
    }
}

// A comment or a vote refused without words says the request kit's failure words, as the lists do; a
// refusal with no reason at all says the kind's own words.
TEST_F(CommentPageTest, ARefusalWithoutWordsSaysTheFailureWordsOfTheRequests) {
    struct Case {
        const char* name;
        const char* m;
        const char* body;
        const char* shown;
    };
    // An empty or blank reason and a missing one are different cases: the first two give the
    // shared failure message, the last gives the words for a comment or a vote.
    const Case cases[] = {
        {"a comment, an empty reason", "CreateReview", R"({"resultObj":{"result":false,"reason":""}})",
         NTDataService::kFailureMessage},
        {"a comment, a blank reason", "CreateReview", R"({"resultObj":{"result":false,"reason":"  "}})",
         NTDataService::kFailureMessage},
        {"a comment, no reason", "CreateReview", R"({"resultObj":{"result":false}})", "评论失败"},
        {"a vote, an empty reason", "CommentAttitude", R"({"resultObj":{"result":false,"reason":""}})",
         NTDataService::kFailureMessage},
        {"a vote, no reason", "CommentAttitude", R"({"resultObj":{"result":false}})", "支持失败"},
    };
    openComments(busiest());
    long row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.server->setFailure(standin::paths::kReview, c.m, standin::Failure::body(c.body));
        // Made a string so that the text is compared; two plain character pointers would compare
        // their addresses.
        if (c.m == std::string("CreateReview")) {
            writeComment("一条评论");
        } else {
            ASSERT_TRUE(voteButton(row));
            // The row moves on after each vote, so the two vote cases use rows 0 and 1 and do not
            // depend on each other.
            tap(voteButton(row++));
            advance(1);
            ASSERT_TRUE(tapText("支持+1"));
            ASSERT_TRUE(waitIdle());
        }
        EXPECT_EQ(alertTitle(), c.shown);
        dismissAlert();
        services.server->clearFailures();
    }
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

// Rows without a total: the floors count up from the rows shown and the title names no number; a
// reload that fails then keeps that title.
TEST_F(CommentPageTest, CommentsWithoutATotalNumberTheirFloorsFromTheRowsShown) {
    // The reply has three rows but no total, so the numbering falls back to the row count: 3 - 0 =
    // 3, then 2, then 1.
    services.server->setFailure(standin::paths::kReview, "GetReviewList",
                                standin::Failure::body(R"({"resultObj":{"result":true},"obj":[)"
                                                       R"({"id":"c3","content":"第三条","userName":"甲"},)"
                                                       R"({"id":"c2","content":"第二条","userName":"乙"},)"
                                                       R"({"id":"c1","content":"第一条","userName":"丙"}]})"));
    openComments(busiest());
    // The opener's count of 3 is not kept here, even though it happens to equal the rows: a list
    // that came without a total makes the title name no number.
    EXPECT_EQ(comments->title(), CommentViewController::kLoadingTitle);
    EXPECT_EQ(rowText(0, 3001), "3楼");
    EXPECT_EQ(rowText(1, 3001), "2楼");
    EXPECT_EQ(rowText(2, 3001), "1楼");
    // A missing total read as zero would number the first row 0.
    EXPECT_FALSE(isShowing("0楼"));

    // The reload fails while rows are already on screen, so both the rows and the title belonging
    // to them must stay.
    services.server->setFailure(standin::paths::kReview, "GetReviewList", standin::Failure::serverError());
    drag(comments->commentTableView(), -200);
    ASSERT_TRUE(waitIdle());
    advance(2);
    EXPECT_EQ(comments->title(), CommentViewController::kLoadingTitle) << "the rows shown have no total";
    EXPECT_EQ(rowText(0, 3001), "3楼");
}

}  // namespace
}  // namespace paperlark::testing
