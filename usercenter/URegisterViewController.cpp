#include "usercenter/URegisterViewController.h"

#include "account/NewShare.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark {

using namespace platform;

void URegisterViewController::viewDidLoad() {
    setTitle("注册新用户");
    setFields({field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad).checkedBy(phoneNumberRule(true)),
               field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad).checkedBy(codeRule(true)),
               field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(passwordRule(true))});
    setMessageSeconds(kMessageSeconds);
    UMyViewController::viewDidLoad();
    // Number pads have no return key: the bar above the keyboard puts it away.
    useQDVTextFields();
    auto box = footer(200);
    const float width = box->bounds().width();
    countdown_ = addCodeButton(*box, "还剩%d秒", &URegisterViewController::SendMessage);
    countdown_->setNumberField(fieldView("mobile"));
    submitButton_ = addMainButton(*box, {15, 56, width - 30, 40}, "注册", &URegisterViewController::SubmitAction);
    submitButton_->setAccessibilityLabel("提交");
    addTextButton(*box, {15, 106, 120, 30}, "发短信注册", &URegisterViewController::GoSMSRegister);
    addTextButton(*box, {width - 135, 106, 120, 30}, "服务条款", &URegisterViewController::SeeTheServiceMessgae);
}

void URegisterViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    if (auto mobile = fieldView("mobile"); mobile && mobile->isEnabled()) mobile->becomeFirstResponder();
}

void URegisterViewController::SendMessage() {
    if (!isOnline(kMessageSeconds)) return;
    askForCode(getSMSWordService_, *countdown_, kCountdown, "mobile",
               {{"m", "doSendRegVerificationV2"}, {"newType", "reg"}});
}

void URegisterViewController::OtherUserRequestSucceedwithMessage(const OptionalText&,
                                                                 const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSWordService_) return;
    // Leaving the screen does not stop the countdown: the screen lives until it ends.
    countdown_->start(self());
    NewShare::setUserName(value("mobile"));
}

void URegisterViewController::OtherUserRequestSucceedWithType(const OptionalText& type, const OptionalText& value,
                                                              const OptionalText& message,
                                                              const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSWordService_) return;
    if (type == "mobile") {
        NewShare::setUserName(this->value("mobile"));
        push(RegistrationScreens::telActivate(delegate(), value.value_or(""), isPresent()));
    } else if (type == "authenticatemobile") {
        // Registered and activated: back to where the user can log in (the wrapper's root stays).
        NewShare::setUserName(this->value("mobile"));
        if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1) nav->popViewController(true);
    }
    codeRefused(*countdown_, message);
}

void URegisterViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                              const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSWordService_) return;
    codeFailed(*countdown_, message, kMessageSeconds);
}

void URegisterViewController::SubmitAction() {
    if (!isOnline(kMessageSeconds)) return;
    endEditing();
    if (!checkFields()) return;
    const std::string mobile = value("mobile");
    const std::string code = value("code");
    const std::string password = value("password");
    showWaitView();
    submitButton_->setSelected(true);
    auto request = service(userService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData({{"m", "SubmitUserInfo"},
                              {"Mobile", mobile},
                              {"verification", code},
                              {"UserPassword", password},
                              {"AcceptNews", 1}});
}

void URegisterViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                         const std::shared_ptr<NUserDataService>& service) {
    if (service != userService_) return;
    requestEnded(*submitButton_);
    NewShare::setLogin();
    push(UserCentreScreens::selectIdentity(delegate(), false, isPresent()));
}

void URegisterViewController::UserRequestSucceedWithTypeMessage(const OptionalText&, const OptionalText&,
                                                                const OptionalText& message,
                                                                const std::shared_ptr<NUserDataService>& service) {
    if (service != userService_) return;
    showReason(message);
    requestEnded(*submitButton_);
}

void URegisterViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                         const std::shared_ptr<NUserDataService>& service) {
    if (service != userService_) return;
    requestEnded(*submitButton_);
    showFailure(message, kMessageSeconds);
}

void URegisterViewController::GoSMSRegister() {
    endEditing();
    if (!isOnline(kMessageSeconds)) return;
    if (!checkField("mobile", phoneNumberRule())) return;
    push(RegistrationScreens::smsCheck(delegate(), value("mobile"), isPresent()));
}

void URegisterViewController::SeeTheServiceMessgae() {
    endEditing();
    push(RegistrationScreens::staticPageScreen(RegistrationScreens::kPrivacyPage, "服务条款"));
}

void URegisterViewController::backAction() {
    if (!isNavPresent_) return UMyViewController::backAction();
    cancelRequests();
    auto nav = navigationController();
    Navigator::shared()->dismiss(nav ? std::static_pointer_cast<ViewController>(nav) : self<ViewController>(), true);
}

}  // namespace paperlark
