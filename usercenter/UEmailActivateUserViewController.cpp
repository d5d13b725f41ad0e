/*
 * Shows the address of an account awaiting activation with two buttons, each leading to its own
 * request. One asks for the activation mail again; the other goes through the form's sendAction to
 * submit(), which logs in with that address and the password handed over earlier. setEmail() has
 * to come before the view loads, setPassword() before the log-in is sent.
 */
#include "usercenter/UEmailActivateUserViewController.h"

#include "core/data/Session.h"
#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void UEmailActivateUserViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("激活");
    setFields({AccountFields::field("email", "邮箱", "", KeyboardType::EmailAddress, false, email_)});
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this);
    views.setHeaderPicture("activate-tip.png", 90);
    // The address can be read but not edited, and both requests still take it from this field.
    fieldView("email")->setUserInteractionEnabled(false);
    auto box = views.footer(170);
    const float width = box->bounds().width();
    views.addLabel(*box, {15, 4, width - 30, 40}, "激活邮件已发送到您的邮箱，请点击邮件中的链接激活账号。", 13, 2);
    sendEmailButton_ = views.addMainButton(*box, {15, 52, width - 30, 40}, "再次发送激活邮件",
                                           &UEmailActivateUserViewController::SendEmailAction);
    sendEmailButton_->setAccessibilityLabel("发送邮件");
    submitButton_ = views.addTextButton(*box, {15, 104, width - 30, 34}, "我已激活，立即登录", &FormScreen::sendAction);
    submitButton_->setAccessibilityLabel("提交");
    // These settings serve the log-in; SendEmailAction() shows its wait view and marks its own
    // button by itself.
    setSending({.button = submitButton_,
                .hold = ButtonHold::Select,
                .offlineText = kOffline,
                .offlineSeconds = kMessageSeconds});
}

void UEmailActivateUserViewController::SendEmailAction() {
    showWaitView();
    sendEmailButton_->setSelected(true);
    requests()
        .service(sendEmailService_)
        ->otherRequestWithData({{"m", "SendEmailAgainForGui"}, {"newType", "register"}, {"Email", value("email")}},
                               [this](const UserDataAnswer& answer) {
                                   // Undone before the outcome is looked at, so the early return
                                   // on failure leaves no wait view or selected button behind.
                                   hideWaitView();
                                   sendEmailButton_->setSelected(false);
                                   // There are three outcomes: a failed answer shows its message
                                   // and stops; one that did not fail stores the address as the
                                   // account name and shows the reason; if it is accepted as well,
                                   // the button is renamed.
                                   if (answer.failed()) return showFailure(answer.message, kMessageSeconds);
                                   context()->session().setAccountName(value("email"));
                                   showReason(answer.message);
                                   if (answer.accepted()) sendEmailButton_->setTitle("重新发送", StateNormal);
                               });
}

void UEmailActivateUserViewController::submit(const Json& values) {
    requests().requestUser(activateService_,
                           {{"m", "LoginV2"}, {"Account", values.value("email", "")}, {"UserPassword", password_}},
                           requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                               showMessage(kWelcome, kMessageSeconds);
                               context()->session().recordLogIn();
                               // Cleared in this handler and not when the request is sent, so a
                               // log-in that does not get here can be tried again with the same
                               // password.
                               password_.clear();
                               routeByStatus(kMessageSeconds, false);
                           }));
}

}  // namespace paperlark
