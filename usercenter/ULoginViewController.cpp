/*
 * Logs the user in and chooses the next screen from the reply. submit keeps the account and
 * password in members because answered needs them once the reply arrives. answered then takes one
 * of three ways: a failed request stays on the form, a refusal may open an activation screen, and
 * an accepted log-in is recorded and goes on to phone binding or to routeByStatus.
 */
#include "usercenter/ULoginViewController.h"

#include <utility>

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "usercenter/AccountFields.h"
#include "usercenter/InputRules.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kNoNetwork = "亲，请连接网络！";
}

void ULoginViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("登录");
    setFields(
        {AccountFields::field("account", "账号", "手机号/邮箱", KeyboardType::EmailAddress)
             .checkedBy(FormField::filled("请输入您的手机号或邮箱")),
         AccountFields::field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
             .checkedBy(FormField::filled("请输入密码", InputRules::isPassword, "密码应为6-32位的字母/数字/下划线"))});
    setMessageSeconds(kMessageSeconds);
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this);
    views.setHeaderPicture("bg_user_pic.png", 100);
    auto box = views.footer(170);
    const float width = box->bounds().width();
    views.addLabel(*box, {15, 4, width - 30, 20}, "可使用Morvenleaf账号登录", 12, 1, colorWithHexString("#94A094"));
    submitButton_ = views.addSendButton(*box, {15, 30, width - 30, 40}, "登录", kMessageSeconds, ButtonHold::Freeze,
                                        EditingEnds::AfterCheck, kNoNetwork);
    forgetButton_ = views.addTextButton(*box, {15, 80, 90, 30}, "忘记密码？", &ULoginViewController::forgetAction);
    registerButton_ =
        views.addTextButton(*box, {width - 105, 80, 90, 30}, "免费注册", &ULoginViewController::GotoRegister);
}

// A stored user name replaces whatever the account field holds each time the screen appears;
// without one, the typed text stays.
void ULoginViewController::viewWillAppear(bool animated) {
    UMyViewController::viewWillAppear(animated);
    if (auto name = context()->session().getUserName(); name && !name->empty()) fieldView("account")->setText(*name);
}

void ULoginViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    // Runs after viewWillAppear, so a filled-in name already counts. An empty account or a single
    // character puts the cursor there; from two characters on it goes to the password.
    if (InputRules::characterCount(value("account")) < 2)
        fieldView("account")->becomeFirstResponder();
    else
        fieldView("password")->becomeFirstResponder();
}

void ULoginViewController::submit(const Json& values) {
    account_ = values.value("account", "");
    password_ = values.value("password", "");
    requests().requestUser(iUserService_, {{"m", "LoginV2"}, {"Account", account_}, {"UserPassword", password_}},
                           [this](const UserDataAnswer& answer) { answered(answer); });
}

void ULoginViewController::answered(const UserDataAnswer& answer) {
    // The password goes on to the next screen at most, and is not kept.
    const std::string password = std::exchange(password_, {});
    // By now password_ is already empty, so another attempt takes the password from the form again
    // through submit.
    if (answer.failed()) {
        sendFinished();
        return showFailure(answer.message, kMessageSeconds);
    }
    auto& current = context()->session();
    // Set before the refusal is looked at, so the account name is also stored when the account
    // still has to be activated.
    current.setAccountName(account_);
    const OptionalText& type = answer.type;
    const std::string value = answer.value.value_or("");
    // The type picks the activation screen, and value is handed to it. Only the e-mail one also
    // receives the password. The reason is shown after the push; a refusal of another type shows
    // just the reason, if there is one.
    if (answer.refused()) {
        sendFinished();
        if (type == "mobile") push(UserCentreScreens::activate(*context(), delegate(), value, isPresent()));
        if (type == "email")
            push(UserCentreScreens::emailActivate(*context(), delegate(), value, password, isPresent()));
        return showReason(answer.message);
    }
    // The log-in button stays inactive on every accepted log-in, the phone binding's path included.
    hideWaitView();
    current.recordLogIn();
    // The log-in is recorded before either way on, so it stands even if the phone is not bound
    // afterwards. Of the two binding types, BingMobile passes isNeedBack as true and iBingMobile
    // as false.
    if (type != "BingMobile" && type != "iBingMobile") return routeByStatus(kMessageSeconds, isNeedBack());
    push(ScreenTable::of(*context())
             .make(ScreenKind::kBindPhone, {{"password", password},
                                            {"telNum", value},
                                            {"isNeedBack", type == "BingMobile"},
                                            {"isPresent", isPresent()}}));
}

void ULoginViewController::GotoRegister() {
    // Checked before the push, so an offline user stays here with the message.
    if (!context()->device().isConnect()) return showMessage(kNoNetwork);
    push(RegistrationScreens::registration(*context(), delegate(), isPresent(), false));
}

// The typed account decides the flag handed on: true for a text that looks like an e-mail address,
// false for a phone number or an empty field.
void ULoginViewController::forgetAction() {
    endEditing();
    const std::string account = value("account");
    push(RegistrationScreens::forgetPassword(*context(), delegate(),
                                             !account.empty() && InputRules::looksLikeEmail(account), isPresent()));
}

void ULoginViewController::backAction() {
    // Cancelled before the flow closes, so that a late reply does not push a screen from one that
    // is going away.
    cancelRequests();
    closeFlow(true);
}

}  // namespace paperlark
