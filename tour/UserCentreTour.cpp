/*
 * Registers five tour steps that walk a logged-out reader through the log-in prompt, account
 * activation, the doctor and student forms, e-mail activation and the quick log-in, taking
 * pictures on the way. The steps after the prompt get to their log-in screen through the me page,
 * which logs out whoever an earlier step left logged in, so each can use its own sample account.
 * What the service answers for that account decides which screen follows; a step casts the visible
 * screen to the type it expects and ends early when another one is there.
 */
#include "tour/TourSteps.h"

#include "account/SSORequest.h"
#include "article/ToolBarView.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/SSOLoginViewController.h"
#include "usercenter/UActivateUserViewController.h"
#include "usercenter/UDocRegisterViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UStuRegisterViewController.h"

namespace paperlark {

using platform::ViewController;

namespace {

// Sets the text straight on the field instead of sending keystrokes, then moves the clock on half
// a second. A null field is skipped without a word.
void type(TourDriver& d, const std::shared_ptr<platform::TextField>& field, const std::string& text) {
    if (!field) return;
    field->setText(text);
    d.advance(0.5);
}

// The me page's 登录, as a reader logged out reaches it.
std::shared_ptr<ULoginViewController> openLogin(TourDriver& d) {
    return openAccountFromMe<ULoginViewController>(d, "登录");
}

// Submits the form and returns once something has come of it, without telling what: callers look
// at the visible screen themselves. A null login, already reported by openLogin, does nothing.
void logIn(TourDriver& d, const std::shared_ptr<ULoginViewController>& login, const std::string& account) {
    if (!login) return;
    type(d, login->fieldView("account"), account);
    type(d, login->fieldView("password"), TourDriver::kPassword);
    login->fieldView("password")->resignFirstResponder();
    d.tap(labelledView<platform::Button>(login, "提交"));
    // Either outcome ends the wait: another screen on top, or a second view in the window beside
    // the root's, as when a dialog lies over a log-in screen that stays. After 20 seconds without
    // either the step simply carries on.
    d.waitUntil([&] { return d.visibleScreen() != login || d.window()->subviews().size() > 1; }, 20);
    d.advance(1);
}

}  // namespace

void addUserCentreTour(ScreenTour& tour) {
    tour.add("login-prompt", [](TourDriver& d) {
        // A reader logged out who stars an article is asked to log in first.
        logOutOnMe(d);
        // No message is needed here, since openPlainHomeArticle has already told what was missing.
        if (!openPlainHomeArticle(d)) return;
        auto bar = labelledView<ToolBarView>(d.window(), "文章工具栏");
        if (!bar) return d.missing("the article's toolbar");
        d.tap(bar->favoritesView());
        d.advance(0.5);
        d.snap("uc-login-prompt", "登录提示：未登录时在文章页点收藏（写操作需要登录）");
        d.tapText("登录");
        d.advance(1);
        d.snap("uc-login", "登录");
        if (auto login = d.visibleAs<ULoginViewController>()) {
            // Emptied first because the screen may come up with an account on file filled in, and
            // this picture needs the field blank.
            login->fieldView("account")->setText("");
            d.tap(labelledView<platform::Button>(login, "提交"));
            d.advance(0.3);
            d.snap("uc-login-empty", "登录：未输入账号");
            d.advance(2);
            type(d, login->fieldView("account"), "13800000001");
            // Six characters, as many as kPassword has, so the length is not what sets it apart;
            // the underscore is.
            type(d, login->fieldView("password"), "abc_12");
            d.tap(labelledView<platform::Button>(login, "提交"));
            d.advance(0.5);
            d.snap("uc-login-password", "登录：密码不合规则");
            d.tapDialog();
        }
        d.backToTabs();
    });
    tour.add("activation-and-doctor", [](TourDriver& d) {
        auto login = openLogin(d);
        logIn(d, login, "13800000004");
        d.snap("uc-activate-refused", "手机号未激活：转到激活");
        d.tapDialog();
        auto activate = d.visibleAs<UActivateUserViewController>();
        if (!activate) return;
        d.tap(activate->codeButton());
        d.waitUntil([&] { return !TourDriver::smsCode("13800000004").empty(); }, 20);
        d.waitUntil([] { return platform::TransferThreads::running() == 0; });  // and its reply is in
        d.advance(5);
        type(d, activate->fieldView("code"), TourDriver::smsCode("13800000004"));
        activate->fieldView("code")->resignFirstResponder();
        d.snap("uc-activate", "激活：验证码倒计时");
        d.tap(labelledView<platform::Button>(activate, "提交"));
        d.waitUntil([&] { return d.visibleAs<USelectIdentityViewController>() != nullptr; }, 20);
        d.advance(2);
        d.snap("uc-identity", "选择身份");
        auto identity = d.visibleAs<USelectIdentityViewController>();
        if (!identity) return;
        d.tap(labelledView<platform::Button>(identity, "我是医生"));
        d.advance(1);
        auto form = d.visibleAs<UDocRegisterViewController>();
        if (!form) return;
        d.snap("uc-doctor", "医生身份");
        type(d, form->fieldView("name"), "张三");
        form->openPlacePanel();
        d.advance(1);
        d.snap("uc-hospital-provinces", "选择医院：省份");
        // Tapped twice because the province and its city share one name: the first tap picks the
        // province, the second the city in the list that follows, which brings up the hospitals.
        d.tapText("北京市");
        d.advance(0.5);
        d.tapText("北京市");
        d.advance(0.5);
        d.snap("uc-hospital-city", "选择医院：北京市的医院");
        d.tapText("北京协和医院");
        d.advance(1);
        // Opened again on the hospital chosen: its city's hospitals, the chosen one grey.
        form->openPlacePanel();
        d.advance(1);
        d.snap("uc-hospital-chosen", "选择医院：再次打开，北京市的医院，已选的北京协和医院为灰色");
        d.tapText("取消");
        d.advance(1);
        // One row down for the first field, with a picture of the open wheel; two rows down for
        // the second, which passes no picture name.
        d.chooseOnWheel(form->fieldView("first"), 1, "uc-doctor-specialty", "医生身份：科室");
        d.chooseOnWheel(form->fieldView("second"), 2);
        d.tap(labelledView<platform::Button>(form, "提交"));
        // The outcome: the flow closed and the page below it greeting the reader.
        if (!d.waitForState("the greeting on the page below the closed flow", [&] {
                // Both must hold: the flow may be gone before the greeting is drawn. waitForState
                // reports a timeout itself, so the step just returns.
                return !d.window()->rootViewController()->presentedViewController() &&
                       platform::ViewQuery::findTextContaining(UMyViewController::kWelcome);
            }))
            return;
        d.snap("uc-doctor-done", "完成：从我的页面登录的流程结束，回到标签页的首页，欢迎使用");
        // The greeting fades before the next step.
        d.waitForState("the greeting gone",
                       [] { return !platform::ViewQuery::findTextContaining(UMyViewController::kWelcome); });
    });
    tour.add("student", [](TourDriver& d) {
        auto login = openLogin(d);
        logIn(d, login, "13800000003");
        auto identity = d.visibleAs<USelectIdentityViewController>();
        if (!identity) return;
        d.tap(labelledView<platform::Button>(identity, "我是医学生"));
        d.advance(1);
        auto form = d.visibleAs<UStuRegisterViewController>();
        if (!form) return;
        // A single character, one short of the two the form asks for, so submitting brings up a
        // dialog instead of sending the reader on.
        type(d, form->fieldView("name"), "张");
        d.tap(labelledView<platform::Button>(form, "提交"));
        d.advance(0.5);
        d.snap("uc-student-name", "学生身份：姓名不足两个字");
        d.tapDialog();
        form->openPlacePanel();
        d.advance(1);
        if (auto panel = findView<HospitalSelectView>(d.window())) {
            labelledView<platform::TextField>(panel, "医院名称")->setText("协和");
            // Called by hand after setText so that the panel takes up the new text and lists the
            // matches for it.
            panel->textChanged();
            d.advance(0.5);
            d.snap("uc-school-search", "选择医学院：搜索");
            d.tapText("北京协和医学院");
            d.advance(1);
        }
        d.snap("uc-student", "学生身份");
        // The student form is left without a valid submission, so this flow is closed from outside
        // instead of finishing as the doctor's does.
        d.backToTabs();
    });
    tour.add("email-activation", [](TourDriver& d) {
        auto login = openLogin(d);
        logIn(d, login, "mail05@example.com");
        // Here the dialog is closed before the picture, which therefore shows the screen beneath
        // it.
        d.tapDialog();
        d.snap("uc-email-activate", "邮箱激活");
        d.backToTabs();
    });
    tour.add("sso", [](TourDriver& d) {
        // The account another application of the service left on the device: the me page's 登录 offers the
        // quick log-in with it.
        logOutOnMe(d);
        // Must be saved before 登录 is tapped, as it is what makes the me page open the quick log-in
        // in place of the ordinary log-in screen.
        SSORequest::saveAccount({{"username", "student02"},
                                 {"id", 20002},
                                 {"mobile", "13800000002"},
                                 {"authenticatemobile", 1},
                                 {"sessionKey", ""}});
        if (openAccountFromMe<SSOLoginViewController>(d, "登录")) d.snap("uc-sso", "快速登录");
        // Taken away again whether or not the screen opened; left on the device, it would lead
        // later steps that expect the ordinary log-in screen to this one.
        SSORequest::removeAccount();
        d.backToTabs();
    });
}

}  // namespace paperlark
