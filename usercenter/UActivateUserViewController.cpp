#include "usercenter/UActivateUserViewController.h"

#include "core/data/Session.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace paperlark {

using namespace platform;

void UActivateUserViewController::viewDidLoad() {
    setTitle("激活");
    setFields({field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad, false, telNum_),
               field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad).checkedBy(codeRule())});
    UMyViewController::viewDidLoad();
    useQDVTextFields();
    setHeaderPicture("activate-tip.png", 90);
    if (!telNum_.empty()) fieldView("mobile")->setUserInteractionEnabled(false);
    auto box = footer(130);
    const float width = box->bounds().width();
    countdown_ = addCodeButton(*box, "剩余%d秒", &UActivateUserViewController::getSMSWordAction);
    countdown_->setNumberField(fieldView("mobile"));
    submitButton_ = addSendButton(*box, {15, 60, width - 30, 40}, "激活", kMessageSeconds);
}

void UActivateUserViewController::getSMSWordAction() {
    if (!isOnline(kMessageSeconds)) return;
    // Leaving the screen does not stop the countdown: the screen lives until it ends.
    askForCode(getSMSService_, *countdown_, kCountdown, "mobile", {{"m", "doSendRegVerification"}},
               codeAnswer(*countdown_, kMessageSeconds));
}

void UActivateUserViewController::submit(const Json& values) {
    auto request = service(activateService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData({{"Mobile", values.value("mobile", "")},
                              {"verification", values.value("code", "")},
                              {"m", "ConfirmationVerificationV2"}},
                             formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                                 session().recordLogIn();
                                 routeByStatus(kMessageSeconds, false);
                             }));
}

// E-mail activation.

void UEmailActivateUserViewController::viewDidLoad() {
    setTitle("激活");
    setFields({field("email", "邮箱", "", KeyboardType::EmailAddress, false, email_)});
    UMyViewController::viewDidLoad();
    useQDVTextFields();
    setHeaderPicture("activate-tip.png", 90);
    fieldView("email")->setUserInteractionEnabled(false);
    auto box = footer(170);
    const float width = box->bounds().width();
    auto hint = Label::create({15, 4, width - 30, 40});
    hint->setText("激活邮件已发送到您的邮箱，请点击邮件中的链接激活账号。");
    hint->setNumberOfLines(2);
    hint->setFont(Font::systemFontOfSize(13));
    hint->setBackgroundColor(Color::clear());
    box->addSubview(hint);
    sendEmailButton_ = addMainButton(*box, {15, 52, width - 30, 40}, "再次发送激活邮件",
                                     &UEmailActivateUserViewController::SendEmailAction);
    sendEmailButton_->setAccessibilityLabel("发送邮件");
    submitButton_ = addTextButton(*box, {15, 104, width - 30, 34}, "我已激活，立即登录", &FormScreen::sendAction);
    submitButton_->setAccessibilityLabel("提交");
    setSending({.button = submitButton_,
                .hold = ButtonHold::Select,
                .offlineText = kOffline,
                .offlineSeconds = kMessageSeconds});
}

void UEmailActivateUserViewController::SendEmailAction() {
    showWaitView();
    sendEmailButton_->setSelected(true);
    service(sendEmailService_)
        ->otherRequestWithData({{"m", "SendEmailAgainForGui"}, {"newType", "register"}, {"Email", value("email")}},
                               [this](const UserDataAnswer& answer) {
                                   hideWaitView();
                                   sendEmailButton_->setSelected(false);
                                   if (answer.failed()) return showFailure(answer.message, kMessageSeconds);
                                   session().setAccountName(value("email"));
                                   showReason(answer.message);
                                   if (answer.accepted()) sendEmailButton_->setTitle("重新发送", StateNormal);
                               });
}

void UEmailActivateUserViewController::submit(const Json& values) {
    auto request = service(activateService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData({{"m", "LoginV2"}, {"Account", values.value("email", "")}, {"UserPassword", password_}},
                             formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                                 showMessage(kWelcome, kMessageSeconds);
                                 session().recordLogIn();
                                 password_.clear();
                                 routeByStatus(kMessageSeconds, false);
                             }));
}

}  // namespace paperlark
