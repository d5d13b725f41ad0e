/*
 * Puts a HelpView on the key window and checks its three pages and both ways of closing it: a drag
 * beyond the last page and the button on that page. Steps that animate need advance before their
 * result can be checked.
 */
#include "core/views/HelpView.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/ui/Window.h"

using namespace platform;
using namespace paperlark;

namespace {

class HelpViewTest : public viewstest::ViewsTest {
protected:
    std::shared_ptr<HelpView> showHelp() {
        auto help = HelpView::initWithFrame(window()->bounds());
        help->show();
        return help;
    }
};

TEST_F(HelpViewTest, ShowPutsItOnTheKeyWindow) {
    auto other = Window::create({0, 0, 320, 480});
    other->makeKeyAndVisible();
    auto help = showHelp();
    EXPECT_EQ(help->superview(), other);
    // Hands the key role back to the fixture's window, which the test took away.
    window()->makeKeyWindow();
}

TEST_F(HelpViewTest, ThreePagesCentredInTheirPages) {
    auto help = showHelp();
    const auto& pages = help->scrollView()->subviews();
    ASSERT_EQ(pages.size(), 3u);
    // Each page is centred in the 480-point height: (480 - 415) / 2 = 32.5.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->frame(), Rect(320.f * float(i), 32.5f, 320, 415));
    EXPECT_FLOAT_EQ(help->scrollView()->contentSize().width, 960);
    EXPECT_EQ(findLabelIn<PageControl>(help, "帮助页码")->numberOfPages(), 3);
    EXPECT_TRUE(findLabelIn<PageControl>(help, "帮助页码")->isHidden());
    help->resetView();
    EXPECT_EQ(help->scrollView()->subviews(), pages) << "the pages are reused";
}

TEST_F(HelpViewTest, DraggingBetweenPagesKeepsItAndBeyondTheLastRemovesIt) {
    auto help = showHelp();
    auto swipe = [&](float dx) {
        drag(help->scrollView(), 0, dx);
        // Lets the paging come to rest, so the next swipe starts from a whole page.
        advance(1);
    };
    // A drag of 280 of the 320 points turns one page, so two lead from 0 to 640.
    swipe(280);
    swipe(280);
    EXPECT_FLOAT_EQ(help->scrollView()->contentOffset().x, 640);
    EXPECT_EQ(findLabelIn<PageControl>(help, "帮助页码")->currentPage(), 2);
    swipe(-280);
    swipe(-280);
    swipe(280);
    swipe(280);
    ASSERT_EQ(help->superview(), window());
    swipe(100);  // beyond the last page
    EXPECT_EQ(help->superview(), nullptr);
}

TEST_F(HelpViewTest, TheLastPagesButtonRemovesIt) {
    auto help = showHelp();
    help->scrollView()->setContentOffset({640, 0});
    tap(help->scrollView()->subviews()[2]);
    // Still attached right after the tap: the removal takes time, and half a second is enough.
    EXPECT_EQ(help->superview(), window());
    advance(0.5);
    EXPECT_EQ(help->superview(), nullptr);
}

}  // namespace
