/*
 * Drives the share sheet on screen by tapping its texts and checking what the user sees and what
 * the listeners hear. SetUp shows a blank screen with the sheet over it, and each listener adds a
 * line to heard, so a test can compare the exact sequence of answers. After a tap the tests call
 * settle() before they look at the screen again.
 */
#include <gtest/gtest.h>

#include "platform/services/ShareMenu.h"
#include "platform/testing/DriverTest.h"
#include "platform/ui/ActionSheet.h"

namespace platform {
namespace {

// The share sheet over a screen, as a user meets it: its targets drawn in order, each unreachable
// here, so the user is told and the screen hears a cancel.
class ShareSheetTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // The reset comes before show, so no menu from another test is in place when this one
        // opens.
        ShareMenu::shared().reset();
        auto screen = ViewController::create();
        screen->view()->setBackgroundColor(Color::white());
        show(screen);
        ShareListeners listeners;
        listeners.cancel = [this] { heard.push_back("cancel"); };
        listeners.failure = [this](int, const std::string& message) { heard.push_back("failure " + message); };
        listeners.result = [this](const std::string& response) { heard.push_back("result " + response); };
        ShareMenu::shared().show({"http://127.0.0.1/a", "标题", "描述", "", false}, listeners);
    }
    void TearDown() override {
        // The listeners capture this, so the menu is reset while the fixture still exists and
        // before the base class tears down the screen.
        ShareMenu::shared().reset();
        DriverTest::TearDown();
    }
    std::vector<std::string> heard;
};

TEST_F(ShareSheetTest, TheSheetShowsTheTargetsInOrderWithCancel) {
    // The cast gives null when the top panel is not an action sheet, and the assertion then stops
    // the test before the pointer is used.
    auto sheet = std::dynamic_pointer_cast<ActionSheet>(topPanel());
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> titles;
    // Six targets and the cancel button give seven titles, with cancel last.
    for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
    EXPECT_EQ(titles,
              (std::vector<std::string>{"新浪微博", "腾讯微博", "邮件", "短信", "微信好友", "微信朋友圈", "取消"}));
    for (const auto& title : titles) EXPECT_TRUE(isShowing(title)) << title;
}

TEST_F(ShareSheetTest, ATargetThatCannotBeReachedSaysSoAndReportsACancel) {
    for (const std::string target : {"新浪微博", "微信朋友圈", "邮件"}) {
        ASSERT_TRUE(tapText(target));
        settle();
        auto alert = topAlert();
        ASSERT_NE(alert, nullptr) << target;
        EXPECT_EQ(alert->title(), "无法分享");
        EXPECT_NE(alert->message().find(target), std::string::npos);
        EXPECT_FALSE(isShowing("微信好友"));  // the sheet has gone
        ASSERT_TRUE(tapAlertButton("好"));
        // Comparing the whole vector also proves that the cancel came once and that no other
        // listener was called.
        EXPECT_EQ(heard, std::vector<std::string>{"cancel"});
        // The tap closed the sheet, so heard is emptied and a new sheet is shown; the next target
        // then starts from the same state as the first. The empty second listener is the failure
        // one.
        heard.clear();
        ShareMenu::shared().show(
            {"http://127.0.0.1/b", "t", "d", "", false},
            {[this] { heard.push_back("cancel"); }, {}, [this](const std::string&) { heard.push_back("result"); }});
    }
}

TEST_F(ShareSheetTest, CancelClosesTheSheetAndATestsAnswerClosesItToo) {
    ASSERT_TRUE(tapText("取消"));
    settle();
    EXPECT_FALSE(isShowing("新浪微博"));
    EXPECT_EQ(heard, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(ShareMenu::shared().answer(ShareMenu::Outcome::Result));  // answered already

    // Only the result listener is set, so this second menu can add nothing but a result; the
    // "cancel" at the front of heard comes from the first menu.
    ShareMenu::shared().show({"http://127.0.0.1/c", "t", "d", "", false},
                             {{}, {}, [this](const std::string& response) { heard.push_back("result " + response); }});
    EXPECT_TRUE(isShowing("新浪微博"));
    // Answering from code must close the sheet just as a tap does, and the response text reaches
    // the listener unchanged.
    EXPECT_TRUE(ShareMenu::shared().answer(ShareMenu::Outcome::Result, 200, "{\"status\":\"sent\"}"));
    settle();
    EXPECT_FALSE(isShowing("新浪微博"));
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel", "result {\"status\":\"sent\"}"}));
}

}  // namespace
}  // namespace platform
