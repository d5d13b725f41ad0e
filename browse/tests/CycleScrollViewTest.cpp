/*
 * Checks a carousel that shows any number of pictures through three page views, previous, current
 * and next, and returns to the middle one after each move. The fixture builds it with numbered
 * picture addresses, and shown() reads those numbers back to tell which pictures are laid out.
 * Swipes and the run loop's clock move it, and a recording delegate receives the taps. Page
 * numbers in curPageIndex() start at 1, while the dots and the tapped index start at 0. The later
 * tests cover the timer: its rhythm, its direction, its restart by a drag and its end.
 */
#include "browse/CycleScrollView.h"

#include <gtest/gtest.h>

#include "core/data/Services.h"
#include "platform/foundation/Reachability.h"
#include "platform/testing/DriverTest.h"

namespace paperlark {
namespace {

using namespace platform;

// Collects the tapped indexes in order. One instance serves every carousel of a test, so a test
// clears the list before it counts.
struct Taps : CycleScrollViewDelegate {
    std::vector<long> indexes;
    void pageViewClicked(long index) override { indexes.push_back(index); }
};

class CycleScrollViewTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // Only cached pictures: pictures only over Wi-Fi, on the mobile network. Nothing leaves the process.
        services::settings()->setLoadImageOn3GWith(true);
        platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWWAN);
    }
    // The carousel is released before the base class tears down, while the window and run loop it
    // was used with are still there.
    void TearDown() override {
        carousel.reset();
        DriverTest::TearDown();
    }

    void make(int count) {
        std::vector<std::string> pictures;
        // Numbers start at 1 to match curPageIndex(), so picture 1 is the page shown first.
        for (int i = 1; i <= count; ++i) pictures.push_back("http://127.0.0.1/p" + std::to_string(i) + ".png");
        carousel = CycleScrollView::initWithFrame({0, 0, kWidth, kWidth * 11 / 32}, kWidth, CycleScrollView::Horizontal,
                                                  pictures, {}, taps);
        window()->addSubview(carousel);
    }
    // The picture numbers now laid out as previous, current, next.
    std::vector<int> shown() const {
        std::vector<int> out;
        // Takes the digits after the last "/p"; std::stoi stops at the dot, so ".../p5.png" gives
        // 5.
        for (const auto& address : carousel->curImages())
            out.push_back(std::stoi(address.substr(address.rfind("/p") + 2)));
        return out;
    }
    // Positive counts move forward, negative ones back. Each drag covers 60% of the width, 192 of
    // 320 points, and the second that follows lets the page snap before the next drag.
    void swipe(int pages) {
        for (int i = 0; i < std::abs(pages); ++i) {
            drag(carousel->scrollView(), 0, pages > 0 ? kWidth * 0.6f : -kWidth * 0.6f, 400);
            advance(1);
        }
    }

    static constexpr float kWidth = 320;
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
    std::shared_ptr<CycleScrollView> carousel;
};

TEST_F(CycleScrollViewTest, SwipesWrapAroundTheEnds) {
    struct Case {
        int pictures;
        int swipes;
        std::vector<int> shown;
        int dot;
    };
    // With five pictures, four swipes lead from page 1 to page 5: the neighbours are 4 and 1, and
    // the dot is 4. One swipe back from page 1 gives the same state. With one or two pictures the
    // same picture fills more than one page.
    const Case cases[] = {
        {1, 0, {1, 1, 1}, 0}, {1, 1, {1, 1, 1}, 0}, {1, -1, {1, 1, 1}, 0}, {2, 0, {2, 1, 2}, 0},
        {2, 1, {1, 2, 1}, 1}, {2, 2, {2, 1, 2}, 0}, {2, -1, {1, 2, 1}, 1}, {5, 0, {5, 1, 2}, 0},
        {5, 4, {4, 5, 1}, 4}, {5, 5, {5, 1, 2}, 0}, {5, -1, {4, 5, 1}, 4}, {5, -2, {3, 4, 5}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictures) + " pictures, " + std::to_string(c.swipes) + " swipes");
        make(c.pictures);
        swipe(c.swipes);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(carousel->page()->currentPage(), c.dot);
        EXPECT_EQ(carousel->page()->numberOfPages(), c.pictures);
        // Three pages however many pictures, the middle one in view.
        EXPECT_EQ(carousel->scrollView()->subviews().size(), 3u);
        // An offset of one width means the middle page is in view, so there is a page to swipe to
        // on both sides even at the ends.
        EXPECT_EQ(carousel->scrollView()->contentOffset().x, kWidth);
        taps->indexes.clear();
        tap(carousel);
        EXPECT_EQ(taps->indexes, std::vector<long>{c.dot});
        // Takes the old carousel out of the window before make() puts the next one in its place.
        carousel->removeFromSuperview();
    }
}

// A tick comes every 3 seconds and a step every third tick. At 8.9 seconds nothing has moved, at
// 9.9 the first step is done, and 9 seconds later the second.
TEST_F(CycleScrollViewTest, TimerStepsEveryThirdTickInTheLastSwipedDirection) {
    make(5);
    advance(8.9);
    EXPECT_EQ(carousel->curPageIndex(), 1);
    advance(1);
    EXPECT_EQ(carousel->curPageIndex(), 2);
    advance(9);
    EXPECT_EQ(carousel->curPageIndex(), 3);

    swipe(-1);  // back to 2; the timer now goes backwards
    EXPECT_EQ(carousel->curPageIndex(), 2);
    EXPECT_EQ(carousel->scrollDir(), -1);
    advance(9);
    EXPECT_EQ(carousel->curPageIndex(), 1);
    advance(9);
    // Going backwards from page 1 wraps to page 5, as a swipe would.
    EXPECT_EQ(carousel->curPageIndex(), 5);

    swipe(1);
    EXPECT_EQ(carousel->curPageIndex(), 1);
    advance(9);
    EXPECT_EQ(carousel->curPageIndex(), 2);
}

TEST_F(CycleScrollViewTest, AnyDragRestartsTheCount) {
    make(3);
    // The count stands at two here, so without the restart the next tick would step.
    advance(6.5);  // two ticks
    // A short drag back that snaps forward again: the last move, and so the next step, is forward.
    drag(carousel->scrollView(), 0, -20, 0);
    advance(1);
    EXPECT_EQ(carousel->curPageIndex(), 1);
    EXPECT_EQ(carousel->timerCount(), 0);
    EXPECT_EQ(carousel->scrollDir(), 1);
    advance(6);  // two more ticks: not yet three since the drag
    EXPECT_EQ(carousel->curPageIndex(), 1);
    // Now 10.5 seconds have been advanced since the drag, enough for the third tick after it.
    advance(3.5);
    EXPECT_EQ(carousel->curPageIndex(), 2);
}

TEST_F(CycleScrollViewTest, TheTimerNeitherKeepsNorOutlivesTheCarousel) {
    make(2);
    std::weak_ptr<CycleScrollView> weak = carousel;
    // Counted while the timer is still scheduled, so that a lower number later shows that it has
    // gone.
    const auto scheduled = RunLoop::main().scheduledCount();
    carousel->removeFromSuperview();
    carousel.reset();
    // Expiry right after reset() shows that neither the timer nor the window holds a strong
    // reference.
    EXPECT_TRUE(weak.expired());
    advance(CycleScrollView::kTickSeconds + 0.1);  // the next tick finds no carousel and ends the timer
    EXPECT_LT(RunLoop::main().scheduledCount(), scheduled);
    // Several more tick periods pass, in which a timer left behind would run without its carousel.
    advance(30);
}

TEST_F(CycleScrollViewTest, AStripWithoutSizeIgnoresItsScrollEvents) {
    carousel = CycleScrollView::initWithFrame({}, kWidth, CycleScrollView::Horizontal,
                                              {"http://127.0.0.1/p1.png", "http://127.0.0.1/p2.png"}, {}, taps);
    window()->addSubview(carousel);
    // With a width of 0, offset 0 is the first and the last page edge at once. Taking this event
    // as a page turn would move the carousel although nobody swiped.
    carousel->scrollView()->setContentOffset({0, 0});
    advance(10);
    EXPECT_EQ(carousel->curPageIndex(), 1);
    EXPECT_EQ(carousel->page()->currentPage(), 0);
}

}  // namespace
}  // namespace paperlark
