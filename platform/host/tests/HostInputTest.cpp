#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HostTestWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostPointer.h"
#include "platform/ui/TextView.h"

using namespace platform;

class HostInputTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::reset(true); }
    std::shared_ptr<HostTestWindow> window = HostTestWindow::make();
    HostPointer pointer{window};
    HostKeyboard keyboard{window};
};

TEST_F(HostInputTest, AClickIsATap) {
    pointer.press({50, 60}, 0);
    EXPECT_TRUE(pointer.isPressed());
    pointer.release({51, 61}, 0.1);
    EXPECT_FALSE(pointer.isPressed());
    EXPECT_EQ(window->taps, 1);
    // A press that slides off the button does not count.
    pointer.press({50, 60}, 1);
    pointer.move({300, 60}, 1.1);
    pointer.release({300, 60}, 1.2);
    EXPECT_EQ(window->taps, 1);
}

TEST_F(HostInputTest, ClicksDuringASynchronousWaitComeToNothingThenOrAfterwards) {
    // Pressed before the wait, let go during it; then a whole click during it.
    pointer.press({50, 60}, 0);
    std::atomic<int> frames{0};
    SyncWait::setHook([&] {
        const int frame = ++frames;
        if (frame == 1) pointer.release({50, 60}, 0.1);
        if (frame == 2) pointer.press({50, 60}, 0.5);
        if (frame == 3) pointer.release({50, 60}, 0.6);
        if (frame == 4) pointer.wheel({100, 300}, 0, -2);
    });
    SyncWait::run([&] {
        while (frames.load() < 5) std::this_thread::yield();
    });
    SyncWait::setHook({});
    EXPECT_FALSE(pointer.isPressed());
    EXPECT_EQ(window->scroll->contentOffset().y, 0);
    pointer.press({50, 60}, 2);
    pointer.release({50, 60}, 2.1);
    EXPECT_EQ(window->taps, 1) << "only the click after the wait is a tap";
}

TEST_F(HostInputTest, APressDragReleaseDragsTheScrollViewAndDecelerates) {
    pointer.press({100, 450}, 0);
    pointer.move({100, 400}, 0.05);
    pointer.move({100, 300}, 0.10);
    EXPECT_TRUE(window->scroll->isDragging());
    float followed = window->scroll->contentOffset().y;
    EXPECT_EQ(followed, 150);
    pointer.release({100, 300}, 0.10);
    EXPECT_TRUE(window->scroll->isDecelerating());
    RunLoop::main().advance(2);
    EXPECT_FALSE(window->scroll->isDecelerating());
    EXPECT_GT(window->scroll->contentOffset().y, followed);
    EXPECT_EQ(window->taps, 0);
}

TEST_F(HostInputTest, ASlowReleaseStopsWhereTheMouseLeftIt) {
    pointer.press({100, 450}, 0);
    pointer.move({100, 350}, 0.1);
    pointer.release({100, 350}, 1.0);
    RunLoop::main().advance(2);
    EXPECT_EQ(window->scroll->contentOffset().y, 100);
}

TEST_F(HostInputTest, TheWheelDragsTheScrollViewUnderTheMouseAndLetsGoWhenItStops) {
    pointer.wheel({100, 300}, 0, -2);
    EXPECT_EQ(window->scroll->contentOffset().y, 2 * HostPointer::kWheelStep);
    EXPECT_TRUE(window->scroll->isDragging());
    // Past the top the content gives, as under a finger, and springs back once the wheel rests.
    pointer.wheel({100, 300}, 0, 10);
    EXPECT_LT(window->scroll->contentOffset().y, 0);
    RunLoop::main().advance(HostPointer::kWheelQuietTime + 1);
    EXPECT_FALSE(window->scroll->isDragging());
    EXPECT_EQ(window->scroll->contentOffset().y, 0);
    pointer.wheel({100, 50}, 0, -2);  // over the button: nothing scrolls
    EXPECT_EQ(window->scroll->contentOffset().y, 0);
    EXPECT_FALSE(pointer.isWheeling());
}

TEST_F(HostInputTest, AWheelSpunOnPastAnEdgeHoldsTheContentNearIt) {
    // Far past the top and far past the bottom: the content stays in reach and springs back.
    const float end = window->scroll->maxContentOffset().y;
    for (float steps : {100.f, -400.f}) {
        SCOPED_TRACE(steps);
        for (int i = 0; i < 50; ++i) pointer.wheel({100, 300}, 0, steps / 50);
        const float offset = window->scroll->contentOffset().y;
        EXPECT_EQ(offset, steps > 0 ? -HostPointer::kWheelOverscroll : end + HostPointer::kWheelOverscroll);
        RunLoop::main().advance(HostPointer::kWheelQuietTime + 1);
        EXPECT_EQ(window->scroll->contentOffset().y, steps > 0 ? 0 : end);
    }
}

TEST_F(HostInputTest, KeysGoToTheFirstResponder) {
    EXPECT_FALSE(keyboard.typeText("a"));
    pointer.press({40, 110}, 0);
    pointer.release({40, 110}, 0.1);
    ASSERT_TRUE(window->field->isFirstResponder());
    EXPECT_TRUE(keyboard.typeText("医学"));
    EXPECT_TRUE(keyboard.typeText("😀"));
    EXPECT_TRUE(keyboard.backspace());
    EXPECT_EQ(window->field->text(), "医学");
    EXPECT_TRUE(keyboard.returnKey());

    auto text = TextView::create({0, 0, 100, 100});
    window->addSubview(text);
    ASSERT_TRUE(text->becomeFirstResponder());
    EXPECT_TRUE(keyboard.typeText("ab😀"));
    EXPECT_TRUE(keyboard.backspace());
    EXPECT_TRUE(keyboard.returnKey());
    EXPECT_EQ(text->text(), "ab\n");
}
