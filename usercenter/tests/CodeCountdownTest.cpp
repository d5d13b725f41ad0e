// The get-code button's countdown that every code screen shares.

#include <gtest/gtest.h>

#include "platform/testing/DriverTest.h"
#include "usercenter/CodeCountdown.h"

using namespace paperlark;
using namespace platform;

namespace {

// Gives the tests a button that already carries the get-code title, a number field tied to the
// countdown, and the countdown between them. Time moves by advance(), so a test picks the second
// at which it looks.
class CodeCountdownTest : public DriverTest {
protected:
    std::shared_ptr<Button> button = Button::buttonWithType(ButtonType::Custom);
    std::shared_ptr<TextField> number = TextField::create({0, 0, 200, 40});
    std::shared_ptr<CodeCountdown> countdown = CodeCountdown::create(button, "剩余%d秒");

    void SetUp() override {
        DriverTest::SetUp();
        button->setTitle(CodeCountdown::kCodeTitle, StateNormal);
        countdown->setNumberField(number);
    }
};

TEST_F(CodeCountdownTest, HoldingDisablesOnlyWhereAskedAndFreeingUndoesIt) {
    // Both settings run on one countdown, so the second round also depends on free() having undone
    // the first.
    for (bool disables : {false, true}) {
        SCOPED_TRACE(disables);
        countdown->setDisablesButton(disables);
        countdown->hold();
        EXPECT_FALSE(button->isUserInteractionEnabled());
        EXPECT_EQ(button->isEnabled(), !disables);
        countdown->free();
        EXPECT_TRUE(button->isUserInteractionEnabled());
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(CodeCountdownTest, CountsDownEverySecondThenGivesTheButtonAndTheFieldBack) {
    countdown->setLastTime(3);
    // hold() comes before start() and no free() follows: the end of the count must itself give the
    // button back.
    countdown->hold();
    countdown->start();
    advance(1);
    EXPECT_EQ(button->currentTitle(), "剩余2秒");
    EXPECT_FALSE(number->isEnabled());
    EXPECT_FALSE(button->isUserInteractionEnabled());
    advance(1);
    EXPECT_EQ(button->currentTitle(), "剩余1秒");
    // With a last time of 3 the titles run 2, 1 and then the get-code title; the third tick
    // restores the button instead of showing a zero.
    advance(1);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    EXPECT_TRUE(number->isEnabled());
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_FALSE(countdown->isRunning());
    // Five more seconds show that a finished count has no tick left that could change the title.
    advance(5);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
}

TEST_F(CodeCountdownTest, AKeptOwnerLivesUntilTheCountEndsAndAnUnkeptOneStopsIt) {
    struct Owner {
        std::shared_ptr<CodeCountdown> countdown;
    };
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        auto owner = std::make_shared<Owner>();
        auto shown = Button::buttonWithType(ButtonType::Custom);
        owner->countdown = CodeCountdown::create(shown, "剩余%d秒");
        owner->countdown->setLastTime(3);
        // When kept, the countdown holds its owner while the owner holds the countdown. That cycle
        // keeps both alive after owner.reset(), and the end of the count has to break it. With
        // nullptr the reset destroys both.
        owner->countdown->start(kept ? std::shared_ptr<void>(owner) : nullptr);
        std::weak_ptr<Owner> left = owner;
        owner.reset();  // the screen is left
        advance(2);
        EXPECT_EQ(left.expired(), !kept);
        // The test still holds the button, so an unkept countdown that went on ticking would show
        // up in its title.
        EXPECT_EQ(shown->currentTitle(), kept ? "剩余1秒" : "");
        advance(1);
        EXPECT_TRUE(left.expired());
        EXPECT_EQ(shown->currentTitle(), kept ? "获取验证码" : "");
    }
}

TEST_F(CodeCountdownTest, StoppingEndsTheTicksAndStartingAgainCountsOnce) {
    countdown->setLastTime(10);
    countdown->start();
    countdown->start();  // a second start replaces the first timer
    advance(1);
    // Two live timers would have taken 10 down to 8 in this second.
    EXPECT_EQ(button->currentTitle(), "剩余9秒");
    countdown->stop();
    EXPECT_FALSE(countdown->isRunning());
    advance(3);
    // stop() freezes the last title; unlike the end of a count it does not bring the get-code
    // title back.
    EXPECT_EQ(button->currentTitle(), "剩余9秒");
}

}  // namespace
