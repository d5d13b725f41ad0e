#include "tour/TourSteps.h"

#include <ctime>
#include <functional>

#include "account/SyncJsonRequest.h"
#include "app/AppDelegate.h"
#include "core/data/Session.h"
#include "platform/foundation/Settings.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "usercenter/UChangePasswordViewController.h"
#include "usercenter/UForgetPassWordViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USMSCheckViewController.h"
#include "usercenter/USMSRegisterViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UTelActivateUserViewController.h"

namespace paperlark {

namespace {

// A number no account has yet, different on every tour run against the same stand-in.
std::string freshNumber(int last) {
    // The last five digits of the time in seconds, so numbers repeat only after 100000 seconds, a
    // little over a day. Two calls with the same last can differ once the second turns, which is
    // why callers keep the result in a variable instead of calling again.
    const auto stamp = static_cast<long long>(std::time(nullptr)) % 100000;
    std::string digits = std::to_string(stamp);
    // Below 100000 the stamp has at most five digits, so the padding length cannot go negative;
    // 427 becomes 00427.
    digits = std::string(5 - digits.size(), '0') + digits;
    // Three, five and three digits give the 11 of a mobile number: stamp 00427 with last 1 gives
    // 13900427101. Adding 100 keeps the tail at three digits for last from 0 to 899, and a
    // different last keeps the steps' numbers apart within the same second.
    return "139" + digits + std::to_string(100 + last);
}

// Types text, then leaves the field, closing the keyboard.
void typeAndResign(TourDriver& d, const std::shared_ptr<platform::TextField>& field, const std::string& text) {
    // A missing field is skipped without a report, and the clock does not move; the step goes on
    // and shows the lack in its later waits or pictures.
    if (!field) return;
    field->setText(text);
    field->resignFirstResponder();
    d.advance(0.5);
}

// The me page's 注册, as a reader logged out reaches it.
std::shared_ptr<URegisterViewController> openRegister(TourDriver& d) {
    return openAccountFromMe<URegisterViewController>(d, "注册");
}

// Lets the replies come and the clock run (animations, countdowns, pauses) until condition holds.
bool settle(TourDriver& d, const std::function<bool()>& condition, int rounds = 100) {
    // Each round first gives the condition a short wait, then moves the clock by 0.2, so 100
    // rounds run about 20 seconds of it through advance. Both are needed: some conditions hang on
    // a reply, others on an animation or timer.
    for (int i = 0; i < rounds; ++i) {
        if (d.waitUntil(condition, 0.2)) return true;
        d.advance(0.2);
    }
    // The last advance may be what makes the condition true, so it is tested once more. Many
    // callers ignore the result and look the screen up again themselves.
    return condition();
}

// True once a code is there that differs from before. Callers read before ahead of the tap that
// asks for the code, or pass an empty string for a number just made up; an old code still held for
// the number is then not mistaken for the new one.
bool codeArrived(TourDriver& d, const std::string& mobile, const std::string& before) {
    return settle(d, [&] { return TourDriver::smsCode(mobile) != before && !TourDriver::smsCode(mobile).empty(); });
}

}  // namespace

// Steps are added in the order they are written. The lambdas capture nothing, so each one has only
// the driver and the shared app state to work with, and a guard that fails ends just its own step.
void addUserCentreTour2(ScreenTour& tour) {
    tour.add("register-phone", [](TourDriver& d) {
        auto screen = openRegister(d);
        if (!screen) return;
        d.snap("uc2-register", "注册新用户");
        // Seven digits, to bring up the dialog about a number short of 11; it must be closed
        // before the real number is typed.
        typeAndResign(d, screen->fieldView("mobile"), "1390000");
        d.tap(screen->codeButton());
        d.advance(0.5);
        d.snap("uc2-register-number", "注册：手机号不足 11 位");
        d.tapDialog();
        const std::string mobile = freshNumber(1);
        typeAndResign(d, screen->fieldView("mobile"), mobile);
        d.tap(screen->codeButton());
        if (!codeArrived(d, mobile, "")) return;
        // Lets the countdown run a few seconds, so that the picture shows it under way.
        d.advance(5);
        typeAndResign(d, screen->fieldView("code"), TourDriver::smsCode(mobile));
        d.snap("uc2-register-countdown", "注册：验证码倒计时");
        typeAndResign(d, screen->fieldView("password"), "abc_1");
        d.tap(labelledView<platform::Button>(screen, "提交"));
        d.advance(0.5);
        d.snap("uc2-register-password", "注册：密码不合规则");
        d.tapDialog();
        typeAndResign(d, screen->fieldView("password"), TourDriver::kPassword);
        d.tap(labelledView<platform::Button>(screen, "提交"));
        // The identity screen appearing is the sign that the registration went through.
        settle(d, [&] { return d.visibleAs<USelectIdentityViewController>() != nullptr; });
        d.advance(1);
        d.snap("uc2-register-done", "注册成功：选择身份（无返回）");
        d.backToTabs();
    });
    tour.add("register-terms", [](TourDriver& d) {
        if (!openRegister(d)) return;
        d.tapText("服务条款");
        // Wait for the registration screen to go before asking for the visible screen; asked too
        // soon, page would be the registration screen and the web view would be looked for in the
        // wrong place.
        settle(d, [&] { return d.visibleAs<URegisterViewController>() == nullptr; });
        // The page drawn, its waiting overlay gone.
        auto page = d.visibleScreen();
        // Not loading is also true before a load has begun, so the request must have a URL as
        // well.
        settle(d, [&] {
            auto web = labelledView<platform::WebView>(page, "网页");
            return web && !web->isLoading() && !web->request().url.empty();
        });
        d.advance(1);
        // The driver's own settle, not the helper above.
        d.settle();
        d.snap("uc2-terms", "服务条款");
        d.backToTabs();
    });
    tour.add("register-activate", [](TourDriver& d) {
        // A number registered but not activated, of this run alone.
        const std::string mobile = freshNumber(3);
        // The account has to exist before the code is asked for, since it is the known but
        // inactive number that turns registration into activation.
        SyncJsonRequest::send(
            platform::Settings::shared().servicesHost() + "/standin/accounts?m=addInactive&mobile=" + mobile, "POST",
            10);
        auto screen = openRegister(d);
        if (!screen) return;
        typeAndResign(d, screen->fieldView("mobile"), mobile);
        d.tap(screen->codeButton());
        settle(d, [&] { return d.visibleAs<UTelActivateUserViewController>() != nullptr; });
        d.advance(1);
        d.snap("uc2-activate-refused", "已注册未激活：转到激活");
        d.tapDialog();
        auto activate = d.visibleAs<UTelActivateUserViewController>();
        if (!activate) return;
        // Read before the tap below: read after it, the value could already be the new code and
        // the wait would never see a change.
        const std::string before = TourDriver::smsCode(mobile);
        d.tap(activate->codeButton());
        if (!codeArrived(d, mobile, before)) return;
        d.advance(3);
        typeAndResign(d, activate->fieldView("code"), TourDriver::smsCode(mobile));
        typeAndResign(d, activate->fieldView("password"), TourDriver::kPassword);
        d.snap("uc2-activate", "激活：新密码与验证码");
        d.tap(labelledView<platform::Button>(activate, "提交"));
        settle(d, [&] { return d.visibleAs<USelectIdentityViewController>() != nullptr; });
        d.advance(1);
        d.snap("uc2-activate-done", "激活成功：选择身份");
        d.backToTabs();
    });
    tour.add("register-sms-unseen", [](TourDriver& d) {
        auto screen = openRegister(d);
        if (!screen) return;
        const std::string mobile = freshNumber(4);
        typeAndResign(d, screen->fieldView("mobile"), mobile);
        d.tapText("发短信注册");
        d.advance(1);
        settle(d, [&] {
            auto check = d.visibleAs<USMSCheckViewController>();
            // The check screen can be visible before it is ready; the step goes on only when this
            // button is shown.
            return check && !labelledView<platform::Button>(check, "发送验证码")->isHidden();
        });
        // The lambda's check was local to it, and the wait above may have run out, so the screen
        // is fetched again and tested.
        auto check = d.visibleAs<USMSCheckViewController>();
        if (!check) {
            d.backToTabs();
            return d.missing("the SMS registration's instruction");
        }
        // Sent from another phone: the service never sees it from this number, and the checks run out.
        platform::Settings::shared().set("deviceMobile", freshNumber(5));
        d.tapText("发送短信");
        d.advance(1);
        d.tapText("发送");
        settle(d, [&] { return d.visibleAs<platform::MessageComposeViewController>() == nullptr; });
        d.advance(0.5);
        d.tapDialog("关闭");
        // The button to check again is what tells that the screen has given up checking.
        const auto checksOver = [&] {
            return buttonTitled(check->view(), USMSCheckViewController::kCheckAgain) != nullptr;
        };
        // Each turn lets the replies in and moves the clock by one check interval. The ten turns
        // beyond kMaxChecks are slack, and the bound keeps the loop from running forever if the
        // button never comes.
        for (int i = 0; i < USMSCheckViewController::kMaxChecks + 10 && !checksOver(); ++i) {
            d.waitForReplies();
            d.advance(USMSCheckViewController::kCheckSeconds);
        }
        d.waitForReplies();
        d.advance(0.5);
        if (!checksOver()) {
            d.backToTabs();
            return d.missing(USMSCheckViewController::kCheckAgain);
        }
        d.snap("uc2-sms-unseen", "短信注册：未收到短信（重新检查）");
        d.tapDialog();
        d.advance(0.5);
        d.snap("uc2-sms-check-again", "短信注册：重新检查");
        // The setting is shared, so the other phone's number would otherwise stay in place for
        // later steps.
        platform::Settings::shared().set("deviceMobile", "");
        d.backToTabs();
    });
    tour.add("register-sms", [](TourDriver& d) {
        auto screen = openRegister(d);
        if (!screen) return;
        const std::string mobile = freshNumber(2);
        typeAndResign(d, screen->fieldView("mobile"), mobile);
        d.tapText("发短信注册");
        d.advance(1);
        settle(d, [&] {
            auto check = d.visibleAs<USMSCheckViewController>();
            return check && !labelledView<platform::Button>(check, "发送验证码")->isHidden();
        });
        d.advance(1);
        d.snap("uc2-sms-check", "短信注册：发送注册短信");
        // The phone sends from the number typed above.
        platform::Settings::shared().set("deviceMobile", mobile);
        d.tapText("发送短信");
        d.advance(1);
        d.snap("uc2-sms-composer", "短信注册：短信编辑");
        d.tapText("发送");
        settle(d, [&] { return d.visibleAs<platform::MessageComposeViewController>() == nullptr; });
        d.advance(0.5);
        d.snap("uc2-sms-sent", "短信注册：短信已发送，等待确认");
        d.tapDialog("关闭");
        settle(d, [&] { return d.visibleAs<USMSRegisterViewController>() != nullptr; });
        d.advance(1);
        auto form = d.visibleAs<USMSRegisterViewController>();
        if (!form) return;
        typeAndResign(d, form->fieldView("password"), TourDriver::kPassword);
        // The box starts ticked: this tap clears it so that the submit is refused, and the second
        // tap below ticks it again.
        d.tap(labelledView<platform::Button>(form, "同意条款"));
        d.tap(labelledView<platform::Button>(form, "提交"));
        d.advance(0.5);
        d.snap("uc2-sms-terms", "短信注册：未同意服务条款");
        d.tapDialog();
        d.tap(labelledView<platform::Button>(form, "同意条款"));
        d.advance(0.5);
        d.snap("uc2-sms-form", "短信注册：设置密码");
        d.tap(labelledView<platform::Button>(form, "提交"));
        settle(d, [&] { return d.visibleAs<USelectIdentityViewController>() != nullptr; });
        d.advance(1);
        d.snap("uc2-sms-done", "短信注册成功：选择身份");
        d.backToTabs();
        platform::Settings::shared().set("deviceMobile", "");
        // Logged in as the new account: change its password from the me page's 设置.
        if (!openFromMe(d, "设置")) return;
        if (!d.tapText("修改密码")) return d.missing("修改密码 in the settings");
        d.advance(1);
        auto screen2 = d.visibleAs<UChangePasswordViewController>();
        if (!screen2) return;
        d.snap("uc2-password", "修改密码");
        // Old and new password are the same here, to picture that refusal.
        typeAndResign(d, screen2->fieldView("oldPassword"), TourDriver::kPassword);
        typeAndResign(d, screen2->fieldView("NewPassword"), TourDriver::kPassword);
        d.tap(labelledView<platform::Button>(screen2, "提交"));
        d.advance(0.5);
        d.snap("uc2-password-same", "修改密码：新、旧密码一致");
        d.tapDialog();
        typeAndResign(d, screen2->fieldView("oldPassword"), "wrong1");
        typeAndResign(d, screen2->fieldView("NewPassword"), "abc456");
        d.tap(labelledView<platform::Button>(screen2, "提交"));
        // The button being enabled is taken as the sign that the refused attempt is over.
        settle(d, [&] { return labelledView<platform::Button>(screen2, "提交")->isEnabled(); });
        d.advance(0.5);
        d.snap("uc2-password-refused", "修改密码：原始密码错误");
        d.tapDialog();
        // Only the old password is typed again; the submit uses the abc456 left in the new field.
        // From then on this account no longer has kPassword, which touches no other step because
        // the number is this step's own.
        typeAndResign(d, screen2->fieldView("oldPassword"), TourDriver::kPassword);
        d.tap(labelledView<platform::Button>(screen2, "提交"));
        settle(d, [&] { return d.visibleAs<UChangePasswordViewController>() == nullptr; });
        d.advance(1);
        // Back from the settings to the tab frame the next steps start on.
        d.backToTabs();
    });
    tour.add("forget-password", [](TourDriver& d) {
        auto login = openAccountFromMe<ULoginViewController>(d, "登录");
        if (!login) return;
        if (!d.tapText("忘记密码？")) return;
        d.advance(1);
        auto screen = d.visibleAs<UForgetPassWordViewController>();
        if (!screen) return;
        d.retypeText(screen->fieldView("telTextField"), "13800000002");
        screen->fieldView("telTextField")->resignFirstResponder();
        d.advance(0.5);
        d.snap("uc2-forget-phone", "找回密码：手机");
        // This number is fixed, unlike the fresh ones, so it may hold a code from earlier; that
        // one is the baseline.
        const std::string before = TourDriver::smsCode("13800000002");
        d.tap(screen->codeButton());
        if (!codeArrived(d, "13800000002", before)) return;
        d.advance(2);
        typeAndResign(d, screen->fieldView("SMSPassWordTextField"), TourDriver::smsCode("13800000002"));
        typeAndResign(d, screen->fieldView("passWord"), TourDriver::kPassword);
        d.snap("uc2-forget-phone-code", "找回密码：验证码与新密码");
        // Button 1 is the e-mail way and button 0 the phone way.
        d.tap(labelledView<MyTheSegmentControl>(screen, "找回方式")->buttons()[1]);
        d.advance(0.5);
        // The address typed up to its @: the list under the field offers the common endings.
        d.retypeText(screen->fieldView("emailTextField"), "student02");
        if (!d.waitForState("the e-mail endings offered",
                            [] { return platform::ViewQuery::findText("student02@qq.com") != nullptr; }))
            return;
        d.snap("uc2-forget-email", "找回密码：邮箱补全");
        // The account's address is none of them: the reader types it whole.
        d.retypeText(screen->fieldView("emailTextField"), "student02@example.com");
        screen->fieldView("emailTextField")->resignFirstResponder();
        d.advance(0.5);
        d.tap(labelledView<platform::Button>(screen, "发送邮件"));
        settle(d, [&] { return labelledView<platform::Button>(screen, "发送邮件")->isEnabled(); });
        d.advance(0.5);
        d.snap("uc2-forget-email-sent", "找回密码：重置邮件已发送");
        d.tapDialog();
        // Back to the phone form, where the code and password typed earlier are what the submit
        // below sends.
        d.tap(labelledView<MyTheSegmentControl>(screen, "找回方式")->buttons()[0]);
        d.advance(0.5);
        d.tap(labelledView<platform::Button>(screen, "提交"));
        // The outcome: logged in with the new password, the flow from the me page closed and the home page greeting.
        if (!d.waitForState("the greeting after the reset log-in", [&] {
                // All three must hold together: being logged in alone could be true while the
                // log-in flow still covers the home page.
                return session().isLoggedIn() && !d.window()->rootViewController()->presentedViewController() &&
                       platform::ViewQuery::findTextContaining(UMyViewController::kWelcome);
            }))
            return;
        d.snap("uc2-forget-done", "找回密码：重置并登录，从我的页面登录的流程结束，回到标签页的首页，欢迎使用");
        // The greeting fades before the next steps (the home page is pictured without it).
        d.waitForState("the greeting gone",
                       [] { return !platform::ViewQuery::findTextContaining(UMyViewController::kWelcome); });
        d.backToTabs();
    });
}

}  // namespace paperlark
