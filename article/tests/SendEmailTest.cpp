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
        screen = SendEmailViewController::init();
        screen->setItemID(uid());
        nav->pushViewController(screen, false);
        settle();
    }
    std::string uid() const { return services().catalog->articles()[0]["itemUID"]; }
    std::string overlayText() const {
        auto overlay = findFirst<platform::ProgressOverlay>();
        return overlay ? overlay->label()->text() : std::string();
    }
    std::vector<std::string> rows() const {
        return screen->emailPicker()->isHidden() ? std::vector<std::string>{} : screen->emailPicker()->shownAddresses();
    }

    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<SendEmailViewController> screen;
};

TEST_F(SendEmailTest, ShowsTheFieldAndTheSendButtonGolden) {
    screen->mailContent()->setText("doctor@example.com");
    settle();
    EXPECT_SCREEN_GOLDEN("pdf-send");
}

TEST_F(SendEmailTest, CompletesTheTypedNameWithMatchingDomains) {
    auto field = screen->mailContent();
    field->setText("");
    ASSERT_TRUE(typeText(field, "li"));
    auto all = rows();
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[0], "li@qq.com");
    ASSERT_TRUE(typeText(field, "@"));
    EXPECT_EQ(rows(), all);
    ASSERT_TRUE(typeText(field, "1"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"li@163.com", "li@126.com", "li@139.com"}));
    ASSERT_TRUE(typeText(field, "x"));
    EXPECT_TRUE(rows().empty());

    // A chosen row fills the field and closes the list.
    field->setText("");
    ASSERT_TRUE(typeText(field, "wang"));
    screen->emailPicker()->tableView()->layoutIfNeeded();
    screen->emailPicker()->tableViewDidSelectRowAtIndexPath(*screen->emailPicker()->tableView(), {0, 2});
    EXPECT_EQ(field->text(), "wang@126.com");
    EXPECT_TRUE(screen->emailPicker()->isHidden());
}

TEST_F(SendEmailTest, TheFieldHasItsMarginAndAKeyboardBarThatPutsTheKeyboardAway) {
    auto field = screen->mailContent();
    ASSERT_TRUE(field->leftView());
    EXPECT_FLOAT_EQ(field->leftView()->frame().size.width, 5);
    auto bar = field->inputAccessoryView();
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->frame().size.height, 40);
    ASSERT_EQ(bar->subviews().size(), 1u);
    auto button = std::dynamic_pointer_cast<platform::Button>(bar->subviews().front());
    ASSERT_TRUE(button);
    EXPECT_FLOAT_EQ(button->frame().origin.x, bar->frame().size.width - 55);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    button->sendActionsForControlEvents(platform::TouchUpInside);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(SendEmailTest, AnAddressTooShortIsNotSent) {
    screen->mailContent()->setText("a");
    tap(screen->submitButton());
    EXPECT_EQ(overlayText(), "请输入正确的邮箱");
    EXPECT_TRUE(server->requestsFor(standin::paths::kMessagePush, "RecoursePDF").empty());
}

TEST_F(SendEmailTest, ASentRequestClosesTheScreen) {
    screen->mailContent()->setText("doctor @example.com");
    tap(screen->submitButton());
    ASSERT_TRUE(waitFor([&] { return overlayText() == "请求已发送,请稍后查收"; }));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    const auto requests = server->requestsFor(standin::paths::kMessagePush, "RecoursePDF");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("receiverEmail"), "doctor@example.com");
    EXPECT_EQ(requests[0].param("uid"), uid());
    EXPECT_EQ(requests[0].param("sessionKey"), "KEY7");
    EXPECT_EQ(requests[0].method, "POST");
}

TEST_F(SendEmailTest, AFailedConnectionStaysButARefusalShowsTheReasonAndCloses) {
    server->setFailure(standin::paths::kMessagePush, "RecoursePDF", standin::Failure::drop());
    screen->mailContent()->setText("doctor@example.com");
    tap(screen->submitButton());
    ASSERT_TRUE(waitFor([&] { return overlayText() == "发送失败"; }));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(screen->mailContent()->text(), "doctor@example.com");

    server->setFailure(standin::paths::kMessagePush, "RecoursePDF", standin::Failure::refuse("发送过于频繁"));
    tap(screen->submitButton());
    ASSERT_TRUE(waitFor([&] { return overlayText() == "发送过于频繁"; }));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace paperlark::testing
