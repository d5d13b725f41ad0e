/*
 * Takes the screens that send a code by text message through what happens around the sending. A
 * screen left during its countdown must live to the end of the count and then be released. Number
 * fields must offer a bar that closes the number pad, and once a code is sent, typing must go to
 * the code field. The tests build the screens through factories in tables and reach their fields
 * by key through FormScreen, so one loop serves screens of different classes.
 */
#include "UserCentreScreenTest.h"

#include <functional>

#include "platform/ui/TextField.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UBingTelViewController.h"
#include "usercenter/UForgetPassWordViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/UTelActivateUserViewController.h"
#include "usercenter/UserCentreScreens.h"

using namespace paperlark;
using namespace paperlark::screentest;

namespace {

// Registers the registration screens in the context before each test, after the base class has set
// that context up.
class LeftCountdownTest : public UserCentreScreenTest {
protected:
    void SetUp() override {
        UserCentreScreenTest::SetUp();
        registerRegistrationScreens(*context);
    }
};

// A code asked for, then the screen left by its back button: the countdown goes on to its end with
// the screen, and only then is the screen let go.
TEST_F(LeftCountdownTest, TheCodeScreensLiveUntilTheirCountdownEnds) {
    struct Case {
        const char* name;
        // A factory rather than a finished screen: the table must not hold a reference, or the
        // screen could not be released at the end.
        std::function<std::shared_ptr<platform::ViewController>(const std::shared_ptr<HostPage>& page)> make;
        const char* numberKey;  // empty: the number comes filled in
        const char* number;
        int seconds;
    };
    for (const Case& c : {
             Case{"registration",
                  [this](const std::shared_ptr<HostPage>& p) {
                      return RegistrationScreens::registration(*context, p, false, false);
                  },
                  "mobile", "13900000001", URegisterViewController::kCountdown},
             Case{"activation after registration",
                  [this](const std::shared_ptr<HostPage>& p) {
                      return RegistrationScreens::telActivate(*context, p, "13800000004", false);
                  },
                  "", "", UTelActivateUserViewController::kCountdown},
             Case{"forgotten password",
                  [this](const std::shared_ptr<HostPage>& p) {
                      return RegistrationScreens::forgetPassword(*context, p, false, false);
                  },
                  "telTextField", "13800000001", UForgetPassWordViewController::kCountdown},
         }) {
        SCOPED_TRACE(c.name);
        std::weak_ptr<platform::ViewController> left;
        {
            auto screen = c.make(page);
            left = screen;
            nav->pushViewController(screen, false);
            settle();
            auto form = std::dynamic_pointer_cast<FormScreen>(screen);
            ASSERT_TRUE(form);
            // Tests the first character, so an empty key skips the typing for the screen that
            // comes with its number.
            if (*c.numberKey) {
                ASSERT_TRUE(retype(form->fieldView(c.numberKey), c.number));
            }
            ASSERT_TRUE(tapText("获取验证码"));
            ASSERT_TRUE(waitIdle());
            // The title is gone because the button now shows the seconds left, which proves that
            // the count is running.
            EXPECT_FALSE(isShowing("获取验证码"));
            ASSERT_TRUE(tapBack());
            settle();
            EXPECT_EQ(top(), page);
        }
        advance(5);
        // Five seconds after leaving, the count still runs and must be what holds the screen.
        ASSERT_FALSE(left.expired());
        // Together with the five seconds above this passes the end of the count, whatever its
        // length.
        advance(c.seconds);
        settle();
        EXPECT_TRUE(left.expired());
    }
}

// A number pad has no return key: every number field of the code screens carries the bar whose button
// puts the keyboard away.
TEST_F(LeftCountdownTest, NumberPadsOfTheCodeScreensHaveTheBarThatPutsThemAway) {
    // These screens may stay in a list, as their release is not tested here.
    const std::vector<std::pair<const char*, std::shared_ptr<platform::ViewController>>> screens = {
        {"registration", RegistrationScreens::registration(*context, page, false, false)},
        {"activation after registration", RegistrationScreens::telActivate(*context, page, "13800000004", false)},
        {"forgotten password", RegistrationScreens::forgetPassword(*context, page, false, false)},
        {"binding a phone", UBingTelViewController::init(*context)},
    };
    for (const auto& [name, screen] : screens) {
        SCOPED_TRACE(name);
        // Takes the previous screen off first, so each one is pushed straight onto the root.
        nav->popToRootViewController(false);
        nav->pushViewController(screen, false);
        settle();
        auto form = std::dynamic_pointer_cast<FormScreen>(screen);
        ASSERT_TRUE(form);
        int pads = 0;
        for (const auto& definition : form->fields()) {
            if (definition.keyboard != platform::KeyboardType::NumberPad) continue;
            // Counted before the skip below, so a screen whose only number field is filled in
            // still meets the check at the end.
            ++pads;
            auto field = form->fieldView(definition.key);
            if (!field->isUserInteractionEnabled()) continue;  // filled in, not typed
            ASSERT_TRUE(tap(field));
            ASSERT_TRUE(field->isFirstResponder());
            auto bar = field->inputAccessoryView();
            ASSERT_TRUE(bar);
            ASSERT_FALSE(bar->subviews().empty());
            auto button = std::dynamic_pointer_cast<platform::Button>(bar->subviews().front());
            // The bar must really be on show: a button that belongs to no window could not be
            // tapped.
            ASSERT_TRUE(button && button->window());
            // tap() returns the view that took the touch, so this also shows that nothing covers
            // the button.
            ASSERT_EQ(tap(button), button);
            EXPECT_FALSE(field->isFirstResponder());
        }
        // Keeps the test from passing on a screen where the loop found no number pad to check.
        EXPECT_GE(pads, 1);
    }
}

}  // namespace

namespace {

// Every screen that sends a code: once the code is on its way, what is typed next goes into the code
// field, whichever field had the focus (or none).
TEST_F(LeftCountdownTest, OnceTheCodeIsSentTheCodeFieldTakesTheTyping) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<platform::ViewController>()> make;
        const char* numberKey;  // empty: the number comes filled in
        const char* number;
        const char* codeKey;
    };
    // Activation appears three times, as it is reached through two factories and with its number
    // either given or typed. The keys differ too: the forgotten-password form names both of its
    // fields in its own way.
    const Case cases[] = {
        {"注册新用户", [this] { return RegistrationScreens::registration(*context, page, false, false); }, "mobile",
         "13900000001", "code"},
        {"激活 with the number given",
         [this] { return UserCentreScreens::activate(*context, page, "13800000004", false); }, "", "", "code"},
        {"激活 with the number typed", [this] { return UserCentreScreens::activate(*context, page, "", false); },
         "mobile", "13800000004", "code"},
        {"激活 after registration",
         [this] { return RegistrationScreens::telActivate(*context, page, "13800000004", false); }, "", "", "code"},
        {"找回密码", [this] { return RegistrationScreens::forgetPassword(*context, page, false, false); },
         "telTextField", "13800000001", "SMSPassWordTextField"},
        {"绑定手机",
         [this] { return std::static_pointer_cast<platform::ViewController>(UBingTelViewController::init(*context)); },
         "mobile", "13900000002", "code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popToRootViewController(false);
        settle();
        auto screen = c.make();
        nav->pushViewController(screen, false);
        settle();
        auto form = std::dynamic_pointer_cast<FormScreen>(screen);
        ASSERT_TRUE(form);
        // Noted before the code is asked for, so the check below can tell whether later typing
        // changed the number. A number that was given is read from the form.
        const std::string number = *c.numberKey ? c.number : form->fieldView("mobile")->text();
        if (*c.numberKey) {
            ASSERT_TRUE(retype(form->fieldView(c.numberKey), c.number));
        }
        ASSERT_TRUE(tapText("获取验证码"));
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(isShowing("获取验证码")) << "the code was not sent";
        while (topAlert()) ASSERT_TRUE(tapAlertButton(topAlert()->buttonTitleAtIndex(0)));
        // The keys go to whichever field has the focus; the test does not tap one first, so the
        // screen must have moved the focus itself.
        EXPECT_TRUE(typeKeys("123456"));
        EXPECT_EQ(form->fieldView(c.codeKey)->text(), "123456");
        // Digits that went to the number field instead would show up here.
        EXPECT_EQ(form->fieldView(*c.numberKey ? c.numberKey : "mobile")->text(), number);
        nav->popToRootViewController(false);
        // The screen just left lives on with its countdown, so time is moved on before the next
        // round starts.
        advance(URegisterViewController::kCountdown + 1);
    }
}

}  // namespace
