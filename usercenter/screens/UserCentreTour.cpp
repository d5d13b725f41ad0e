/*
 * Registers scripted walks through the login, activation, identity and quick login screens, which
 * type, tap and take named pictures as a user would see them. The helpers above the registration
 * find the screen on show, open the login flow and fill in fields; the scripts then cast that
 * screen to the type they expect. Screens react only as time passes, so nearly every action is
 * followed by advance() or waitUntil() before the next one. The five scripts use different
 * accounts, so activating one doesn't disturb another.
 */
#include "usercenter/screens/UserCentreTour.h"

#include "core/screens/LoginFlows.h"
#include "core/screens/NTPopLoginWarn.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "usercenter/core/NewShare.h"
#include "usercenter/core/SSORequest.h"
#include "usercenter/core/SyncJsonRequest.h"
#include "usercenter/screens/HospitalSelectView.h"
#include "usercenter/screens/SSOLoginViewController.h"
#include "usercenter/screens/UActivateUserViewController.h"
#include "usercenter/screens/UIdentityForms.h"
#include "usercenter/screens/ULoginViewController.h"
#include "usercenter/screens/USelectIdentityViewController.h"

namespace paperlark {

using platform::ViewController;

namespace {

constexpr const char* kPassword = "abc123";  // the stand-in's sample accounts

// The screen a person sees now: through presented screens, the selected tab and navigation stacks.
std::shared_ptr<ViewController> visible(TourDriver& d) {
    auto screen = d.window() ? d.window()->rootViewController() : nullptr;
    for (int depth = 0; screen && depth < 16; ++depth) {
        if (auto presented = screen->presentedViewController()) screen = presented;
        else if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(screen); tabs && tabs->selectedViewController())
            screen = tabs->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(screen); nav && nav->topViewController())
            screen = nav->topViewController();
        else break;
    }
    return screen;
}

template <typename T>
std::shared_ptr<T> visibleAs(TourDriver& d) {
    // Null when another kind of screen is showing, so the cast also tests whether the flow got
    // where the script expects.
    return std::dynamic_pointer_cast<T>(visible(d));
}

// The first screen under the presented flows: the page the flows are presented from.
std::shared_ptr<ViewController> page(TourDriver& d) {
    auto screen = d.window() ? d.window()->rootViewController() : nullptr;
    for (int depth = 0; screen && depth < 16; ++depth) {
        if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(screen); tabs && tabs->selectedViewController())
            screen = tabs->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(screen); nav && nav->topViewController())
            screen = nav->topViewController();
        else break;
    }
    return screen;
}

// Dismissal is asked of the root, whichever screen is on top, and without animation. Time advances
// even if nothing was presented, so callers can use it unconditionally.
void closeFlows(TourDriver& d) {
    if (auto root = d.window() ? d.window()->rootViewController() : nullptr) {
        if (root->presentedViewController()) root->dismissViewController(false);
    }
    d.advance(1);
}

void tapDialog(TourDriver& d) {
    d.tapText("确定");
    d.advance(1);
}

// The stand-in shows what it "sent" at a path of its own; the tour reads the codes there.
std::string smsCode(const std::string& mobile) {
    const auto outcome = SyncJsonRequest::send(
        platform::Settings::shared().servicesHost() + "/standin/accounts?m=sms&mobile=" + mobile, "POST", 10);
    if (!outcome.reply) return {};
    const auto& list = (*outcome.reply)["obj"];
    if (!list.is_array() || list.empty()) return {};
    return list.back().value("code", "");
}

// Sets the text directly instead of pressing keys, then lets the screen react. A null field is
// skipped, so the result of fieldView() can be passed unchecked.
void type(TourDriver& d, const std::shared_ptr<platform::TextField>& field, const std::string& text) {
    if (!field) return;
    field->setText(text);
    d.advance(0.5);
}

// Returns null if login isn't the screen that shows after presenting; logIn() accepts that and
// does nothing.
std::shared_ptr<ULoginViewController> openLogin(TourDriver& d) {
    NewShare::getLogoutSessionKey();
    LoginFlows::present(page(d), LoginFlows::Flow::Login, {});
    d.advance(1);
    return visibleAs<ULoginViewController>(d);
}

void logIn(TourDriver& d, const std::shared_ptr<ULoginViewController>& login, const std::string& account) {
    if (!login) return;
    type(d, login->fieldView("account"), account);
    type(d, login->fieldView("password"), kPassword);
    login->fieldView("password")->resignFirstResponder();
    d.tap(login->submitButton());
    // A login can end in two ways: another screen appears, or a second view, such as a dialog, is
    // laid over the window while login stays. Waiting only for a new screen would miss a refusal.
    d.waitUntil([&] { return visible(d) != login || d.window()->subviews().size() > 1; }, 20);
    d.advance(1);
}

}  // namespace

void addUserCentreTour(ScreenTour& tour) {
    tour.add("login-prompt", [](TourDriver& d) {
        NTPopLoginWarn::initOnTheWindowWithDelegate(page(d))->showTheLoginWarn();
        d.advance(0.5);
        d.snap("uc-login-prompt", "登录提示（写操作需要登录）");
        d.tapText("登录");
        d.advance(1);
        d.snap("uc-login", "登录");
        if (auto login = visibleAs<ULoginViewController>(d)) {
            // Cleared first, because the field may already hold an account and the picture needs
            // it empty.
            login->fieldView("account")->setText("");
            d.tap(login->submitButton());
            // A short wait, so the message is still up for the picture; the longer one after it
            // gives the message time to go before typing starts.
            d.advance(0.3);
            d.snap("uc-login-empty", "登录：未输入账号");
            d.advance(2);
            type(d, login->fieldView("account"), "13800000001");
            // Six characters, so the length is within 6 to 32, but the underscore is neither
            // letter nor digit. This reaches the format dialog rather than the one for an empty
            // field.
            type(d, login->fieldView("password"), "abc_12");
            d.tap(login->submitButton());
            d.advance(0.5);
            d.snap("uc-login-password", "登录：密码不合规则");
            tapDialog(d);
        }
        closeFlows(d);
    });
    tour.add("activation-and-doctor", [](TourDriver& d) {
        auto login = openLogin(d);
        logIn(d, login, "13800000004");
        d.snap("uc-activate-refused", "手机号未激活：转到激活");
        tapDialog(d);
        auto activate = visibleAs<UActivateUserViewController>(d);
        if (!activate) return;
        d.tap(activate->codeButton());
        // Each round of the wait asks the server again, until the code for this number can be
        // read.
        d.waitUntil([&] { return !smsCode("13800000004").empty(); }, 20);
        // Lets the countdown run for a while, so the picture shows it under way rather than at its
        // first value.
        d.advance(5);
        type(d, activate->fieldView("code"), smsCode("13800000004"));
        activate->fieldView("code")->resignFirstResponder();
        d.snap("uc-activate", "激活：验证码倒计时");
        d.tap(activate->submitButton());
        d.waitUntil([&] { return visibleAs<USelectIdentityViewController>(d) != nullptr; }, 20);
        d.advance(2);
        d.snap("uc-identity", "选择身份");
        auto identity = visibleAs<USelectIdentityViewController>(d);
        if (!identity) return;
        d.tap(identity->docButton());
        d.advance(1);
        auto form = visibleAs<UDocRegisterViewController>(d);
        if (!form) return;
        d.snap("uc-doctor", "医生身份");
        type(d, form->fieldView("name"), "张三");
        form->openPlacePanel();
        d.advance(1);
        d.snap("uc-hospital-provinces", "选择医院：省份");
        d.tapText("北京市");
        d.advance(0.5);
        // The same text is tapped twice on purpose: Beijing is listed as a province and again as
        // the city within it, and the hospitals come after the second tap.
        d.tapText("北京市");
        d.advance(0.5);
        d.snap("uc-hospital-city", "选择医院：北京市的医院");
        d.tapText("北京协和医院");
        d.advance(1);
        form->fieldView("first")->becomeFirstResponder();
        d.advance(0.5);
        d.snap("uc-doctor-specialty", "医生身份：科室");
        // Takes the first choice of the fourth field (index 3) without opening its picker. The
        // list must not be empty, as front() has no result then.
        form->fieldView("second")->setText(form->fields()[3].choices().front());
        d.tap(form->submitButton());
        // The form closes the flow itself once it is accepted, so this script waits for the root
        // to present nothing and needs no closeFlows().
        d.waitUntil([&] { return d.window()->rootViewController()->presentedViewController() == nullptr; }, 20);
        // Kept short to catch the welcome message before it fades.
        d.advance(0.2);
        d.snap("uc-doctor-done", "完成：欢迎使用");
        d.advance(2);
    });
    tour.add("student", [](TourDriver& d) {
        auto login = openLogin(d);
        logIn(d, login, "13800000003");
        auto identity = visibleAs<USelectIdentityViewController>(d);
        if (!identity) return;
        d.tap(identity->stuButton());
        d.advance(1);
        auto form = visibleAs<UStuRegisterViewController>(d);
        if (!form) return;
        // One character, though three bytes in UTF-8, which is below the two characters a name
        // needs; the submit is meant to be refused.
        type(d, form->fieldView("name"), "张");
        d.tap(form->submitButton());
        d.advance(0.5);
        d.snap("uc-student-name", "学生身份：姓名不足两个字");
        tapDialog(d);
        form->openPlacePanel();
        d.advance(1);
        if (auto panel = form->HospitalView()) {
            panel->textField()->setText("协和");
            // Called by hand after setText() so that the search runs on the new text before the
            // picture is taken.
            panel->textChanged();
            d.advance(0.5);
            d.snap("uc-school-search", "选择医学院：搜索");
            d.tapText("北京协和医学院");
            d.advance(1);
        }
        d.snap("uc-student", "学生身份");
        // The only submit was refused, so the flow is still open and has to be closed here.
        closeFlows(d);
    });
    tour.add("email-activation", [](TourDriver& d) {
        auto login = openLogin(d);
        logIn(d, login, "mail05@example.com");
        // The dialog that follows the login has to go first, or it would cover the activation
        // screen in the picture.
        tapDialog(d);
        d.snap("uc-email-activate", "邮箱激活");
        closeFlows(d);
    });
    tour.add("sso", [](TourDriver& d) {
        NewShare::getLogoutSessionKey();
        // Saved before the flow is presented, so the quick login screen has an account to offer.
        SSORequest::saveAccount({{"username", "student02"}, {"id", 20002}, {"mobile", "13800000002"},
                                 {"authenticatemobile", 1}, {"sessionKey", ""}});
        LoginFlows::present(page(d), LoginFlows::Flow::SSOLogin, {});
        d.advance(1);
        d.snap("uc-sso", "快速登录");
        // Removed again so that the saved account doesn't carry over into whatever runs next.
        SSORequest::removeAccount();
        closeFlows(d);
    });
}

}  // namespace paperlark
