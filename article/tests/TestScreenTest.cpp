/*
 * Checks a plain screen that holds a single button: where the button sits and how it looks, and
 * that a tap on it pushes a comment page tied to no article. Both tests begin with pushTestScreen,
 * which also fills in the navigation controller whose stack the second test reads.
 */
#include <gtest/gtest.h>

#include <memory>

#include "article/CommentViewController.h"
#include "article/newViewController.h"
#include "core/screens/testing/ScreenTest.h"
#include "platform/ui/NavigationController.h"

namespace paperlark::testing {
namespace {

class TestScreenTest : public ScreenTest {
protected:
    // The test screen pushed over a plain first screen.
    std::shared_ptr<newViewController> pushTestScreen() {
        navigation = showInNavigation(platform::ViewController::create());
        auto screen = newViewController::initWithNibName(*context);
        navigation->pushViewController(screen, false);
        advance(1);
        return screen;
    }
    // Null until pushTestScreen has run, after which its stack holds the plain screen and the test
    // screen.
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(TestScreenTest, OneYellowRoundedButtonAndNoTabBar) {
    auto screen = pushTestScreen();
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    auto button = screen->button();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->superview(), screen->view());
    EXPECT_EQ(button->frame(), platform::Rect(50, 100, 200, 150));
    EXPECT_EQ(button->buttonType(), platform::ButtonType::RoundedRect);
    EXPECT_EQ(button->backgroundColor(), platform::Color::yellow());
}

TEST_F(TestScreenTest, TheButtonPushesANewCommentPage) {
    auto screen = pushTestScreen();
    ASSERT_TRUE(tap(screen->button()));
    ASSERT_TRUE(waitIdle());
    // The three are the plain first screen, the test screen and the page the tap has just pushed.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    auto page = std::dynamic_pointer_cast<CommentViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className(), "CommentViewController");
    EXPECT_TRUE(page->UID().empty()) << "a plain comment page, of no article";
    EXPECT_TRUE(isShowing("写评论..."));
}

}  // namespace
}  // namespace paperlark::testing
