/*
 * Drives the screen that asks the service to mail an article's PDF to a typed address. The fixture
 * pushes that screen over an empty root, and the tests edit the address field, tap the send button
 * and then read the outcome from the overlay's text, the requests the test server recorded and the
 * depth of the navigation stack. A depth of two means the screen is still open, a depth of one
 * that it has closed itself.
 */
#include "ArticleTestSupport.h"

#include "article/SendEmailViewController.h"
#include "core/screens/testing/ScreenTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"

namespace paperlark::testing {
namespace {

class SendEmailTest : public ArticleTest {
protected:
    void SetUp() override {
        ArticleTest::SetUp();
        root = platform::ViewController::create();
        nav = platform::NavigationController::initWithRootViewController(root);
        show(nav);
        screen = SendEmailViewController::init(*context);
        // Given before the push, so the screen already has its article when it appears.
        screen->setItemID(uid());
        nav->pushViewController(screen, false);
        settle();
    }
    // The same article's id goes to the screen in SetUp and is expected back as the request's uid.
    std::string uid() const { return services().catalog->articles()[0]["itemUID"]; }
    std::string overlayText() const {
        // The overlay is looked up anew on each call and none gives an empty string, so waitFor
        // can poll this text before an overlay exists.
        auto overlay = findFirst<platform::ProgressOverlay>();
        return overlay ? overlay->label()->text() : std::string();
    }
    // The address field, its drop-down list and the send button, as labelled on the screen.
    std::shared_ptr<platform::TextField> field() const {
        return findLabelIn<platform::TextField>(screen->view(), "邮箱地址");
    }
    std::shared_ptr<DropDownEmailList> picker() const {
        return findLabelIn<DropDownEmailList>(screen->view(), "邮箱候选");
    }
    std::shared_ptr<platform::Button> sendButton() const {
        return findLabelIn<platform::Button>(screen->view(), "发送");
    }
    // Replaces the field's text as a person does: everything selected and deleted, then typed.
    void retype(const std::string& text) {
        // The two key presses below name no target, so the field has to be taking input before
        // them. A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(typeText(field(), ""));
        pressShortcut('a');
        pressKey(platform::HostKey::Backspace);
        if (!text.empty()) {
            ASSERT_TRUE(typeText(field(), text));
        }
    }
    std::vector<std::string> rows() const {
        // A hidden list counts as no rows, whatever addresses it may still hold.
        return picker()->isHidden() ? std::vector<std::string>{} : picker()->shownAddresses();
    }

    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<SendEmailViewController> screen;
};

TEST_F(SendEmailTest, ShowsTheFieldAndTheSendButtonGolden) {
    retype("doctor@example.com");
    settle();
    EXPECT_SCREEN_GOLDEN("pdf-send");
}

TEST_F(SendEmailTest, CompletesTheTypedNameWithMatchingDomains) {
    auto input = field();
    retype("");
    // Each typeText adds to what the field holds, so the steps read li, li@, li@1 and li@1x.
    ASSERT_TRUE(typeText(input, "li"));
    auto all = rows();
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[0], "li@qq.com");
    ASSERT_TRUE(typeText(input, "@"));
    EXPECT_EQ(rows(), all);
    ASSERT_TRUE(typeText(input, "1"));
    // The @ alone narrows nothing, but the 1 after it leaves the three domains that begin with 1,
    // and 1x then matches none of them.
    EXPECT_EQ(rows(), (std::vector<std::string>{"li@163.com", "li@126.com", "li@139.com"}));
    ASSERT_TRUE(typeText(input, "x"));
    EXPECT_TRUE(rows().empty());

    // A chosen row fills the field and closes the list.
    retype("");
    ASSERT_TRUE(typeText(input, "wang"));
    // The tap finds its row by the text shown, so the table lays out its rows first.
    picker()->tableView()->layoutIfNeeded();
    ASSERT_TRUE(tapText("wang@126.com"));  // the third row, tapped
    EXPECT_EQ(input->text(), "wang@126.com");
    EXPECT_TRUE(picker()->isHidden());
}

TEST_F(SendEmailTest, TheFieldHasItsMarginAndAKeyboardBarThatPutsTheKeyboardAway) {
    auto input = field();
    ASSERT_TRUE(input->leftView());
    EXPECT_FLOAT_EQ(input->leftView()->frame().size.width, 5);
    auto bar = input->inputAccessoryView();
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->frame().size.height, 40);
    ASSERT_EQ(bar->subviews().size(), 1u);
    auto button = std::dynamic_pointer_cast<platform::Button>(bar->subviews().front());
    ASSERT_TRUE(button);
    // The button's left edge lies 55 points in from the bar's right end, whatever the width: at x
    // = 265 on a bar 320 points wide.
    EXPECT_FLOAT_EQ(button->frame().origin.x, bar->frame().size.width - 55);
    // Tapped, the field edits and the bar shows at the window's foot; its button puts the keyboard away.
    tap(input);
    EXPECT_TRUE(input->isFirstResponder());
    // The bar joins the window while the field edits and is taken out again afterwards, which the
    // two superview checks show.
    ASSERT_EQ(bar->superview(), window());
    EXPECT_FLOAT_EQ(bar->frame().maxY(), window()->bounds().height());
    tap(button);
    EXPECT_FALSE(input->isFirstResponder());
    EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(SendEmailTest, AnAddressTooShortIsNotSent) {
    // The field emptied (a typed letter opens the address list over the button).
    retype("");
    tap(sendButton());
    EXPECT_EQ(overlayText(), "请输入正确的邮箱");
    // The address is turned down before anything is sent, so the server has recorded no request.
    EXPECT_TRUE(server->requestsFor(standin::paths::kMessagePush, "RecoursePDF").empty());
}

TEST_F(SendEmailTest, ASentRequestClosesTheScreen) {
    // The space typed here is gone from the address the server receives.
    retype("doctor @example.com");
    tap(sendButton());
    ASSERT_TRUE(waitFor([&] { return overlayText() == "请求已发送,请稍后查收"; }));
    // The screen closes itself within this second, leaving the root alone on the stack.
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    const auto requests = server->requestsFor(standin::paths::kMessagePush, "RecoursePDF");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("receiverEmail"), "doctor@example.com");
    EXPECT_EQ(requests[0].param("uid"), uid());
    // With no key stored, the expected parameter is an empty string.
    EXPECT_EQ(requests[0].param("sessionKey"), userCentre->storedKey.value_or(""));
    EXPECT_EQ(requests[0].method, "POST");
}

TEST_F(SendEmailTest, AFailedConnectionStaysButARefusalShowsTheReasonAndCloses) {
    // A dropped connection keeps the screen and the address in its field, so the second attempt
    // below only has to tap the button again.
    server->setFailure(standin::paths::kMessagePush, "RecoursePDF", standin::Failure::drop());
    retype("doctor@example.com");
    tap(sendButton());
    ASSERT_TRUE(waitFor([&] { return overlayText() == "发送失败"; }));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(field()->text(), "doctor@example.com");

    // This takes the place of the dropped connection for the same request. The overlay now shows
    // the server's own words, and the screen closes as it does after a success.
    server->setFailure(standin::paths::kMessagePush, "RecoursePDF", standin::Failure::refuse("发送过于频繁"));
    tap(sendButton());
    ASSERT_TRUE(waitFor([&] { return overlayText() == "发送过于频繁"; }));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace paperlark::testing
