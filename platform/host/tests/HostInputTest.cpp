#include <gtest/gtest.h>

#include "HostTestWindow.h"
#include "platform/foundation/RunLoop.h"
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
