#include <gtest/gtest.h>

#include "article/CommentViewController.h"
#include "article/WebScreens.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using platform::Json;

class LongCommentTest : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        registerWebScreens(*context);
        user->loggedIn = true;
    }
};

TEST_F(LongCommentTest, AMegabyteCommentIsMeasuredAndDrawnAFewHundredLinesDeep) {
    std::string text;
    while (text.size() < (1u << 20)) text += "这篇文章很好 a very long comment ";
    services.server->handle(standin::paths::kReview, "GetReviewList", [text](const standin::Request&) {
        return standin::Reply::success(Json::array({{{"id", 1}, {"userName", "长评"}, {"content", text}},
                                                    {{"id", 2}, {"userName", "短评"}, {"content", "短的评论"}}}),
                                       2);
    });
    // Cleared before the screen exists, so the figure read at the end covers this screen's layout
    // and not earlier text.
    platform::TextMetrics::resetLongestLaidOut();
    auto screen = ScreenTable::of(*context).make(ScreenKind::kComments, {{"uid", "U1"}, {"title", "已有2条评论"}});
    auto comments = std::dynamic_pointer_cast<CommentViewController>(screen);
    ASSERT_TRUE(comments);
    Navigator::of(*context)->push(root, screen, false);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(comments->resultData().size(), 2u);
    auto cell = comments->commentTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    auto shown = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(3005));
    ASSERT_TRUE(shown);
    const auto lines = shown->displayedLines();
    EXPECT_GT(lines.size(), 100u) << "a long comment still shows long";
    EXPECT_LE(lines.size(), 500u);
    // 500 lines at most, plus 20 line heights for the rest of the row.
    EXPECT_LE(cell->frame().height(), 520 * shown->font().lineHeight()) << "the row is as tall as its lines";
    // The reader drags on past the long comment to the next one.
    for (int i = 0; i < 60 && !findText("短的评论"); ++i) {
        // At most 60 drags of 300, 18000 points in all, so a row that is too tall fails below
        // instead of looping on.
        drag(comments->commentTableView(), 300);
        advance(1);
    }
    EXPECT_TRUE(findText("短的评论"));
    // 4 << 16 is 262144, a quarter of the 1048576 bytes the comment has at least.
    EXPECT_LE(platform::TextMetrics::longestLaidOut(), std::size_t(4) << 16);
}

}  // namespace
}  // namespace paperlark::testing
