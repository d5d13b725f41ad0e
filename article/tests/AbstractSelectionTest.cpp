// Selecting in the abstract as a user does: a held press selects a word, the edit menu is drawn above
// it with 拷贝 and 翻译, and 拷贝 puts the word on the pasteboard.

#include <gtest/gtest.h>

#include "article/WebScreens.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TouchDispatcher.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;

namespace paperlark::testing {
namespace {

class AbstractSelection : public ArticlePageTest {
protected:
    void TearDown() override {
        EditMenu::sharedMenu().setMenuVisible(false);
        ArticlePageTest::TearDown();
    }
};

TEST_F(AbstractSelection, AHeldPressShowsTheMenuAndCopyTakesTheWord) {
    Json item = firstArticle([](const Json& a) { return jsonInt(a, "descriptionType") == 1; });
    item["descriptionchn"] = "Heart failure 治疗";
    writeItemFile(item);
    open(item["itemID"]);
    auto text = findLabelIn<platform::TextView>(page, "摘要");
    ASSERT_NE(text, nullptr);
    Pasteboard::generalPasteboard().setString("");
    EXPECT_FALSE(isShowing("拷贝"));

    // Held on the first word.
    const Rect inset = text->bounds();
    const Point at = text->convertPointToView(
        {inset.x() + text->textContainerInset().left + 8, inset.y() + text->textContainerInset().top + 8}, window());
    auto touch = TouchDispatcher::makeTouch(at);
    TouchDispatcher::dispatch(window(), {touch}, TouchPhase::Began, RunLoop::main().now());
    advance(0.6);
    TouchDispatcher::dispatch(window(), {touch}, TouchPhase::Ended, RunLoop::main().now());
    EXPECT_EQ(text->selectedText(), "Heart");
    EXPECT_TRUE(isShowing("拷贝"));
    EXPECT_TRUE(isShowing("翻译"));

    ASSERT_TRUE(tapText("拷贝"));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "Heart");
    EXPECT_FALSE(isShowing("翻译"));
}

// 翻译 takes the selected words to the translation page; back on the article, nothing stays highlighted.
TEST_F(AbstractSelection, BackFromTranslatingTheAbstractShowsNoSelection) {
    registerWebScreens(*context);
    Json item = firstArticle([](const Json& a) { return jsonInt(a, "descriptionType") == 1; });
    item["descriptionchn"] = "Heart failure 治疗";
    writeItemFile(item);
    open(item["itemID"]);
    auto text = findLabelIn<platform::TextView>(page, "摘要");
    ASSERT_NE(text, nullptr);
    const Point at =
        text->convertPointToView({text->textContainerInset().left + 8, text->textContainerInset().top + 8}, window());
    pointerDown(at);
    advance(0.6);
    pointerUp(at);
    ASSERT_EQ(text->selectedText(), "Heart");
    ASSERT_TRUE(tapText("翻译"));
    advance(1);
    ASSERT_NE(nav->topViewController(), page);
    ASSERT_TRUE(pressKey(HostKey::Escape));
    advance(1);
    ASSERT_EQ(nav->topViewController(), page);
    EXPECT_EQ(text->selectedRange().length, 0u);
    EXPECT_FALSE(isShowing("翻译"));
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

// A plain drag across the abstract selects the words it passes over, as the desktop does; the same drag
// from outside the text still swipes the article away.
TEST_F(AbstractSelection, ADragAcrossTheAbstractSelectsAndADragBesideItGoesBack) {
    Json item = firstArticle([](const Json& a) { return jsonInt(a, "descriptionType") == 1; });
    item["descriptionchn"] = "Heart failure 治疗";
    writeItemFile(item);
    open(item["itemID"]);
    auto text = findLabelIn<platform::TextView>(page, "摘要");
    ASSERT_NE(text, nullptr);
    const float left = text->textContainerInset().left;
    const float line = text->textContainerInset().top + 8;
    const Point from = text->convertPointToView({left + 2, line}, nullptr);
    dragAt(from, 0, -90);  // the pointer moves right over the words
    advance(1);
    EXPECT_EQ(nav->topViewController(), page) << "the article stays";
    EXPECT_FALSE(text->selectedText().empty());
    EXPECT_EQ(text->selectedText().rfind("Heart", 0), 0u) << text->selectedText();
    EXPECT_TRUE(isShowing("翻译"));

    // Below the text, the swipe goes back.
    EditMenu::sharedMenu().setMenuVisible(false);
    const Rect seen = text->convertRectToView(text->bounds(), nullptr);
    dragAt({from.x, std::min(seen.maxY() + 30, window()->bounds().height() - 80)}, 0, -120);
    advance(1);
    EXPECT_NE(nav->topViewController(), page) << "the swipe went back";
}

// While 收藏中... shows, no drag leaves the article, across the abstract or beside it: the reader sees
// how the favourite ends. Once it has, the swipe beside the text goes back again.
TEST_F(AbstractSelection, NoDragLeavesTheArticleWhileItsFavouriteIsSent) {
    Json item = firstArticle([](const Json& a) { return jsonInt(a, "descriptionType") == 1; });
    item["descriptionchn"] = "Heart failure 治疗";
    writeItemFile(item);
    open(item["itemID"]);
    auto text = findLabelIn<platform::TextView>(page, "摘要");
    ASSERT_NE(text, nullptr);
    const Point from =
        text->convertPointToView({text->textContainerInset().left + 2, text->textContainerInset().top + 8}, nullptr);
    const Rect seen = text->convertRectToView(text->bounds(), nullptr);
    const Point beside{from.x, std::min(seen.maxY() + 30, window()->bounds().height() - 80)};
    user->loggedIn = true;
    user->status = 1;
    services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData", standin::Failure::hang());
    tap(articleBar()->favoritesView());
    ASSERT_TRUE(runUntil([&] { return isShowing("收藏中..."); }));
    for (const Point at : {from, beside}) {
        dragAt(at, 0, -120);
        advance(1);
        EditMenu::sharedMenu().setMenuVisible(false);
        ASSERT_EQ(nav->topViewController(), page) << "a drag while 收藏中... shows left the article";
        ASSERT_TRUE(isShowing("收藏中..."));
    }
    services.server->clearFailure(standin::paths::kLiterature, "SubmitUserFavData");
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    advance(3);
    EXPECT_FALSE(isShowing("收藏中..."));
    dragAt(beside, 0, -120);
    advance(1);
    EXPECT_NE(nav->topViewController(), page) << "the swipe went back";
}

}  // namespace
}  // namespace paperlark::testing
