#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HostTestWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostPointer.h"
#include "platform/ui/ScrollViewDelegate.h"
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

// Stands for a list's pull header: let go pulled past the refresh distance, it refreshes, holding the
// content open above its top until the test ends the refresh.
struct PullHeader : ScrollViewDelegate {
    static constexpr float kRefreshDistance = 65;
    int refreshes = 0;
    void scrollViewDidEndDragging(ScrollView& scroll, bool) override {
        if (scroll.contentOffset().y > -kRefreshDistance || scroll.contentInset().top > 0) return;
        ++refreshes;
        scroll.setContentInset({kRefreshDistance, 0, 0, 0});
    }
    static void endRefresh(ScrollView& scroll) {
        scroll.setContentInset({});
        scroll.setContentOffset({0, 0}, true);
    }
};

TEST_F(HostInputTest, ASlowTurnOfTheWheelAtTheTopIsOnePull) {
    auto header = std::make_shared<PullHeader>();
    window->scroll->setDelegate(header);
    const auto notches = [&](int count, double apart) {
        for (int i = 0; i < count; ++i) {
            pointer.wheel({100, 300}, 0, 1);
            RunLoop::main().advance(apart);
        }
    };
    // A short pull past the refresh distance is held through a slow turn's pause, then let go.
    notches(4, 1.2);
    EXPECT_TRUE(window->scroll->isDragging());
    EXPECT_EQ(header->refreshes, 0);
    RunLoop::main().advance(HostPointer::kWheelSpinPause - 1.2 + 0.05);
    EXPECT_EQ(header->refreshes, 1);
    PullHeader::endRefresh(*window->scroll);
    RunLoop::main().advance(HostPointer::kWheelSpinPause + 0.5);

    // A slow turn pulls as far as the wheel goes and is let go there at once; the rest of the turn
    // brings the content to its top and no further, while the refresh runs and until the wheel has
    // rested after it.
    notches(6, 1.2);
    EXPECT_EQ(header->refreshes, 2);
    EXPECT_FALSE(window->scroll->isDragging());
    notches(10, 1.2);
    RunLoop::main().advance(3);
    notches(3, 1.0);
    EXPECT_GE(window->scroll->contentOffset().y, -PullHeader::kRefreshDistance);
    PullHeader::endRefresh(*window->scroll);
    notches(6, 1.0);
    EXPECT_EQ(window->scroll->contentOffset().y, 0);
    EXPECT_EQ(header->refreshes, 2);

    // Rested: a new turn pulls again.
    RunLoop::main().advance(HostPointer::kWheelSpinPause);
    notches(6, 0.05);
    EXPECT_EQ(header->refreshes, 3);
    // A turn down, or a press, ends the spent turn at once.
    PullHeader::endRefresh(*window->scroll);
    for (const bool press : {false, true}) {
        SCOPED_TRACE(press);
        RunLoop::main().advance(1);
        if (press) {
            pointer.press({100, 300}, 10);
            pointer.release({100, 300}, 10.05);
        } else {
            pointer.wheel({100, 300}, 0, -1);
        }
        RunLoop::main().advance(HostPointer::kWheelQuietTime + 0.5);
        notches(7, 0.05);
        EXPECT_EQ(header->refreshes, press ? 5 : 4);
        PullHeader::endRefresh(*window->scroll);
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
