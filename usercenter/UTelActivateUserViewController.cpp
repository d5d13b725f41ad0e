#include "usercenter/UTelActivateUserViewController.h"

#include "account/NewShare.h"

namespace paperlark {

using namespace platform;

void UTelActivateUserViewController::viewDidLoad() {
    setTitle("激活");
    setFields(
        {field("mobile", "手机号", "", KeyboardType::NumberPad, false, telNum_).checkedBy(phoneNumberRule()),
         field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad).checkedBy(codeRule()),
         field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true).checkedBy(passwordRule())});
    UMyViewController::viewDidLoad();
    // Number pads have no return key: the bar above the keyboard puts it away.
    useQDVTextFields();
    setHeaderPicture("activate-tip.png", 90);
    fieldView("mobile")->setUserInteractionEnabled(false);
    auto box = footer(130);
    const float width = box->bounds().width();
    countdown_ = addCodeButton(*box, "剩余%d秒", &UTelActivateUserViewController::getSMSWordAction);
    countdown_->setNumberField(fieldView("mobile"));
    submitButton_ =
        addMainButton(*box, {15, 56, width - 30, 40}, "激活", &UTelActivateUserViewController::submitAction);
    submitButton_->setAccessibilityLabel("提交");
}

void UTelActivateUserViewController::getSMSWordAction() {
    if (!isOnline(kMessageSeconds)) return;
    askForCode(getSMSService_, *countdown_, kCountdown, "mobile", {{"m", "doSendRegVerification"}});
}

void UTelActivateUserViewController::OtherUserRequestSucceedwithMessage(
    const OptionalText&, const std::shared_ptr<NUserDataService>& service) {
    // Leaving the screen does not stop the countdown: the screen lives until it ends.
    if (service == getSMSService_) countdown_->start(self());
}

void UTelActivateUserViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                     const OptionalText& message,
                                                                     const std::shared_ptr<NUserDataService>& service) {
    if (service == getSMSService_) codeRefused(*countdown_, message);
}

void UTelActivateUserViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                                     const std::shared_ptr<NUserDataService>& service) {
    if (service == getSMSService_) codeFailed(*countdown_, message, kMessageSeconds);
}

void UTelActivateUserViewController::submitAction() {
    endEditing();
    if (!isOnline(kMessageSeconds)) return;
    // The password is checked before the code.
    if (!checkFields({"mobile", "password", "code"})) return;
    const std::string mobile = value("mobile");
    const std::string password = value("password");
    const std::string code = value("code");
    showWaitView();
    submitButton_->setEnabled(false);
    submitButton_->setSelected(true);
    auto request = service(activateService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData(
        {{"m", "ConfirmationVerificationV2"}, {"Mobile", mobile}, {"UserPassword", password}, {"verification", code}});
}

void UTelActivateUserViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    // The submit button stays disabled: the account is active now.
    NewShare::setLogin();
    NewShare::setUserName(value("mobile"));
    hideWaitView();
    routeByStatus(kMessageSeconds, false);
}

void UTelActivateUserViewController::UserRequestSucceedWithTypeMessage(
    const OptionalText&, const OptionalText&, const OptionalText& message,
    const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    requestEnded(*submitButton_);
    showReason(message);
}

void UTelActivateUserViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                                const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    requestEnded(*submitButton_);
    showFailure(message, kMessageSeconds);
}

}  // namespace paperlark
