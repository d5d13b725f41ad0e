#include "usercenter/UActivateUserViewController.h"

#include "account/NewShare.h"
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
    submitButton_ = addMainButton(*box, {15, 60, width - 30, 40}, "激活", &UActivateUserViewController::SubmitAction);
    submitButton_->setAccessibilityLabel("提交");
}

void UActivateUserViewController::getSMSWordAction() {
    if (!isOnline(kMessageSeconds)) return;
    askForCode(getSMSService_, *countdown_, kCountdown, "mobile", {{"m", "doSendRegVerification"}});
}

void UActivateUserViewController::OtherUserRequestSucceedwithMessage(const OptionalText&,
                                                                     const std::shared_ptr<NUserDataService>& service) {
    // Leaving the screen does not stop the countdown: the screen lives until it ends.
    if (service == getSMSService_) countdown_->start(self());
}

void UActivateUserViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                  const OptionalText& message,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service == getSMSService_) codeRefused(*countdown_, message);
}

void UActivateUserViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service == getSMSService_) codeFailed(*countdown_, message, kMessageSeconds);
}

void UActivateUserViewController::SubmitAction() {
    if (!isOnline(kMessageSeconds)) return;
    endEditing();
    if (!checkFields()) return;
    showWaitView();
    submitButton_->setEnabled(false);
    submitButton_->setSelected(true);
    auto request = service(activateService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData(
        {{"Mobile", value("mobile")}, {"verification", value("code")}, {"m", "ConfirmationVerificationV2"}});
}

void UActivateUserViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                             const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    NewShare::setLogin();
    routeByStatus(kMessageSeconds, false);
}

void UActivateUserViewController::UserRequestSucceedWithTypeMessage(const OptionalText&, const OptionalText&,
                                                                    const OptionalText& message,
                                                                    const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    requestEnded(*submitButton_);
    showReason(message);
}

void UActivateUserViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                             const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    requestEnded(*submitButton_);
    showFailure(message, kMessageSeconds);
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
    submitButton_ = addTextButton(*box, {15, 104, width - 30, 34}, "我已激活，立即登录",
                                  &UEmailActivateUserViewController::submitAction);
    submitButton_->setAccessibilityLabel("提交");
}

void UEmailActivateUserViewController::SendEmailAction() {
    showWaitView();
    sendEmailButton_->setSelected(true);
    service(sendEmailService_)
        ->otherRequestWithData({{"m", "SendEmailAgainForGui"}, {"newType", "register"}, {"Email", value("email")}});
}

void UEmailActivateUserViewController::OtherUserRequestSucceedwithMessage(
    const OptionalText& message, const std::shared_ptr<NUserDataService>& service) {
    if (service != sendEmailService_) return;
    NewShare::setUserName(value("email"));
    showReason(message);
    hideWaitView();
    sendEmailButton_->setTitle("重新发送", StateNormal);
    sendEmailButton_->setSelected(false);
}

void UEmailActivateUserViewController::OtherUserRequestSucceedWithType(
    const OptionalText&, const OptionalText&, const OptionalText& message,
    const std::shared_ptr<NUserDataService>& service) {
    if (service != sendEmailService_) return;
    NewShare::setUserName(value("email"));
    showReason(message);
    sendEmailButton_->setSelected(false);
    hideWaitView();
}

void UEmailActivateUserViewController::OtherUserRequestFailWithMessage(
    const OptionalText& message, const std::shared_ptr<NUserDataService>& service) {
    if (service != sendEmailService_) return;
    hideWaitView();
    sendEmailButton_->setSelected(false);
    showFailure(message, kMessageSeconds);
}

void UEmailActivateUserViewController::submitAction() {
    if (!isOnline(kMessageSeconds)) return;
    showWaitView();
    submitButton_->setSelected(true);
    auto request = service(activateService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData({{"m", "LoginV2"}, {"Account", value("email")}, {"UserPassword", password_}});
}

void UEmailActivateUserViewController::submitEnded() {
    submitButton_->setUserInteractionEnabled(true);
    submitButton_->setSelected(false);
    hideWaitView();
}

void UEmailActivateUserViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    showMessage(kWelcome, kMessageSeconds);
    NewShare::setLogin();
    password_.clear();
    routeByStatus(kMessageSeconds, false);
}

void UEmailActivateUserViewController::UserRequestSucceedWithTypeMessage(
    const OptionalText&, const OptionalText&, const OptionalText& message,
    const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    submitEnded();
    showReason(message);
}

void UEmailActivateUserViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    submitEnded();
    showFailure(message, kMessageSeconds);
}

}  // namespace paperlark
