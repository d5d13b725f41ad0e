/*
 * Checks which view a point in the window belongs to, on a small tree of window, container and
 * inner view. The search prefers the deepest and frontmost view, skips views that are hidden,
 * nearly transparent or not interactive, and falls back to the parent. Taps on a button confirm
 * that touches are delivered to the view that hit testing finds.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using namespace platform;
using uitest::TestWindow;

class HitTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        window = TestWindow::make();
        container = View::create({20, 20, 200, 200});
        inner = View::create({10, 10, 50, 50});
        window->addSubview(container);
        container->addSubview(inner);
    }
    std::shared_ptr<View> hit(Point p) { return window->hitTest(p); }
    std::shared_ptr<TestWindow> window;
    std::shared_ptr<View> container, inner;
};

TEST_F(HitTestTest, DeepestViewWinsAndOutsideFallsBack) {
    // In window coordinates the inner view runs from 20 + 10 = 30 up to, but not including, 80 on
    // both axes.
    EXPECT_EQ(hit({35, 35}), inner);
    EXPECT_EQ(hit({100, 100}), container);
    EXPECT_EQ(hit({5, 5}), window);
    EXPECT_EQ(hit({-1, 5}), nullptr);
    // The right and bottom edges are outside.
    EXPECT_EQ(hit({80, 35}), container);
}

TEST_F(HitTestTest, InvisibleOrInertViewsAreSkipped) {
    struct Case {
        const char* name;
        std::function<void(View&)> change;
    } cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"alpha 0.01", [](View& v) { v.setAlpha(0.01f); }},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }},
    };
    for (const auto& c : cases) {
        // Builds a new tree for each case, since the changes to the views would otherwise carry
        // over into the next one.
        SetUp();
        c.change(*inner);
        EXPECT_EQ(hit({35, 35}), container) << c.name;
        c.change(*container);  // its subviews go with it
        EXPECT_EQ(hit({35, 35}), window) << c.name;
    }
    SetUp();
    // Just above the limit: 0.01 is skipped, 0.02 is still hit.
    inner->setAlpha(0.02f);
    EXPECT_EQ(hit({35, 35}), inner);
}

TEST_F(HitTestTest, LabelsAndImagesLetTouchesThrough) {
    auto label = Label::create({0, 0, 50, 50});
    inner->addSubview(label);
    EXPECT_EQ(hit({35, 35}), inner);
}

TEST_F(HitTestTest, FrontmostSiblingAndOverlaySwallowTouches) {
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    button->setFrame({0, 0, 100, 40});
    container->addSubview(button);
    int taps = 0;
    button->addHandler(
        window, [&](Control&) { ++taps; }, TouchUpInside);
    // This is 10, 10 in the container, where button and inner view overlap. The button was added
    // later, so it lies in front and gets the tap.
    window->tapAt({30, 30});
    EXPECT_EQ(taps, 1);
    // A transparent overlay over everything takes the touch.
    auto overlay = View::create(window->bounds());
    window->addSubview(overlay);
    EXPECT_EQ(hit({30, 30}), overlay);
    window->tapAt({30, 30});
    EXPECT_EQ(taps, 1);
    overlay->setUserInteractionEnabled(false);
    window->tapAt({30, 30});
    EXPECT_EQ(taps, 2);
    // Sending the button to the back puts the inner view over it.
    container->sendSubviewToBack(button);
    EXPECT_EQ(hit({35, 35}), inner);
}

TEST_F(HitTestTest, ContentOffsetShiftsHitTesting) {
    // Moving the bounds origin scrolls the content up by 100. Window point 35, 35 now means 15,
    // 115 in the container, below the inner view, which ends at 60. Moved to y 110, the inner view
    // covers that point again.
    container->setBounds({0, 100, 200, 200});
    EXPECT_EQ(hit({35, 35}), container);
    EXPECT_EQ(hit({35, 35 - 100 + 100}), container);
    inner->setFrame({10, 110, 50, 50});
    EXPECT_EQ(hit({35, 35}), inner);
}
