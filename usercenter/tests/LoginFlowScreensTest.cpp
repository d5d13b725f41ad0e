/*
 * Drives the log-in, activation, identity, phone-binding and quick log-in screens by tapping and
 * typing against a local test server, then checks what the reader sees, what the host page hears
 * and what the device has stored. The fixture puts a log-in button on the host page; a test opens
 * the flow with it, fills the form through logIn, and reads the top screen, page->types, NewShare
 * and the server's request log. GatePage adds a writing action for the tests of the account's
 * gate. Requests and transitions have to be let finish with waitIdle, advance or settle before a
 * result is read.
 */
#include "UserCentreScreenTest.h"

#include <cerrno>

#include "account/SSORequest.h"
#include "account/UserRecord.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/OffMainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/SSOLoginViewController.h"
#include "usercenter/UActivateUserViewController.h"
#include "usercenter/UBingTelForAcViewController.h"
#include "usercenter/UBingTelViewController.h"
#include "usercenter/UDocRegisterViewController.h"
#include "usercenter/UEmailActivateUserViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UStuRegisterViewController.h"

using namespace paperlark;
using namespace paperlark::screentest;
using platform::Json;
using standin::UserAccounts;

namespace {

// A page of another folder with a writing action behind the account's gate: its button "写评论".
class GatePage : public ScreenBase {
public:
    PAPERLARK_SCREEN(GatePage)
    static std::shared_ptr<GatePage> init(AppContext& context) { return make<GatePage>(context); }
    void viewDidLoad() override {
        ScreenBase::viewDidLoad();
        setTitle("写");
        auto write = platform::Button::create({20, 100, 120, 44});
        write->setTitle("写评论", platform::StateNormal);
        addAction(*write, &GatePage::writeAction);
        view()->addSubview(write);
    }
    // Hands the gate a continuation instead of writing at once, so the count rises only when
    // whenMayWrite runs it. The continuation holds the page weakly and locks it when it runs: if
    // the page has gone by then, nothing is counted and no dead object is touched.
    void writeAction() {
        auto weak = weakSelf<GatePage>();
        LoginFlows::whenMayWrite(self(), [weak] {
            if (auto me = weak.lock()) ++me->written;
        });
    }
    // How often the gate let the action through. It stays 0 when the tap ends in a prompt or in
    // another screen.
    int written = 0;

protected:
    explicit GatePage(AppContext& context) : ScreenBase(context) {}
};

// Starts each test on the host page with a log-in button that reports to that same page.
// page->types collects the outcome codes in the order heard, and the tests compare the whole
// vector, so an outcome announced twice fails just as one that is not announced.
class LoginScreensTest : public UserCentreScreenTest {
protected:
    // What a page of another folder offers: a log-in button, tapped as a reader taps it; host hears the
    // outcome (none: the kit announces it).
    static std::shared_ptr<platform::Button> addLogInButton(const std::shared_ptr<platform::ViewController>& screen,
                                                            const std::weak_ptr<NUserDataServiceOutDelegate>& host) {
        auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
        button->setFrame({20, 100, 200, 40});
        button->setTitle("去登录", platform::StateNormal);
        // The screen's view holds the button and the button holds this handler, so a strong
        // capture would close a ring that keeps the screen alive. The handler locks the screen on
        // each tap and does nothing once it is gone.
        std::weak_ptr<platform::ViewController> weak = screen;
        button->addHandler(
            screen,
            [weak, host](platform::Control&) {
                if (auto from = weak.lock()) LoginFlows::presentLogin(from, host);
            },
            platform::TouchUpInside);
        screen->view()->addSubview(button);
        return button;
    }
    // The base fixture has to run first, as it makes the page the button is added to. The page is
    // passed twice: as the screen the flow is presented from and as the delegate that hears the
    // outcome.
    void SetUp() override {
        UserCentreScreenTest::SetUp();
        logInButton = addLogInButton(page, page);
        settle();
    }
    bool tapLogIn() { return tapButton(logInButton); }

    // Opens the flow from the host page and returns the ordinary log-in form. The checks in here
    // do not stop the caller, and the result is null when another screen opens, as when an account
    // is on offer and the same button leads to SSOLoginViewController. Assert the result before
    // using it.
    std::shared_ptr<ULoginViewController> presentLogin() {
        EXPECT_TRUE(tapLogIn());
        advance(1);
        auto login = topAs<ULoginViewController>();
        EXPECT_TRUE(login);
        return login;
    }
    // Replaces the text of both fields, so it can be used again on a form that was already filled,
    // then submits and waits. It judges nothing: depending on the account the outcome is a closing
    // flow, an alert or a further screen, and the caller checks which.
    void logIn(const std::shared_ptr<ULoginViewController>& login, const std::string& account,
               const std::string& password = UserAccounts::kPassword) {
        retype(login->fieldView("account"), account);
        retype(login->fieldView("password"), password);
        tapButton(findLabelIn<platform::Button>(login, "提交"));
        waitIdle();
    }

    std::shared_ptr<platform::Button> logInButton;
};

// An account with nothing left to complete goes straight through: the host hears a single 1024 and
// the flow closes by itself. The two seconds before the last check on the flow give the closing
// time to end.
TEST_F(LoginScreensTest, CompleteAccountLogsInAndTheModalFlowCloses) {
    auto login = presentLogin();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->fieldView("password")->isSecureTextEntry());
    logIn(login, "13800000001");
    EXPECT_EQ(page->types, std::vector<int>{1024});
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(NewShare::getUserName(), "13800000001");
    advance(2);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    // The captured log covers the whole log-in, from the typing to the closed flow, so the
    // password must not turn up in a line from any of these steps.
    for (const auto& line : platform::Log::captured()) EXPECT_EQ(line.find(UserAccounts::kPassword), std::string::npos);
}

// Three log-ins fail on the same form, one after another, and a fourth succeeds on it. Running
// them on one form also shows that a storage failure leaves the screen open and the submit button
// usable.
TEST_F(LoginScreensTest, ALogInOnFullOrReadOnlyStorageSaysSoAndLosesNothingStored) {
    struct Case {
        const char* why;
        int error;
        const char* said;
        bool deviceKeyStored;  // else the device registers first, on the same storage
    } cases[] = {
        {"full", ENOSPC, platform::Sandbox::kNoSpaceText, true},
        {"read-only", EROFS, platform::Sandbox::kReadOnlyText, true},
        {"full, a device without a stored key", ENOSPC, platform::Sandbox::kNoSpaceText, false},
    };
    auto login = presentLogin();
    ASSERT_TRUE(login);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Removed before the snapshots below are taken and before writes start to fail, so that
        // keysBefore describes the device as this case means it.
        if (!c.deviceKeyStored) platform::Sandbox::removePath(platform::CredentialStore::shared().path());
        // Snapshots from before the failure, so the later comparisons show only what this log-in
        // did. The request count is one of them because the server's log goes on growing through
        // the cases: if it holds 1 request here, it must hold 2 after the log-in.
        const auto recordBefore = platform::Sandbox::readFile(UserRecord::path());
        const auto keysBefore = platform::Sandbox::readFile(platform::CredentialStore::shared().path());
        const auto requestsBefore = services.server->requestsFor(standin::paths::kUserNew, "LoginV2").size();
        platform::Sandbox::setFailingWritesForTesting(c.error);
        logIn(login, "13800000001");
        // The reader has to be told about the storage. The two other messages would blame an
        // expired log-in or the network and send them after the wrong cause.
        EXPECT_TRUE(isShowing(c.said));
        EXPECT_FALSE(isShowing("登录已失效，请重新登录"));
        EXPECT_FALSE(isShowing("网络连接不畅！"));
        EXPECT_TRUE(tapText("确定"));
        // The request went out with a key (a fresh device's waits in memory when it could not be
        // stored), and the key the server gave with the log-in, in place of the device's, waits in memory
        // too: the next request carries it and is not refused as logged out.
        const auto sent = services.server->requestsFor(standin::paths::kUserNew, "LoginV2");
        ASSERT_EQ(sent.size(), requestsBefore + 1);
        EXPECT_FALSE(sent.back().param("sessionKey").empty());
        EXPECT_TRUE(platform::CredentialStore::shared().hasUnwrittenItems());
        EXPECT_TRUE(page->types.empty()) << "no log-in is announced";
        EXPECT_FALSE(NewShare::isLogin());
        // Passing 0 ends the failure, so the next case starts on storage that can be written. The
        // user record must be the same as before: a log-in that could not be stored leaves no
        // trace of the new user in it.
        platform::Sandbox::setFailingWritesForTesting(0);
        EXPECT_EQ(platform::Sandbox::readFile(UserRecord::path()), recordBefore);
        // The device key the log-in retired is not left for a later start: a full disk removes the file
        // (a removal needs no room); a read-only one keeps it as it was.
        const auto keysAfter = platform::Sandbox::readFile(platform::CredentialStore::shared().path());
        if (c.error == ENOSPC) {
            EXPECT_FALSE(keysAfter.has_value());
        } else {
            // Both sides are optional values, so this also covers a device that had no file before
            // the case: what was absent must then still be absent.
            EXPECT_EQ(keysAfter, keysBefore);
        }
        advance(2);
    }

    // With room again the same form logs in, and what waited in memory is written with the new key.
    ASSERT_TRUE(platform::CredentialStore::shared().hasUnwrittenItems());
    logIn(login, "13800000001");
    EXPECT_EQ(page->types, std::vector<int>{1024});
    EXPECT_TRUE(NewShare::isLogin());
    // The last case ended without a credential file, and the items were still unwritten just
    // before this log-in. Finding the file now, with nothing left waiting, shows that the keys
    // held in memory reached the disk.
    EXPECT_FALSE(platform::CredentialStore::shared().hasUnwrittenItems());
    EXPECT_TRUE(platform::Sandbox::fileExists(platform::CredentialStore::shared().path()));
}

// Mends one fault at a time and submits again, so each message shows which check stopped the form.
// An empty field gets a passing message and the focus, while a malformed password gets an alert
// that must be closed before the form can be used again.
TEST_F(LoginScreensTest, ValidationStopsAtTheFirstFailingCheck) {
    auto login = presentLogin();
    ASSERT_TRUE(login);
    tapButton(findLabelIn<platform::Button>(login, "提交"));
    EXPECT_TRUE(isShowing("请输入您的手机号或邮箱"));
    EXPECT_TRUE(login->fieldView("account")->isFirstResponder());
    advance(3);  // the message before has been read and gone
    typeText(login->fieldView("account"), "13800000001");
    tapButton(findLabelIn<platform::Button>(login, "提交"));
    EXPECT_TRUE(isShowing("请输入密码"));
    EXPECT_TRUE(login->fieldView("password")->isFirstResponder());
    advance(3);  // the message before has been read and gone
    // Among the samples, "abc12" has 5 characters where 6 are the least, and the long run of one
    // letter goes past the 32 allowed.
    for (const char* bad : {"abc_123", "abc12", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
        ASSERT_TRUE(retype(login->fieldView("password"), bad));
        tapButton(findLabelIn<platform::Button>(login, "提交"));
        EXPECT_EQ(alertTitle(), "密码应为6-32位的字母/数字/下划线") << bad;
        tapAlertButton("确定");
    }
    // Nothing has been sent up to here: the checks above were settled on the device. This has to
    // be counted before the wrong password further down, which does reach the server.
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "LoginV2").size(), 0u);
    // The password field was last given a refused sample, yet the network message appears and not
    // the format alert. The form therefore asks about the network before it looks at the
    // password's format.
    setOnline(false);
    tapButton(findLabelIn<platform::Button>(login, "提交"));
    EXPECT_TRUE(isShowing("亲，请连接网络！"));
    setOnline(true);
    advance(3);  // the message before has been read and gone
    // A refusal leaves the button usable again.
    logIn(login, "13800000001", "wrong12");
    EXPECT_EQ(alertTitle(), "密码错误");
    tapAlertButton("确定");
    EXPECT_TRUE(findLabelIn<platform::Button>(login, "提交")->isUserInteractionEnabled());
    EXPECT_FALSE(findLabelIn<platform::Button>(login, "提交")->isSelected());
}

// Follows one account from log-in to a finished profile: the log-in leads to activation, a right
// code to identity selection, and the doctor's form completes the account and closes the flow.
TEST_F(LoginScreensTest, UnactivatedPhoneActivatesAndCompletesADoctorsIdentity) {
    auto login = presentLogin();
    ASSERT_TRUE(login);
    logIn(login, "13800000004");
    auto activate = topAs<UActivateUserViewController>();
    ASSERT_TRUE(activate);
    EXPECT_EQ(alertTitle(), "手机号未激活");
    tapAlertButton("确定");
    EXPECT_EQ(activate->value("mobile"), "13800000004");
    // The number is taken over from the log-in and cannot be edited, so the code goes to the
    // account that is being activated.
    EXPECT_FALSE(activate->fieldView("mobile")->isUserInteractionEnabled());

    // The countdown runs from 60, so it reads 59 after one second, and the number field is
    // disabled while it runs. The advance of 60 seconds further down carries it past its end; the
    // button then offers a new code and the field is enabled again.
    tapButton(activate->codeButton());
    waitIdle();  // one second passes
    EXPECT_EQ(activate->codeButton()->currentTitle(), "剩余59秒");
    EXPECT_FALSE(activate->fieldView("mobile")->isEnabled());
    const std::string code = lastCode("13800000004");
    ASSERT_EQ(code.size(), 6u);
    // Five digits where six are asked for: an alert appears and the same form then accepts the
    // right code, so a slip does not force the reader to ask for a new one.
    typeText(activate->fieldView("code"), "12345");
    tapButton(findLabelIn<platform::Button>(activate, "提交"));
    EXPECT_EQ(alertTitle(), "请查收短信，输入6位数字验证码");
    tapAlertButton("确定");
    retype(activate->fieldView("code"), code);
    tapButton(findLabelIn<platform::Button>(activate, "提交"));
    waitIdle();
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    // The activation screen is covered by now, but this test still holds it, so its countdown can
    // be watched to the end.
    advance(60);
    EXPECT_EQ(activate->codeButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(activate->fieldView("mobile")->isEnabled());

    tapButton(findLabelIn<platform::Button>(identity, "我是医生"));
    advance(1);
    auto form = topAs<UDocRegisterViewController>();
    ASSERT_TRUE(form);
    // Submitting after each filled row brings up the next empty one, first the name and then the
    // hospital. This fixes the order in which the form checks its rows.
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    EXPECT_EQ(alertTitle(), "请输入姓名");
    tapAlertButton("确定");
    // Typed with a blank at each end. Both the value read back after submitting and the TrueName
    // sent at the end are without them.
    typeText(form->fieldView("name"), " 张三 ");
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    EXPECT_EQ(form->value("name"), "张三");
    EXPECT_EQ(alertTitle(), "请输入所在医院");
    tapAlertButton("确定");

    tap(form->fieldView("place"));
    auto panel = findFirst<HospitalSelectView>();
    ASSERT_TRUE(panel);
    // The panel has to settle before its rows can be tapped. It goes down level by level, and
    // since this province and its only tapped city share a name, the same text is tapped twice;
    // the hospital's row then fills the field and takes the panel away.
    settle();
    ASSERT_TRUE(tapText("北京市"));  // the province
    ASSERT_TRUE(tapText("北京市"));  // its city
    ASSERT_TRUE(tapText("北京协和医院"));
    advance(1);
    EXPECT_EQ(form->value("place"), "北京协和医院");
    EXPECT_FALSE(panel->superview());
    choose(form, "first", 0);
    choose(form, "second", 0);
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    waitIdle();
    // By the end of this path the host has heard 1024 twice, against once for an account that was
    // already complete when it logged in.
    EXPECT_EQ(page->types, (std::vector<int>{1024, 1024}));
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), 1);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 200);
    advance(2);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    const auto sent = services.server->requestsFor(standin::paths::kUserNew, "UpdateUserInfoOneV2").back();
    EXPECT_EQ(sent.param("TrueName"), "张三");
    EXPECT_EQ(sent.param("Hospital"), "北京协和医院");
    EXPECT_EQ(sent.param("UserType"), "200");
    // The form sends Status -1, while the status read back above is 1. The device's status is thus
    // not an echo of what was sent, and the two must not be expected to match.
    EXPECT_EQ(sent.param("Status"), "-1");
}

// The log-in button of the activation screen is tried twice. Before the mail is opened it only
// brings the same alert back; once the mail's token has been opened it leads on to identity
// selection, and the host hears its one 1024.
TEST_F(LoginScreensTest, UnactivatedEmailSendsTheMailAndLogsInOnceActivated) {
    auto login = presentLogin();
    ASSERT_TRUE(login);
    logIn(login, "mail05@example.com");
    auto screen = topAs<UEmailActivateUserViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(alertTitle(), "邮箱未激活");
    tapAlertButton("确定");
    EXPECT_EQ(screen->value("email"), "mail05@example.com");
    ASSERT_TRUE(tapText("我已激活，立即登录"));
    waitIdle();
    EXPECT_EQ(alertTitle(), "邮箱未激活");
    tapAlertButton("确定");
    tapButton(findLabelIn<platform::Button>(screen, "发送邮件"));
    waitIdle();
    EXPECT_EQ(alertTitle(), "激活邮件已发送，请登录邮箱激活");
    tapAlertButton("确定");
    // The button is found under the label 发送邮件 although it now reads 重新发送: the label used for the
    // search is separate from the title shown. The same holds for other lookups here, such as 提交.
    EXPECT_EQ(findLabelIn<platform::Button>(screen, "发送邮件")->currentTitle(), "重新发送");
    const Json mails = inbox("mail", {{"to", "mail05@example.com"}});
    // One mail after two refused log-ins and one tap on the send button shows that the refusals
    // sent none themselves.
    ASSERT_EQ(mails.size(), 1u);
    inbox("openMail", {{"token", mails[0]["token"].get<std::string>()}});
    ASSERT_TRUE(tapText("我已激活，立即登录"));
    waitIdle();
    EXPECT_TRUE(topAs<USelectIdentityViewController>());
    EXPECT_EQ(page->types, std::vector<int>{1024});
}

// Both accounts log in but have no bound phone. needBack tells them apart: the first may put the
// binding off and sees the 跳过 button, the second has to bind and finds it hidden.
TEST_F(LoginScreensTest, PhoneBindingTypesOpenTheBindingScreen) {
    struct Case {
        const char* account;
        bool needBack;
    };
    for (const Case& c : {Case{"doctor06@example.com", true}, Case{"mail07@example.com", false}}) {
        SCOPED_TRACE(c.account);
        // Called for its effect, not its result: it ends the log-in left by the case before, so
        // that this case starts logged out.
        platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
        auto login = presentLogin();
        ASSERT_TRUE(login);
        logIn(login, c.account);
        auto binding = topAs<UBingTelForAcViewController>();
        ASSERT_TRUE(binding);
        EXPECT_EQ(findLabelIn<platform::Button>(binding, "跳过")->isHidden(), !c.needBack);
        // The binding is left undone, so the flow does not close by itself. It is dismissed here
        // because it would cover the log-in button the next case taps.
        nav->dismissViewController(false);
        settle();
    }
}

// The server is told to offer the student's account, and the probe request fetches that offer.
// This has to be finished before the log-in button is tapped, since without an offer the button
// opens the ordinary form. The probe has no delegate: what counts is that isCanSSO holds
// afterwards.
TEST_F(LoginScreensTest, QuickLogInAndSwitchingAccount) {
    inbox("offerSSO", {{"userId", std::to_string(UserAccounts::kStudentId)}});
    auto probe = SSORequest::initSSORequestwithDelegate({});
    ASSERT_TRUE(runUntil([&] { return !probe->isRunning(); }));
    settle();
    ASSERT_TRUE(NewShare::isCanSSO());

    ASSERT_TRUE(tapLogIn());
    advance(1);
    auto sso = topAs<SSOLoginViewController>();
    ASSERT_TRUE(sso);
    EXPECT_EQ(findLabelIn<platform::Label>(sso, "用户")->text(), "13800000002");
    // Switching opens the ordinary log-in in the same flow.
    ASSERT_TRUE(tapText("切换帐号"));
    advance(1);
    ASSERT_TRUE(topAs<ULoginViewController>());
    // Back from there leaves the whole flow.
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(top(), page);
    EXPECT_TRUE(page->types.empty());

    ASSERT_TRUE(tapLogIn());
    advance(1);
    sso = topAs<SSOLoginViewController>();
    ASSERT_TRUE(sso);
    tapButton(findLabelIn<platform::Button>(sso, "快速登录"));
    advance(1);
    // A quick log-in is heard as 0, not as the 1024 the form gives, so a host that looks only for
    // 1024 would miss it.
    EXPECT_EQ(page->types, std::vector<int>{0});
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(NewShare::getUserID(), std::to_string(UserAccounts::kStudentId));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    // The user data handed to the host page must not carry the session key.
    EXPECT_FALSE(page->lastUser.contains("sessionKey"));
}

// A device whose user record file is gone (or was never written) still logs the offered account in
// whole: its id and key are stored, and what is asked next is asked as that user.
TEST_F(LoginScreensTest, QuickLogInWithoutAUserRecordWritesOne) {
    inbox("offerSSO", {{"userId", std::to_string(UserAccounts::kStudentId)}});
    auto probe = SSORequest::initSSORequestwithDelegate({});
    ASSERT_TRUE(runUntil([&] { return !probe->isRunning(); }));
    settle();
    ASSERT_TRUE(NewShare::isCanSSO());
    // Removed only after the offer has come in. The quick log-in screen still opens below, so the
    // offer does not depend on this file, and what is tested is the record's absence alone.
    ASSERT_TRUE(platform::Sandbox::removePath(UserRecord::path()));
    ASSERT_FALSE(UserRecord::exists());

    ASSERT_TRUE(tapLogIn());
    advance(1);
    auto sso = topAs<SSOLoginViewController>();
    ASSERT_TRUE(sso);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(sso, "快速登录")));
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(NewShare::getUserID(), std::to_string(UserAccounts::kStudentId));
    // The profile the me page opens is the student's own, loaded with the student's key.
    Navigator::of(*context)->push(page, ProfileScreens::studentProfile(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    // A key that was not the student's would show up here, as an alert from the load or as another
    // user's name and number in the rows below.
    EXPECT_EQ(topAlert(), nullptr);
    auto profile = topAs<FormScreen>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value("name"), "李同学");
    EXPECT_EQ(profile->value("mobile"), "13800000002");
}

// Storage that refuses the record: the quick log-in says so, logs nobody in and keeps the screen.
TEST_F(LoginScreensTest, AQuickLogInOnFullStorageSaysSoAndLogsNobodyIn) {
    inbox("offerSSO", {{"userId", std::to_string(UserAccounts::kStudentId)}});
    auto probe = SSORequest::initSSORequestwithDelegate({});
    ASSERT_TRUE(runUntil([&] { return !probe->isRunning(); }));
    settle();
    ASSERT_TRUE(tapLogIn());
    advance(1);
    auto sso = topAs<SSOLoginViewController>();
    ASSERT_TRUE(sso);
    const auto recordBefore = platform::Sandbox::readFile(UserRecord::path());
    // Writes start to fail only now, with the offer fetched and the screen open, so the one thing
    // that can go wrong is the storing of the log-in itself. The message is expected straight
    // after the tap, without waiting for the server.
    platform::Sandbox::setFailingWritesForTesting(ENOSPC);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(sso, "快速登录")));
    EXPECT_TRUE(isShowing(platform::Sandbox::kNoSpaceText));
    platform::Sandbox::setFailingWritesForTesting(0);
    advance(1);
    EXPECT_TRUE(page->types.empty());
    EXPECT_FALSE(NewShare::isLogin());
    // The very same screen is still on top, so the reader can try again once there is room.
    EXPECT_EQ(top(), sso);
    EXPECT_EQ(platform::Sandbox::readFile(UserRecord::path()), recordBefore);
}

// The saved account is enough for the quick log-in screen to open, but its id is not a number and
// its key cannot be deciphered. The tap must then announce nothing, log nobody in and stay on the
// screen.
TEST_F(LoginScreensTest, QuickLogInNeedsAnIdAndAKeyThatDeciphers) {
    ASSERT_TRUE(SSORequest::saveAccount({{"username", "x"},
                                         {"mobile", "13800000009"},
                                         {"authenticatemobile", 1},
                                         {"id", "abc"},
                                         {"sessionKey", "not a cipher text"}}));
    ASSERT_TRUE(tapLogIn());
    advance(1);
    tapButton(findLabelIn<platform::Button>(topAs<SSOLoginViewController>(), "快速登录"));
    EXPECT_TRUE(page->types.empty());
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_TRUE(topAs<SSOLoginViewController>());
}

// Takes the same button through three states of the account: logged out it brings the prompt, with
// status -1 identity selection, and with status 0 activation.
TEST_F(LoginScreensTest, WritingGatesPromptRouteIdentityAndActivation) {
    auto gate = GatePage::init(*context);
    nav->pushViewController(gate, false);
    settle();
    ASSERT_TRUE(tapText("写评论"));
    auto prompt = findFirst<NTPopLoginWarn>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->panel()->frame().width(), 260);
    // A tap inside the panel away from its buttons keeps the prompt.
    tapAt(prompt->panel()->convertPointToView({130, 20}, nullptr));
    EXPECT_TRUE(prompt->superview());
    tapButton(findLabelIn<platform::Button>(prompt, "登录"));
    advance(1);
    EXPECT_FALSE(prompt->superview());
    auto login = topAs<ULoginViewController>();
    ASSERT_TRUE(login);
    logIn(login, "13800000003");  // identity not chosen
    ASSERT_TRUE(topAs<USelectIdentityViewController>());
    // Leaving identity selection undone keeps the user logged in with an incomplete account, which
    // is the state the next tap on the gate needs.
    nav->dismissViewController(false);
    settle();

    // Logged in with status -1: the gate pushes identity selection with a back button.
    ASSERT_TRUE(tapText("写评论"));
    ASSERT_TRUE(waitIdle());
    advance(1);
    // Looked up on the navigation stack, since this shows that the gate pushes the screen and does
    // not present it as a flow. That top() is the same screen rules out anything lying above it.
    auto identity = std::dynamic_pointer_cast<USelectIdentityViewController>(nav->topViewController());
    ASSERT_TRUE(identity);
    EXPECT_TRUE(identity->isNeedBack());
    ASSERT_EQ(top(), identity);
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(nav->topViewController(), page) << "the identity screen's Back goes to the stack's root";

    // Logged in, not activated (status 0): the gate pushes activation without a number.
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    login = presentLogin();
    logIn(login, "mail07@example.com");
    nav->dismissViewController(false);
    settle();
    // Back went to the stack's root and took the first gate page off with it, so a new one is
    // needed. Its count starts at 0 again and covers only the activation case.
    gate = GatePage::init(*context);
    nav->pushViewController(gate, false);
    settle();
    ASSERT_TRUE(tapText("写评论"));
    ASSERT_TRUE(waitIdle());
    advance(1);
    auto activate = std::dynamic_pointer_cast<UActivateUserViewController>(nav->topViewController());
    ASSERT_TRUE(activate);
    EXPECT_EQ(activate->value("mobile"), "");
    EXPECT_EQ(gate->written, 0) << "no writing with an incomplete account";
}

// A page that does not hear the user centre itself: the prompt's flows announce a log-in for it, and
// only a log-in (not the new account's user data, not a quick log-in).
TEST_F(LoginScreensTest, APromptsFlowsAnnounceEveryLogInButNotANewAccountsData) {
    auto plain = GatePage::init(*context);
    nav->pushViewController(plain, false);
    settle();
    // A running total over the whole test: 0 after the registration, 1 after the form's log-in, 2
    // after the quick one. The observer refers to this local variable, which is why it is removed
    // before the test ends.
    int posted = 0;
    auto observer = platform::NotificationCenter::defaultCenter()->addObserver(
        "isLoginOrOutSuccess", [&](const platform::Notification&) { ++posted; });

    // A new account from the prompt's registration: user data, no log-in announced.
    ASSERT_TRUE(tapText("写评论"));
    auto prompt = findFirst<NTPopLoginWarn>();
    ASSERT_TRUE(prompt);
    tapButton(findLabelIn<platform::Button>(prompt, "免费注册"));
    advance(1);
    auto registration = topAs<URegisterViewController>();
    ASSERT_TRUE(registration);
    EXPECT_TRUE(registration->isNavPresent());
    EXPECT_TRUE(registration->isPresent());
    retype(registration->fieldView("mobile"), "13900000077");
    tapButton(registration->codeButton());
    waitIdle();
    retype(registration->fieldView("code"), lastCode("13900000077"));
    retype(registration->fieldView("password"), "abc123");
    tapButton(findLabelIn<platform::Button>(registration, "提交"));
    waitIdle();
    ASSERT_TRUE(topAs<USelectIdentityViewController>()) << "the new account was made";
    EXPECT_EQ(posted, 0);
    nav->dismissViewController(false);
    settle();

    // A log-in from the prompt is announced once.
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    ASSERT_TRUE(tapText("写评论"));
    ASSERT_TRUE(findFirst<NTPopLoginWarn>());
    tapButton(findLabelIn<platform::Button>(findFirst<NTPopLoginWarn>(), "登录"));
    advance(1);
    auto login = topAs<ULoginViewController>();
    ASSERT_TRUE(login);
    logIn(login, "13800000001");
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(posted, 1);
    advance(2);
    EXPECT_EQ(nav->presentedViewController(), nullptr);

    // A quick log-in with the offered account is a log-in like the others: announced once.
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    // Offered only after the log-out. From here on the prompt's 登录 opens the quick log-in, where
    // the same button opened the ordinary form a moment ago.
    inbox("offerSSO", {{"userId", std::to_string(UserAccounts::kStudentId)}});
    auto probe = SSORequest::initSSORequestwithDelegate({});
    ASSERT_TRUE(runUntil([&] { return !probe->isRunning(); }));
    settle();
    ASSERT_TRUE(tapText("写评论"));
    ASSERT_TRUE(findFirst<NTPopLoginWarn>());
    tapButton(findLabelIn<platform::Button>(findFirst<NTPopLoginWarn>(), "登录"));
    advance(1);
    auto sso = topAs<SSOLoginViewController>();
    ASSERT_TRUE(sso);
    tapButton(findLabelIn<platform::Button>(sso, "快速登录"));
    advance(1);
    EXPECT_EQ(NewShare::getUserID(), std::to_string(UserAccounts::kStudentId));
    EXPECT_EQ(posted, 2);
    platform::NotificationCenter::defaultCenter()->removeObserver(observer);
}

}  // namespace

namespace {

// The server holds its answer back until releaseReplies, so the reader can leave in the middle of
// the log-in. waitHeld makes sure the request has arrived before Back is tapped; otherwise there
// might be no log-in left to finish.
TEST_F(LoginScreensTest, ALogInLeftWhileItRunsFinishesLaterWithoutTheScreen) {
    auto login = presentLogin();
    ASSERT_TRUE(login);
    services.server->setFailure(standin::paths::kUserNew, "LoginV2", standin::Failure::hang());
    typeText(login->fieldView("account"), "13800000001");
    typeText(login->fieldView("password"), UserAccounts::kPassword);
    tapButton(findLabelIn<platform::Button>(login, "提交"));
    ASSERT_TRUE(waitHeld());
    ASSERT_EQ(top(), login);
    ASSERT_TRUE(tapBack());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    releaseReplies();
    waitIdle();
    // The service logged the doctor in and retired the key the log-in went with: the answer is still the
    // device's, though no screen hears it.
    EXPECT_EQ(page->types, std::vector<int>{1024});
    EXPECT_FALSE(topAlert());
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_TRUE(NewShare::isLogin());
    // Asks the server whose key the device now holds. isLogin alone would not tell the new key
    // from the one the log-in retired.
    EXPECT_EQ(services.accounts->userOf(UserRecord::usableKey(UserRecord::readKey()).value_or("")),
              UserAccounts::kDoctorId);
}

TEST_F(LoginScreensTest, StudentFormChecksTheNameAndRecordsTheLogIn) {
    auto login = presentLogin();
    ASSERT_TRUE(login);
    logIn(login, "13800000003");
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    tapButton(findLabelIn<platform::Button>(identity, "我是医学生"));
    advance(1);
    auto form = topAs<UStuRegisterViewController>();
    ASSERT_TRUE(form);
    struct Case {
        const char* name;
        const char* message;
    };
    // Four outcomes are told apart: no name at all, a single character, a name with a blank inside
    // or in Latin letters, and a proper name. The last one passes this check and is stopped at the
    // next, the school that is still empty.
    const Case cases[] = {{"", "请输入中文真实姓名，让朋友更容易找到您"},
                          {"张", "请输入姓名"},
                          {"张 三", "请输入正确的姓名"},
                          {"Tom", "请输入正确的姓名"},
                          {"李四", "请输入就读医学院"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(retype(form->fieldView("name"), c.name));
        tapButton(findLabelIn<platform::Button>(form, "提交"));
        EXPECT_EQ(alertTitle(), c.message) << c.name;
        tapAlertButton("确定");
    }
    tap(form->fieldView("place"));
    auto panel = findFirst<HospitalSelectView>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->title()->text(), "选择医学院");
    // Text in the search field turns the panel's closing button into a confirming one, which its
    // selected state shows. A school can therefore be entered that was not picked from a row.
    typeText(findLabelIn<platform::TextField>(panel, "医院名称"), "某某医学院");
    EXPECT_TRUE(findLabelIn<platform::Button>(panel, "关闭")->isSelected());
    tapButton(findLabelIn<platform::Button>(panel, "关闭"));  // "确定": the typed school is taken
    advance(1);
    EXPECT_EQ(form->value("place"), "某某医学院");
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    EXPECT_EQ(alertTitle(), "请选择专业");
    tapAlertButton("确定");
    choose(form, "first", 0);
    // The last choice of this row: choices count from 0, so the index is the size less one.
    choose(form, "second", int(form->fields()[3].choices().size()) - 1);
    tapButton(findLabelIn<platform::Button>(form, "提交"));
    waitIdle();
    const auto sent = services.server->requestsFor(standin::paths::kUserNew, "UpdateUserInfoOneV2").back();
    EXPECT_EQ(sent.param("University"), "某某医学院");
    EXPECT_EQ(sent.param("UserType"), "100");
    EXPECT_NE(sent.param("Degree"), "0");
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 100);
    advance(2);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// A page's action that needs a log-in: its button asks the navigator for the prompt, which closes, and
// whose 登录 presents the flow the page hears the log-in from.
TEST_F(LoginScreensTest, NavigatorOpensThePromptAndTheFlow) {
    auto needsLogIn = platform::Button::buttonWithType(platform::ButtonType::Custom);
    needsLogIn->setFrame({20, 220, 200, 40});
    needsLogIn->setTitle("收藏", platform::StateNormal);
    std::weak_ptr<HostPage> weak = page;
    needsLogIn->addHandler(
        page,
        [weak](platform::Control&) {
            if (auto host = weak.lock()) host->navigator()->showLoginPrompt(host);
        },
        platform::TouchUpInside);
    page->view()->addSubview(needsLogIn);
    settle();
    // The prompt is opened twice. Closing it the first time must leave the page's button working,
    // so that the second prompt can lead into the log-in.
    ASSERT_TRUE(tapButton(needsLogIn));
    ASSERT_TRUE(findFirst<NTPopLoginWarn>());
    tapButton(findLabelIn<platform::Button>(findFirst<NTPopLoginWarn>(), "关闭"));
    EXPECT_FALSE(findFirst<NTPopLoginWarn>());
    ASSERT_TRUE(tapButton(needsLogIn));
    auto prompt = findFirst<NTPopLoginWarn>();
    ASSERT_TRUE(prompt);
    tapButton(findLabelIn<platform::Button>(prompt, "登录"));
    advance(1);
    auto login = topAs<ULoginViewController>();
    ASSERT_TRUE(login);
    logIn(login, "13800000002");
    EXPECT_EQ(page->types, std::vector<int>{1024});
}

}  // namespace
