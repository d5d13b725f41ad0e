#include "UserCentreScreenTest.h"

#include <functional>

#include "core/screens/Navigator.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/testing/OffMainThread.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebDocument.h"
#include "stand-in/Failure.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/RegistrationServlet.h"
#include "stand-in/servlets/WebPagesServlet.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UChangePasswordViewController.h"
#include "usercenter/UForgetPassWordViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USMSCheckViewController.h"
#include "usercenter/USMSRegisterViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UTelActivateUserViewController.h"
#include "usercenter/WebMessageViewController.h"

using namespace paperlark;
using namespace paperlark::screentest;
using platform::Json;
using platform::MessageComposeViewController;
using standin::RegistrationServlet;
using standin::UserAccounts;

namespace {

// Eleven digits, as the mobile field demands, and different from the 138 numbers that the tests
// below treat as already registered.
constexpr const char* kNewNumber = "13900000001";

// Holds what the tests share. The page, navigation, server and context come from the base class;
// the helpers here add the steps that lead to a given screen.
class RegistrationScreensTest : public UserCentreScreenTest {
protected:
    // The base runs first, so the screens are registered on the context of a fixture that is
    // already set up.
    void SetUp() override {
        UserCentreScreenTest::SetUp();
        registerRegistrationScreens(*context);
    }
    // Whether the device can send texts is static state, shared by the whole process. One test
    // turns it off, and a failed assertion there would skip its own reset, so it is put back here
    // for the tests that follow.
    void TearDown() override {
        MessageComposeViewController::setCanSendText(true);
        UserCentreScreenTest::TearDown();
    }
    // Opens the flow through LoginFlows and returns its first screen, or null if another screen is
    // on top. It uses EXPECT because ASSERT cannot be used in a function that returns a value, so
    // callers must test the result themselves.
    std::shared_ptr<URegisterViewController> presentRegister() {
        EXPECT_TRUE(LoginFlows::present(page, LoginFlows::Flow::Register, page));
        advance(1);
        auto screen = topAs<URegisterViewController>();
        EXPECT_TRUE(screen);
        return screen;
    }
    // Counts the requests of this name since the server started, including those whose reply a
    // failure dropped. The count does not go back when a screen closes, so later parts of a test
    // compare against an earlier count instead of zero.
    std::size_t sent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kUserNew, m).size();
    }
    // Needs at least one such request to have arrived, since back() has no meaning on an empty
    // list. Callers let the request through with waitIdle first.
    standin::Request lastSent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kUserNew, m).back();
    }
    // The alert's title, then its button is tapped.
    std::string dialog(const std::string& button = "确定") {
        // The title is read before the tap, because the tap can take the alert away. If no alert
        // is up nothing is tapped, and the comparison in the caller is what fails. Alerts about
        // sending an SMS close with another button, hence the parameter.
        const std::string title = alertTitle();
        if (topAlert()) tapAlertButton(button);
        return title;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The tests therefore
    // confirm the log-in afterwards, by NewShare::isLogin or by the entries in page->types.
    void logIn(const std::string& account, const std::string& password) {
        ASSERT_TRUE(LoginFlows::presentLogin(page, page));
        advance(1);
        auto login = topAs<ULoginViewController>();
        ASSERT_TRUE(login);
        retype(login->fieldView("account"), account);
        retype(login->fieldView("password"), password);
        tapButton(findLabelIn<platform::Button>(login, "提交"));
        waitIdle();
    }
    // The check screen of a new number with its instruction arrived.
    std::shared_ptr<USMSCheckViewController> openCheck(const std::string& mobile, bool checks = true) {
        auto screen = presentRegister();
        // Without a register screen there is no field to type into; the null travels on to the
        // ASSERT in the test.
        if (!screen) return nullptr;
        retype(screen->fieldView("mobile"), mobile);
        EXPECT_TRUE(tapText("发短信注册"));
        advance(1);
        auto check = topAs<USMSCheckViewController>();
        EXPECT_TRUE(check);
        waitIdle();  // the instruction
        // Pass checks as false when the instruction is expected to be refused or incomplete: the
        // screen then does no checking, and waiting for a first check would run into the time
        // limit.
        if (checks) {
            // Waiting for the first check and its answer gives the tests a fixed starting point:
            // one check done, and the pause before the second one running.
            EXPECT_TRUE(runUntil([&] { return sent("VerifyRegisterReceiptInfo") >= 1; }));
            waitIdle();  // the first check's answer
        }
        return check;
    }
};

// Follows registration by phone and code from end to end: bad numbers, bad forms, a wrong code, a
// second code, then success. The counts of sent requests show which refusals were made on the
// screen and which by the server.
TEST_F(RegistrationScreensTest, PhoneAndCodeRegisterLogInAndLeadToIdentity) {
    auto screen = presentRegister();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "注册新用户");
    EXPECT_TRUE(screen->fieldView("mobile")->isFirstResponder());
    // Ten digits, twelve digits, and eleven characters with a letter at the end: length and digits
    // are tested apart from each other.
    for (const char* bad : {"1390000000", "139000000012", "1390000000a"}) {
        retype(screen->fieldView("mobile"), bad);
        tapButton(screen->codeButton());
        EXPECT_EQ(dialog(), "请输入 11 位手机号") << bad;
    }
    EXPECT_EQ(sent("doSendRegVerificationV2"), 0u);

    retype(screen->fieldView("mobile"), kNewNumber);
    tapButton(screen->codeButton());
    waitIdle();  // one tick
    EXPECT_EQ(lastSent("doSendRegVerificationV2").param("newType"), "reg");
    // The countdown starts at 90 and one tick has passed, which leaves 89. The advance(90) further
    // down therefore outlasts it.
    EXPECT_EQ(screen->codeButton()->currentTitle(), "还剩89秒");
    EXPECT_FALSE(screen->fieldView("mobile")->isEnabled());
    // The number is stored as the user name as soon as a code is requested, before there is an
    // account for it.
    EXPECT_EQ(NewShare::getUserName(), kNewNumber);
    const std::string code = lastCode(kNewNumber);
    ASSERT_EQ(code.size(), 6u);

    struct Case {
        const char* code;
        const char* password;
        const char* message;
    };
    // In turn: a code of five digits, a code of six characters with a letter, a password of five,
    // one with an underscore, and one longer than 32. Each row has one bad value, so the message
    // can be tied to it. The code 123456 has the right form, and here the form is all that is
    // looked at.
    const Case cases[] = {{"12345", "abc123", "请查收短信，输入6位数字验证码"},
                          {"12345a", "abc123", "请查收短信，输入6位数字验证码"},
                          {"123456", "abcde", "密码应为6-32位的字母或数字"},
                          {"123456", "abc_123", "密码应为6-32位的字母或数字"},
                          {"123456", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "密码应为6-32位的字母或数字"}};
    for (const auto& c : cases) {
        retype(screen->fieldView("code"), c.code);
        retype(screen->fieldView("password"), c.password);
        tapButton(findLabelIn<platform::Button>(screen, "提交"));
        EXPECT_EQ(dialog(), c.message) << c.code << " " << c.password;
    }
    // The server checks the code too.
    retype(screen->fieldView("code"), code == "111111" ? "222222" : "111111");
    retype(screen->fieldView("password"), "abc123");
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    waitIdle();
    EXPECT_EQ(dialog(), "验证码错误");
    EXPECT_FALSE(findLabelIn<platform::Button>(screen, "提交")->isSelected());
    // One request in total: the wrong but well-formed code went to the server, while the five rows
    // above were stopped on the screen.
    EXPECT_EQ(sent("SubmitUserInfo"), 1u);
    const std::string second = lastCode(kNewNumber);

    screen->fieldView("mobile")->setEnabled(true);
    advance(90);
    EXPECT_EQ(screen->codeButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(screen->fieldView("mobile")->isEnabled());
    // The first countdown has run out, so a second code can be requested; lastCode then gives the
    // newer one, which is the one to type.
    tapButton(screen->codeButton());
    waitIdle();
    retype(screen->fieldView("code"), lastCode(kNewNumber));
    retype(screen->fieldView("password"), "abcdef");  // 6 letters pass
    // Capturing must be on before the submit, so that the loop at the end of the test sees what
    // the submission logs. The typed password must not appear in any of those lines.
    platform::Log::setCapturing(true);
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    waitIdle();
    EXPECT_EQ(lastSent("SubmitUserInfo").param("AcceptNews"), "1");
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    EXPECT_FALSE(identity->isNeedBack());
    // With no way back shown, the window's Escape does not leave it for the filled form either.
    EXPECT_FALSE(pressKey(platform::HostKey::Escape));
    advance(1);
    // Compares the instance, not just the type: the same identity screen is still on top after the
    // Escape key.
    EXPECT_EQ(topAs<USelectIdentityViewController>(), identity);
    // The host is told once, with kUserDataType. Activation, SMS registration and a reset by phone
    // report kLoginType instead.
    EXPECT_EQ(page->types, std::vector<int>{NUserDataService::kUserDataType});
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), -1);
    for (const auto& line : platform::Log::captured()) EXPECT_EQ(line.find("abcdef"), std::string::npos) << line;
    (void)second;
}

// Fills the form one field at a time, so each submit stops at the next empty field: mobile, then
// code, then password. An empty field is answered by a passing message and takes the focus,
// whereas a malformed one gets an alert; that is why isShowing is used here and not dialog().
TEST_F(RegistrationScreensTest, SubmitChecksEmptyFieldsInOrderWithTheFocus) {
    auto screen = presentRegister();
    ASSERT_TRUE(screen);
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    EXPECT_TRUE(isShowing("请输入 11 位手机号"));
    EXPECT_TRUE(screen->fieldView("mobile")->isFirstResponder());
    advance(3);  // the message before has been read and gone
    retype(screen->fieldView("mobile"), kNewNumber);
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    EXPECT_TRUE(isShowing("请查收短信，输入6位数字验证码"));
    EXPECT_TRUE(screen->fieldView("code")->isFirstResponder());
    advance(3);  // the message before has been read and gone
    retype(screen->fieldView("code"), "123456");
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    EXPECT_TRUE(isShowing("密码应为6-32位的字母或数字"));
    EXPECT_TRUE(screen->fieldView("password")->isFirstResponder());
    advance(3);  // the message before has been read and gone
    // With the line down, the tap on the code button is answered by a message on the spot.
    setOnline(false);
    tapButton(screen->codeButton());
    EXPECT_TRUE(isShowing("未连接网络!"));
    setOnline(true);
    advance(3);  // the message before has been read and gone
    // A dropped code request leaves the button usable.
    services.server->setFailure(standin::paths::kUserNew, "doSendRegVerificationV2", standin::Failure::drop());
    tapButton(screen->codeButton());
    waitIdle(5);
    EXPECT_TRUE(screen->codeButton()->isUserInteractionEnabled());
    // No countdown starts when the request for a code fails, so the title stays as it was and the
    // reader can try again at once.
    EXPECT_EQ(screen->codeButton()->currentTitle(), "获取验证码");
    EXPECT_EQ(sent("SubmitUserInfo"), 0u);
    // Back from the wrapper's root closes the whole flow.
    ASSERT_EQ(top(), screen);
    // The register screen is the root of the presented stack, so there is nothing to pop to, and
    // back has to dismiss the presentation as a whole.
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// A number that is registered but not activated is led from the register form to the activation
// form, with the number carried over. The test then goes through the order of checks, an expired
// code, a fresh code, and a log-in with the password set here.
TEST_F(RegistrationScreensTest, RegisteredNotActivatedNumberActivatesWithANewPassword) {
    auto screen = presentRegister();
    ASSERT_TRUE(screen);
    retype(screen->fieldView("mobile"), "13800000004");
    tapButton(screen->codeButton());
    waitIdle();
    auto activate = topAs<UTelActivateUserViewController>();
    ASSERT_TRUE(activate);
    EXPECT_EQ(dialog(), "该手机号已注册，请激活");
    EXPECT_EQ(activate->value("mobile"), "13800000004");
    // The number is fixed on this form, because the activation belongs to the account that the
    // server recognised.
    EXPECT_FALSE(activate->fieldView("mobile")->isUserInteractionEnabled());
    EXPECT_TRUE(screen->codeButton()->isUserInteractionEnabled());

    // The password is checked before the code.
    retype(activate->fieldView("password"), "abc");
    // Both values are bad, so the message shows which one is looked at first. With the password
    // put right, the message about the code follows. The register form works the other way round,
    // code before password.
    retype(activate->fieldView("code"), "12");
    tapButton(findLabelIn<platform::Button>(activate, "提交"));
    EXPECT_EQ(dialog(), "密码应为6-32位的字母或数字");
    retype(activate->fieldView("password"), "newpass1");
    tapButton(findLabelIn<platform::Button>(activate, "提交"));
    EXPECT_EQ(dialog(), "请查收短信，输入6位数字验证码");

    tapButton(activate->codeButton());
    waitIdle();
    EXPECT_EQ(lastSent("doSendRegVerification").param("Mobile"), "13800000004");
    // This countdown starts at 60, not at 90 as on the register form, so one tick leaves 59.
    EXPECT_EQ(activate->codeButton()->currentTitle(), "剩余59秒");
    // An expired code is refused by the service; the form stays usable.
    inbox("passTime", {{"seconds", "601"}});
    // The code has the right form and passes the check on the screen; it is the server, whose time
    // was moved on by 601 seconds, that refuses it.
    retype(activate->fieldView("code"), lastCode("13800000004"));
    tapButton(findLabelIn<platform::Button>(activate, "提交"));
    waitIdle();
    EXPECT_EQ(dialog(), "验证码已过期，请重新获取");
    EXPECT_TRUE(findLabelIn<platform::Button>(activate, "提交")->isEnabled());
    advance(60);
    EXPECT_EQ(activate->codeButton()->currentTitle(), "获取验证码");
    // The end of the countdown does not unlock the number here, unlike on the register form, where
    // the field can be edited again.
    EXPECT_FALSE(activate->fieldView("mobile")->isUserInteractionEnabled());

    tapButton(activate->codeButton());
    waitIdle();
    // The expired code is replaced by the one just requested; the password typed earlier is still
    // in its field and is sent with it.
    retype(activate->fieldView("code"), lastCode("13800000004"));
    tapButton(findLabelIn<platform::Button>(activate, "提交"));
    waitIdle();
    EXPECT_EQ(lastSent("ConfirmationVerificationV2").param("UserPassword"), "newpass1");
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    // An activated account gets an identity screen with a way back. After a new registration the
    // same screen comes without one.
    EXPECT_TRUE(identity->isNeedBack());
    // After success the button stays disabled, whereas the refusal above enabled it again. The
    // finished form cannot be sent a second time if the reader returns to it.
    EXPECT_FALSE(findLabelIn<platform::Button>(activate, "提交")->isEnabled());
    EXPECT_EQ(page->types, std::vector<int>{NUserDataService::kLoginType});
    EXPECT_EQ(NewShare::getUserName(), "13800000004");

    // The new password logs in.
    nav->dismissViewController(false);
    settle();
    // The result is not used: the call is made for its effect on the session, so that the log-in
    // below has to succeed with the new password.
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    logIn("13800000004", "newpass1");
    // The first entry came from the activation, the second from this log-in.
    EXPECT_EQ(page->types.size(), 2u);
}

// Here the register screen is opened from the log-in screen instead of directly. An active number
// then sends the reader back to that same log-in screen, with the number already filled in.
TEST_F(RegistrationScreensTest, ActivatedNumberReturnsToTheLogInWithTheNumber) {
    ASSERT_TRUE(LoginFlows::presentLogin(page, page));
    advance(1);
    auto login = topAs<ULoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(tapText("免费注册"));
    advance(1);
    auto screen = topAs<URegisterViewController>();
    ASSERT_TRUE(screen);
    // The two flags differ when the screen is reached from the log-in: it was not presented with a
    // navigation of its own, yet it is part of a presented flow.
    EXPECT_FALSE(screen->isNavPresent());
    EXPECT_TRUE(screen->isPresent());
    retype(screen->fieldView("mobile"), "13800000001");
    tapButton(screen->codeButton());
    waitIdle();
    EXPECT_EQ(dialog(), "该手机号已注册");
    EXPECT_EQ(top(), login);
    EXPECT_EQ(login->value("account"), "13800000001");
}

// Follows registration by SMS from end to end. The screen shows a receipt code to send, checks
// with the service until the SMS has arrived, and opens the form, which submits the same receipt
// code with the password.
TEST_F(RegistrationScreensTest, RegistrationBySendingAnSMS) {
    auto check = openCheck(kNewNumber);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->title(), "短信注册");
    const std::string receipt = RegistrationServlet::receiptCode(kNewNumber);
    EXPECT_EQ(check->object(), receipt);
    EXPECT_EQ(check->user(), RegistrationServlet::kServiceNumber);
    EXPECT_EQ(findLabelIn<platform::Label>(check, "短信说明")->text(),
              std::string("请使用注册手机，编辑短信内容\n") + receipt + " 发送到 " +
                  RegistrationServlet::kServiceNumber + "\n(运营商收取一条短信资费)");
    EXPECT_FALSE(findLabelIn<platform::Button>(check, "发送验证码")->isHidden());

    // The phone sends from the registering number; the service sees it arrive.
    platform::Settings::shared().set("deviceMobile", kNewNumber);
    tapButton(findLabelIn<platform::Button>(check, "发送验证码"));
    advance(1);
    // The composer is presented by the navigation controller of the check screen, so it is looked
    // for there. The cast gives null for any other screen, which the next ASSERT catches.
    auto composer = std::dynamic_pointer_cast<MessageComposeViewController>(
        check->navigationController()->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->recipients(), std::vector<std::string>{RegistrationServlet::kServiceNumber});
    EXPECT_EQ(composer->body(), receipt);
    tapButton(composer->sendButton());
    ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(dialog("关闭"), "短信发送成功");
    const Json received = inbox("receivedSms", {{"from", kNewNumber}});
    // One message and no more: the SMS costs the reader money, so a second one would matter.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["text"], receipt);
    // The form opens after a check has been answered with success, which takes an unknown number
    // of rounds. The loop stops after 20, so a form that fails to open ends in the ASSERT below
    // and not in an endless wait.
    for (int i = 0; i < 20 && !topAs<USMSRegisterViewController>(); ++i) waitIdle();
    ASSERT_TRUE(topAs<USMSRegisterViewController>());
    // The code was kept: the instruction was asked for once, and the checks end with the form.
    EXPECT_EQ(sent("GetRegisterReceiptInfo"), 1u);
    // The check screen still lies beneath the form. Its own count is read before and after ten
    // more seconds to show that it has stopped checking.
    const int checks = check->checksSent();
    advance(10);
    waitIdle();
    EXPECT_EQ(check->checksSent(), checks);
    EXPECT_FALSE(check->isChecking());

    auto form = topAs<USMSRegisterViewController>();
    retype(form->fieldView("password"), "abc12");
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    EXPECT_EQ(dialog(), "密码应为6-32位的字母或数字");
    retype(form->fieldView("password"), "abc123");
    // The terms are accepted when the form opens: this first tap withdraws the consent, and the
    // second one, after the refusal, restores it.
    tapButton(findLabelIn<platform::Button>(form, "同意条款"));
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    EXPECT_EQ(dialog(), "请同意Morvenleaf服务条款");
    tapButton(findLabelIn<platform::Button>(form, "同意条款"));
    // Two and eleven characters are refused on the screen. Three characters, as in "abc" below,
    // pass there and are refused by the service in the same words, so the request count between
    // the two steps is what tells them apart.
    for (const char* bad : {"ab", "abcdefghijk"}) {
        retype(form->fieldView("invite"), bad);
        tapButton(findLabelIn<platform::Button>(form, "提交"));
        EXPECT_EQ(dialog(), "邀请码错误") << bad;
    }
    EXPECT_EQ(sent("SubmitUserInfoByReceiptCode"), 0u);
    retype(form->fieldView("invite"), "abc");  // well formed, unknown to the service
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    waitIdle();
    EXPECT_EQ(dialog(), "邀请码错误");
    retype(form->fieldView("invite"), RegistrationServlet::kInvitationCode);
    // Receiving news is also on at first, so one tap turns it off and AcceptNews goes out as 0.
    // The register form above left it alone and sent 1.
    tapButton(findLabelIn<platform::Button>(form, "接收短信"));
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    waitIdle();
    const auto request = lastSent("SubmitUserInfoByReceiptCode");
    EXPECT_EQ(request.param("AcceptNews"), "0");
    EXPECT_EQ(request.param("ReceiptCode"), receipt);
    EXPECT_EQ(request.param("Mobile"), kNewNumber);
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    EXPECT_FALSE(identity->isNeedBack());
    EXPECT_EQ(page->types, std::vector<int>{NUserDataService::kLoginType});
    EXPECT_TRUE(NewShare::isLogin());
}

// The checks are paced, go on while the reader has not sent the SMS yet, and once it went out stop
// after kMaxChecks with a word, however long the reader took to send it.
TEST_F(RegistrationScreensTest, ChecksArePacedCountedFromTheSentSMSAndEndWhenTheScreenIsLeft) {
    auto check = openCheck(kNewNumber);
    ASSERT_TRUE(check);
    EXPECT_EQ(sent("VerifyRegisterReceiptInfo"), 1u);
    // Shorter than the pause between two checks, so the count must stay at one.
    advance(1.5);
    settle();  // within the pause: no second check yet
    EXPECT_EQ(sent("VerifyRegisterReceiptInfo"), 1u);
    // A check that fails at once waits its pause as well.
    services.server->setFailure(standin::paths::kUserNew, "VerifyRegisterReceiptInfo", standin::Failure::drop());
    // Lets one pause go by and waits until check n has gone out or an alert is up; false means
    // neither happened in time. The count must equal n exactly, so two checks within one pause
    // fail the wait as well. The alert ends the wait too, which lets the caller report that the
    // screen gave up too early.
    const auto waitAPause = [&](std::size_t n) {
        advance(USMSCheckViewController::kCheckSeconds);
        if (!runUntil([&] { return sent("VerifyRegisterReceiptInfo") == n || topAlert() != nullptr; })) return false;
        // The dropped check's failure reaches the screen before the clock moves on: its pause starts then.
        waitIdle();
        return true;
    };
    // The reader takes twice the checks' time to send the SMS: nothing is said meanwhile.
    for (std::size_t n = 2; n <= 2 * std::size_t(USMSCheckViewController::kMaxChecks); ++n) {
        // One check went out in openCheck, so n starts at 2 and ends at twice kMaxChecks. If
        // kMaxChecks were 10, checks 2 to 20 would have to pass in silence.
        ASSERT_TRUE(waitAPause(n)) << n;
        ASSERT_EQ(topAlert(), nullptr) << "told after " << n << " checks, before the SMS went out";
    }
    EXPECT_TRUE(check->isChecking());
    EXPECT_FALSE(isShowing(USMSCheckViewController::kCheckAgain));

    // Sent now: the checks count from here.
    platform::Settings::shared().set("deviceMobile", kNewNumber);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(check, "发送验证码")));
    advance(1);
    auto composer = std::dynamic_pointer_cast<MessageComposeViewController>(
        check->navigationController()->presentedViewController());
    ASSERT_TRUE(composer);
    ASSERT_TRUE(tapButton(composer->sendButton()));
    ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(dialog("关闭"), "短信发送成功");
    waitIdle();
    // A check goes out with the sent SMS and is already in this number. It is the first of the
    // kMaxChecks that count, hence the minus one below. If atSending were 21 and kMaxChecks 10,
    // last would be 30, and checks 21 to 30 make ten.
    const std::size_t atSending = sent("VerifyRegisterReceiptInfo");
    const std::size_t last = atSending - 1 + std::size_t(USMSCheckViewController::kMaxChecks);
    // Stops one short of the last check: up to there the screen must say nothing, and the last one
    // brings the dialog.
    for (std::size_t n = atSending + 1; n < last; ++n) {
        ASSERT_TRUE(waitAPause(n)) << n;
        ASSERT_EQ(topAlert(), nullptr) << "told after " << n - atSending + 1 << " checks of the sent SMS";
    }
    ASSERT_TRUE(waitAPause(last));
    // The dialog can come after the request has been counted, when the loss of that check reaches
    // the screen, so it needs a wait of its own.
    ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(dialog(), USMSCheckViewController::kNoSMSYet);
    // Once the screen has given up, neither time nor waiting may bring another check; the reader
    // has to ask for it.
    advance(30);
    waitIdle(5);
    EXPECT_EQ(sent("VerifyRegisterReceiptInfo"), last);
    EXPECT_TRUE(isShowing(USMSCheckViewController::kCheckAgain));
    services.server->clearFailures();

    // A new screen's checks end with back.
    ASSERT_EQ(top(), check);
    // Back leads from the check screen to the register screen. The flow is then dismissed as a
    // whole, because openCheck presents a new one.
    ASSERT_TRUE(tapBack());
    advance(1);
    nav->dismissViewController(false);
    settle();
    auto again = openCheck("13900000002");
    ASSERT_TRUE(again);
    // The server still counts the checks of the first screen, so this number is the baseline, not
    // zero. Back alone has to end the checks here, as the flow is left presented.
    const auto before = sent("VerifyRegisterReceiptInfo");
    ASSERT_EQ(top(), again);
    ASSERT_TRUE(tapBack());
    advance(30);
    waitIdle(5);
    EXPECT_EQ(sent("VerifyRegisterReceiptInfo"), before);
}

// The SMS went out while no check got through to the service: once the checks have stopped,
// 重新检查 starts them again without another (charged) SMS, and the form opens when the service answers.
TEST_F(RegistrationScreensTest, StoppedChecksStartAgainWithoutAnotherSMS) {
    auto check = openCheck(kNewNumber);
    ASSERT_TRUE(check);
    EXPECT_FALSE(isShowing(USMSCheckViewController::kCheckAgain));
    // Set after openCheck, so the first check was still answered; from here on the checks are
    // lost.
    services.server->setFailure(standin::paths::kUserNew, "VerifyRegisterReceiptInfo", standin::Failure::drop());
    platform::Settings::shared().set("deviceMobile", kNewNumber);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(check, "发送验证码")));
    advance(1);
    auto composer = std::dynamic_pointer_cast<MessageComposeViewController>(
        check->navigationController()->presentedViewController());
    ASSERT_TRUE(composer);
    ASSERT_TRUE(tapButton(composer->sendButton()));
    ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(dialog("关闭"), "短信发送成功");
    // The first check leaves with the sent SMS; the next waits for its answer.
    ASSERT_TRUE(runUntil([&] { return sent("VerifyRegisterReceiptInfo") >= 1; }));
    waitIdle();
    // Every check is lost on the way until the screen gives up.
    for (int n = 0; n < 2 * USMSCheckViewController::kMaxChecks && !topAlert(); ++n) {
        // Each round expects one more check or the alert. The loop is limited to twice kMaxChecks,
        // so a screen that does not give up ends in the comparison of the dialog below.
        const std::size_t before = sent("VerifyRegisterReceiptInfo");
        advance(USMSCheckViewController::kCheckSeconds);
        ASSERT_TRUE(runUntil([&] { return topAlert() || sent("VerifyRegisterReceiptInfo") > before; })) << n;
        waitIdle();
    }
    EXPECT_EQ(dialog(), USMSCheckViewController::kNoSMSYet);
    const std::size_t checks = sent("VerifyRegisterReceiptInfo");
    advance(30);
    waitIdle(5);
    EXPECT_EQ(sent("VerifyRegisterReceiptInfo"), checks);
    EXPECT_TRUE(isShowing(USMSCheckViewController::kCheckAgain));

    // The line is back.
    services.server->clearFailures();
    ASSERT_TRUE(tapText(USMSCheckViewController::kCheckAgain));
    for (int i = 0; i < 20 && !topAs<USMSRegisterViewController>(); ++i) waitIdle();
    ASSERT_TRUE(topAs<USMSRegisterViewController>());
    // One more check is enough: the SMS had reached the service long before, and only the question
    // about it was lost.
    EXPECT_EQ(sent("VerifyRegisterReceiptInfo"), checks + 1);
    EXPECT_EQ(inbox("receivedSms", {{"from", kNewNumber}}).size(), 1u);
    // The instruction is not fetched again either, so the receipt code already sent stays the
    // valid one.
    EXPECT_EQ(sent("GetRegisterReceiptInfo"), 1u);
    // The form opened without the composer coming up again.
    EXPECT_EQ(topAs<USMSRegisterViewController>()->navigationController()->presentedViewController(), nullptr);
}

// Three ways in which the SMS cannot be sent: the service refuses the number, its instruction is
// incomplete, or the device has no texting. In the first two the send button stays hidden, as
// there is nothing to send.
TEST_F(RegistrationScreensTest, InstructionRefusedIncompleteOrNoComposer) {
    auto check = openCheck("13800000001", false);
    ASSERT_TRUE(check);
    EXPECT_EQ(dialog(), "该手机号已注册，请直接登录");
    EXPECT_TRUE(findLabelIn<platform::Button>(check, "发送验证码")->isHidden());
    EXPECT_FALSE(check->isChecking());
    ASSERT_EQ(top(), check);
    ASSERT_TRUE(tapBack());
    advance(1);
    nav->dismissViewController(false);
    settle();

    // The reply reports success but carries only itemObject, which is less than the screen needs.
    // It must be treated as a failure, not shown as half an instruction.
    services.server->setFailure(standin::paths::kUserNew, "GetRegisterReceiptInfo",
                                standin::Failure::body(R"({"resultObj":{"result":true},"obj":{"itemObject":"ZC1"}})"));
    check = openCheck(kNewNumber, false);
    ASSERT_TRUE(check);
    EXPECT_EQ(dialog(), "获取短信内容失败，请稍后重试");
    EXPECT_TRUE(findLabelIn<platform::Button>(check, "发送验证码")->isHidden());
    ASSERT_EQ(top(), check);
    ASSERT_TRUE(tapBack());
    advance(1);
    nav->dismissViewController(false);
    settle();
    // Without this the next screen would get the incomplete instruction as well.
    services.server->clearFailures();

    check = openCheck(kNewNumber);
    ASSERT_TRUE(check);
    MessageComposeViewController::setCanSendText(false);
    tapButton(findLabelIn<platform::Button>(check, "发送验证码"));
    // The instruction did arrive, so the button is there; the lack of texting is noticed at the
    // tap, and no composer is presented.
    EXPECT_EQ(dialog("关闭"), "设备没有短信功能");
    EXPECT_EQ(check->navigationController()->presentedViewController(), nullptr);
    // A cancelled SMS keeps the checks going.
    MessageComposeViewController::setCanSendText(true);
    tapButton(findLabelIn<platform::Button>(check, "发送验证码"));
    advance(1);
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(dialog("关闭"), "短信发送取消");
    // The reader may still send the SMS after cancelling, so the checks must not end here.
    EXPECT_TRUE(check->isChecking());
}

// A refusal without a reason still has to be told. It becomes a dialog with an empty title, kept
// apart from the message for a failed transport, because the server did answer.
TEST_F(RegistrationScreensTest, AnInstructionRefusedWithoutAReasonIsADialog) {
    services.server->setFailure(standin::paths::kUserNew, "GetRegisterReceiptInfo",
                                standin::Failure::body(R"({"resultObj":{"result":false}})"));
    auto screen = presentRegister();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(typeText(screen->fieldView("mobile"), kNewNumber));
    ASSERT_TRUE(tapText("发短信注册"));
    advance(1);
    ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_TRUE(topAs<USMSCheckViewController>());
    EXPECT_FALSE(isShowing(UMyViewController::kTransportFailure));
    // An empty title alone would prove little, since dialog() also runs when no alert is up. The
    // wait above is what shows that there is one.
    EXPECT_EQ(dialog(), "");
    EXPECT_FALSE(topAs<USMSCheckViewController>()->isChecking());
}

TEST_F(RegistrationScreensTest, FormBackSkipsTheCheckScreenAndNeverGoesBelowTheRoot) {
    auto screen = presentRegister();
    ASSERT_TRUE(screen);
    // The register screen sits in a navigation controller of its own, presented over nav; the next
    // two screens are pushed onto that one.
    auto flow = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(flow);
    flow->pushViewController(RegistrationScreens::smsCheck(*context, page, kNewNumber, true), false);
    flow->pushViewController(RegistrationScreens::smsRegister(*context, page, kNewNumber, "ZC", true), false);
    advance(1);
    ASSERT_TRUE(topAs<USMSRegisterViewController>()) << top()->className() << flow->viewControllers().size();
    // The stack is now register, check, form. Back from the form removes two screens, so the
    // reader does not return to a check that is already done.
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(top(), screen);
    nav->dismissViewController(false);
    settle();
    // Pushed straight onto a stack of one: back pops to that root.
    nav->pushViewController(RegistrationScreens::smsRegister(*context, page, kNewNumber, "ZC", false), false);
    advance(1);
    ASSERT_TRUE(topAs<USMSRegisterViewController>());
    // Here the stack is just the page and the form. Going back two screens would pass the root, so
    // back has to stop at the page.
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(top(), page);
}

// Goes from the rules checked on the screen to a refusal by the service and then to success. The
// proof of success is a log-in with the new password, not just the closed screen.
TEST_F(RegistrationScreensTest, ChangePasswordRulesRefusalAndSuccess) {
    logIn("13800000001", UserAccounts::kPassword);
    ASSERT_TRUE(NewShare::isLogin());
    nav->pushViewController(RegistrationScreens::changePassword(*context, false), false);
    settle();
    auto screen = topAs<UChangePasswordViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "修改密码");
    struct Case {
        const char* current;
        const char* next;
        const char* message;
    };
    // In the first row both passwords are bad and the message is about the current one, so that
    // one is checked first. The next rows add a space, a password of five characters, a hyphen,
    // and a new password equal to the old one.
    const Case cases[] = {{"abc", "x", "原始密码应为6-32位的字母或数字"},
                          {"abc 123", "abc456", "原始密码应为6-32位的字母或数字"},
                          {"abc123", "abc45", "密码应为6-32位的字母或数字"},
                          {"abc123", "abc-456", "密码应为6-32位的字母或数字"},
                          {"abc123", "abc123", "新、旧密码不能一致"}};
    for (const auto& c : cases) {
        retype(screen->fieldView("oldPassword"), c.current);
        retype(screen->fieldView("NewPassword"), c.next);
        tapButton(findLabelIn<platform::Button>(screen, "提交"));
        EXPECT_EQ(dialog(), c.message) << c.current << " " << c.next;
    }
    EXPECT_EQ(sent("UpdatePassword"), 0u);
    retype(screen->fieldView("oldPassword"), "ABC123");  // differs only in case: sent, refused by the service
    retype(screen->fieldView("NewPassword"), "abc123");
    // The reply is held while the button is looked at: it stays disabled as long as the request runs.
    services.server->setFailure(standin::paths::kUserNew, "UpdatePassword", standin::Failure::hang());
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    // Waits until the reply is being held, so the request is certainly running when the button is
    // looked at.
    ASSERT_TRUE(waitHeld());
    EXPECT_FALSE(findLabelIn<platform::Button>(screen, "提交")->isEnabled());
    releaseReplies();
    waitIdle();
    EXPECT_EQ(dialog(), "原始密码错误");
    EXPECT_TRUE(findLabelIn<platform::Button>(screen, "提交")->isEnabled());
    // The refusal leaves the typed password in its field, so the reader can correct it.
    EXPECT_EQ(screen->value("oldPassword"), "ABC123");

    retype(screen->fieldView("oldPassword"), UserAccounts::kPassword);
    retype(screen->fieldView("NewPassword"), "changed1");
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    waitIdle();
    // Success closes the screen without a dialog and returns to the page it was pushed from.
    EXPECT_EQ(top(), page);
    EXPECT_FALSE(topAlert());
    EXPECT_TRUE(page->types.size() == 1u);  // the host hears nothing of the change

    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    logIn("13800000001", "changed1");
    EXPECT_EQ(page->types.size(), 2u);
}

// Resets a password by phone from the log-in screen. The stored user name fills in the number, so
// the focus starts in the code field.
TEST_F(RegistrationScreensTest, ForgottenPasswordByPhoneLogsIn) {
    NewShare::setUserName("13800000002");
    ASSERT_TRUE(LoginFlows::presentLogin(page, page));
    advance(1);
    auto login = topAs<ULoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(tapText("忘记密码？"));
    advance(1);
    auto screen = topAs<UForgetPassWordViewController>();
    ASSERT_TRUE(screen);
    // Form 0 is the one for the phone, form 1 the one for the email address.
    EXPECT_EQ(screen->shownForm(), 0);
    EXPECT_EQ(screen->value("telTextField"), "13800000002");
    EXPECT_TRUE(screen->fieldView("SMSPassWordTextField")->isFirstResponder());

    retype(screen->fieldView("telTextField"), "13900000999");
    tapButton(screen->codeButton());
    waitIdle();
    EXPECT_EQ(dialog(), "该手机号未注册");
    // An unregistered number starts no countdown, so the button can be used again for a corrected
    // number.
    EXPECT_TRUE(screen->codeButton()->isUserInteractionEnabled());

    retype(screen->fieldView("telTextField"), "13800000002");
    tapButton(screen->codeButton());
    waitIdle();
    // The same request serves registration and reset; newType tells them apart, "reg" there and
    // "fp" here.
    EXPECT_EQ(lastSent("doSendRegVerificationV2").param("newType"), "fp");
    EXPECT_EQ(screen->codeButton()->currentTitle(), "剩余59秒");
    EXPECT_FALSE(screen->fieldView("telTextField")->isEnabled());
    retype(screen->fieldView("SMSPassWordTextField"), lastCode("13800000002"));
    retype(screen->fieldView("passWord"), "abc_12");
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    EXPECT_EQ(dialog(), "密码应为6-32位的字母或数字");
    // Typed text survives a switch of forms.
    tapButton(findLabelIn<MyTheSegmentControl>(screen, "找回方式")->buttons()[1]);
    EXPECT_EQ(screen->shownForm(), 1);
    // Switching back has to find the form as it was left: the typed password is still there, and
    // the number is still locked by the running countdown.
    tapButton(findLabelIn<MyTheSegmentControl>(screen, "找回方式")->buttons()[0]);
    EXPECT_EQ(screen->value("passWord"), "abc_12");
    EXPECT_FALSE(screen->fieldView("telTextField")->isEnabled());
    retype(screen->fieldView("passWord"), "reset123");
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    waitIdle();
    EXPECT_EQ(page->types, std::vector<int>{NUserDataService::kLoginType});
    EXPECT_TRUE(NewShare::isLogin());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);  // a complete account leaves the flow
}

TEST_F(RegistrationScreensTest, ForgottenPasswordExpiredCode) {
    nav->pushViewController(RegistrationScreens::forgetPassword(*context, page, false, false), false);
    settle();
    auto screen = topAs<UForgetPassWordViewController>();
    ASSERT_TRUE(screen);
    retype(screen->fieldView("telTextField"), "13800000003");
    tapButton(screen->codeButton());
    waitIdle();
    // The server's time moves on by 601 seconds, which makes the code expire although it is the
    // right one. The screen cannot know this and sends it.
    inbox("passTime", {{"seconds", "601"}});
    retype(screen->fieldView("SMSPassWordTextField"), lastCode("13800000003"));
    retype(screen->fieldView("passWord"), "reset123");
    tapButton(findLabelIn<platform::Button>(screen, "提交"));
    waitIdle();
    EXPECT_EQ(dialog(), "验证码已过期，请重新获取");
    EXPECT_FALSE(findLabelIn<platform::Button>(screen, "提交")->isSelected());
    EXPECT_FALSE(NewShare::isLogin());
    // The password survives the refusal, so after a new code the reader need not type it again.
    EXPECT_EQ(screen->value("passWord"), "reset123");
}

// Mails a reset link to a registered address and then uses the token from the mail, as the link
// would. Along the way it covers the empty, malformed and unknown address and the list of
// suggested addresses.
TEST_F(RegistrationScreensTest, ForgottenPasswordByEmailMailsTheLink) {
    nav->pushViewController(RegistrationScreens::forgetPassword(*context, page, true, false), false);
    settle();
    auto screen = topAs<UForgetPassWordViewController>();
    ASSERT_TRUE(screen);
    // The third argument chooses the form shown first: true opens the one for the email address.
    EXPECT_EQ(screen->shownForm(), 1);
    EXPECT_EQ(screen->title(), "找回密码");
    tapButton(findLabelIn<platform::Button>(screen, "发送邮件"));
    EXPECT_TRUE(isShowing("请输入邮箱"));
    advance(1);
    ASSERT_TRUE(typeText(screen->fieldView("emailTextField"), "student02"));
    EXPECT_FALSE(findLabelIn<QDVDropDownEmailList>(screen, "邮箱候选")->isHidden());
    // The list covers the button's middle; its left end is still in reach.
    tapAt(findLabelIn<platform::Button>(screen, "发送邮件")->convertPointToView({20, 20}, nullptr));
    EXPECT_EQ(dialog(), "邮箱格式不正确");
    EXPECT_FALSE(findLabelIn<QDVDropDownEmailList>(screen, "邮箱候选")
                     ->isHidden());  // only a choice, no match or a switch hide it
    typeText(screen->fieldView("emailTextField"), "@example.com");
    EXPECT_TRUE(findLabelIn<QDVDropDownEmailList>(screen, "邮箱候选")->isHidden());
    retype(screen->fieldView("emailTextField"), "nobody@example.com");
    tapButton(findLabelIn<platform::Button>(screen, "发送邮件"));
    waitIdle();
    EXPECT_EQ(dialog(), "该邮箱未注册");
    EXPECT_TRUE(findLabelIn<platform::Button>(screen, "发送邮件")->isEnabled());

    retype(screen->fieldView("emailTextField"), "student02@example.com");
    services.server->setFailure(standin::paths::kUserNew, "SubmitForgetPasswordV2", standin::Failure::hang());
    tapButton(findLabelIn<platform::Button>(screen, "发送邮件"));
    ASSERT_TRUE(waitHeld());
    // Disabled while the request runs, so a second tap cannot have a second mail sent.
    EXPECT_FALSE(findLabelIn<platform::Button>(screen, "发送邮件")->isEnabled());
    releaseReplies();
    waitIdle();
    EXPECT_EQ(dialog(), UForgetPassWordViewController::kMailSent);
    EXPECT_TRUE(findLabelIn<platform::Button>(screen, "发送邮件")->isEnabled());
    EXPECT_EQ(top(), screen);
    const Json mails = inbox("mail", {{"to", "student02@example.com"}});
    // The refused attempts above sent nothing to this address; one request gives one mail.
    ASSERT_EQ(mails.size(), 1u);
    const std::string token = mails[0]["token"];
    inbox("resetPassword", {{"token", token}, {"password", "mailed12"}});
    logIn("13800000002", "mailed12");
    // One entry, from the log-in: the host is told nothing when the link is mailed.
    EXPECT_EQ(page->types, std::vector<int>{NUserDataService::kLoginType});
}

TEST_F(RegistrationScreensTest, TermsAndHelpLinksOpenTheUserCentresOwnPage) {
    struct Case {
        const char* name;
        // A function and not a finished screen, so that each row builds its screen inside the
        // loop, after the navigation has been cleared.
        std::function<std::shared_ptr<platform::ViewController>(const std::shared_ptr<HostPage>& page)> screen;
        const char* link;
        const char* path;
        const char* title;
    };
    const std::string host = platform::Settings::shared().staticPageHost();
    for (const Case& c : {
             Case{"registration",
                  [this](const std::shared_ptr<HostPage>& host) {
                      return RegistrationScreens::registration(*context, host, false, false);
                  },
                  "服务条款", "/static/public/privacy.html?vPage=", "服务条款"},
             Case{"sms registration",
                  [this](const std::shared_ptr<HostPage>& host) {
                      return RegistrationScreens::smsRegister(*context, host, kNewNumber, "ZC", false);
                  },
                  "《服务条款》", "/static/public/privacy.html?vPage=", "服务条款"},
             Case{"forgotten password",
                  [this](const std::shared_ptr<HostPage>& host) {
                      return RegistrationScreens::forgetPassword(*context, host, false, false);
                  },
                  "需要帮助？", "/static/public/contact.html?vPage=", "联系客服"},
         }) {
        // Adds the name of the row to a failure message, since the assertions are shared by the
        // rows.
        SCOPED_TRACE(c.name);
        // Takes away the screen and the web page of the row before, so that each row starts from
        // the root.
        nav->popToRootViewController(false);
        nav->pushViewController(c.screen(page), false);
        settle();
        ASSERT_TRUE(tapText(c.link));
        advance(1);
        auto web = topAs<WebMessageViewController>();
        ASSERT_TRUE(web);
        // The address is the static host followed by the path of the row, which ends right after
        // "vPage=".
        EXPECT_EQ(web->url(), host + c.path);
        EXPECT_EQ(web->title(), c.title);
        ASSERT_TRUE(runUntil([&] { return !findLabelIn<platform::WebView>(web, "网页")->isLoading(); }, 20));
        EXPECT_FALSE(topAlert());
        // The page is drawn under the title, with its own links.
        EXPECT_NE(dumpScreen().find(c.title), std::string::npos);
        // Each link is one this page view follows: a page, or the browser call it knows; never a
        // call it would let pass without a word.
        auto view = findLabelIn<platform::WebView>(web, "网页");
        // The loop below goes through the document, so a page that failed to load has to stop the
        // test here.
        ASSERT_NE(view->document(), nullptr);
        for (const auto& words : view->linkTexts()) {
            const std::string address = view->document()->linkWithText(words);
            SCOPED_TRACE(words + ": " + address);
            // rfind with position 0 looks only at the start of the string, so this accepts an
            // address that begins with one of the two prefixes.
            EXPECT_TRUE(address.rfind("http://", 0) == 0 || address.rfind("objc://qdv,", 0) == 0);
        }
    }
}

// The terms page's 联系客服 shows the contact page in the same page view; its back button returns.
TEST_F(RegistrationScreensTest, TheTermsPagesContactLinkShowsTheContactPage) {
    nav->popToRootViewController(false);
    nav->pushViewController(RegistrationScreens::registration(*context, page, false, false), false);
    settle();
    // Kept so that the end of the test can tell a return to this very screen from a new one of the
    // same type.
    const auto registration = nav->topViewController();
    ASSERT_TRUE(tapText("服务条款"));
    advance(1);
    auto web = topAs<WebMessageViewController>();
    ASSERT_TRUE(web);
    auto view = findLabelIn<platform::WebView>(web, "网页");
    // A finished load is not enough: the rectangle of the text stays empty until the words are
    // laid out, and the tap below needs a real position.
    ASSERT_TRUE(runUntil([&] { return !view->isLoading() && !view->rectOfText("联系客服").isEmpty(); }, 20));
    const platform::Rect link = view->rectOfText("联系客服");
    // The rectangle is in the coordinates of the web view. The middle of the link is converted to
    // those of the window, which is where tapAt works.
    tapAt(view->convertPointToView({link.midX(), link.midY()}, nullptr));
    ASSERT_TRUE(
        runUntil([&] { return !view->isLoading() && view->pageText().find("客服电话") != std::string::npos; }, 20));
    // The contact page replaced the terms page within the same screen; no second one was pushed.
    EXPECT_EQ(topAs<WebMessageViewController>(), web);
    EXPECT_FALSE(topAlert());
    EXPECT_TRUE(view->rectOfText(standin::WebPagesServlet::kCloseText).isEmpty());
    // A single back leaves the web screen although two pages were shown in it.
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(nav->topViewController(), registration);
}

// A number pad has no return key: the bar above where the keyboard would be is drawn while the code
// field edits, and its button puts the keyboard away.
TEST_F(RegistrationScreensTest, TheCodeFieldsKeyboardBarIsDrawnAtTheWindowsBottomAndPutsItAway) {
    auto screen = presentRegister();
    ASSERT_TRUE(screen);
    auto code = screen->fieldView("code");
    ASSERT_TRUE(code);
    auto bar = code->inputAccessoryView();
    ASSERT_TRUE(bar);
    // The bar exists from the start but is in no window until the field is edited.
    EXPECT_FALSE(bar->window());

    ASSERT_TRUE(tap(code));
    ASSERT_TRUE(code->isFirstResponder());
    ASSERT_TRUE(bar->window());
    const float bottom = window()->bounds().height();
    EXPECT_FLOAT_EQ(bar->convertRectToView(bar->bounds(), nullptr).maxY(), bottom);
    // The button is 50 by 40, placed 5 from the right edge and flush with the bottom. In a window
    // of 320 by 480 the line would read "Button (265,440,50,40)", since 320 - 55 is 265 and 480 -
    // 40 is 440.
    const std::string line = "Button (" + std::to_string(int(window()->bounds().width()) - 55) + "," +
                             std::to_string(int(bottom) - 40) + ",50,40)";
    EXPECT_NE(dumpScreen().find(line), std::string::npos) << dumpScreen();
    ASSERT_TRUE(typeText(code, "123456"));

    // The button is the first view in the bar. Tapping it ends the editing, which takes the bar
    // out of the window and leaves the typed code in the field.
    ASSERT_TRUE(tap(bar->subviews().front()));
    EXPECT_FALSE(code->isFirstResponder());
    EXPECT_FALSE(bar->window());
    EXPECT_EQ(code->text(), "123456");
}

}  // namespace
