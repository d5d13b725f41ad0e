/*
 * Activates an account for a phone number that is handed in through telNum_ and can't be edited
 * here. A code is requested through getSMSService_, and its replies drive countdown_; code and
 * password then go out through activateService_. Callbacks tell the two requests apart by
 * comparing the service with these members. A successful activation logs the user in and moves on
 * through routeByStatus(), while the other replies return the form to use through submitEnded().
 */
#include "usercenter/screens/UTelActivateUserViewController.h"

#include "core/views/ViewEnvironment.h"
#include "usercenter/core/NewShare.h"
#include "usercenter/screens/InputRules.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kOffline = "未连接网络!";
constexpr const char* kBadNumber = "请输入 11 位手机号";
}  // namespace

void UTelActivateUserViewController::viewDidLoad() {
    setTitle("激活");
    // The number is filled in from telNum_, so telNum_ must be set before the view loads.
    setFields({field("mobile", "手机号", "", KeyboardType::NumberPad, false, telNum_),
               field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad),
               field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)});
    UMyViewController::viewDidLoad();
    setHeaderPicture("activate-tip.png", 90);
    // Touches are turned off so the number stays the one passed in; value("mobile") can still read
    // it for both requests.
    fieldView("mobile")->setUserInteractionEnabled(false);
    auto box = footer(130);
    const float width = box->bounds().width();
    // Weak for the handlers below: the controller keeps both buttons, so a strong pointer captured
    // by them would keep the controller alive for good.
    std::weak_ptr<UTelActivateUserViewController> weak = self<UTelActivateUserViewController>();
    codeButton_ = mainButton({width - 125, 6, 110, 34}, CodeCountdown::kCodeTitle);
    if (auto background = ViewEnvironment::imageNamed("btn_bg_n_3.png")) {
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateNormal);
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateSelected);
    }
    codeButton_->setTitleFont(Font::systemFontOfSize(14));
    codeButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->getSMSWordAction();
        },
        TouchUpInside);
    submitButton_ = mainButton({15, 56, width - 30, 40}, "激活");
    submitButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->submitAction();
        },
        TouchUpInside);
    box->addSubview(codeButton_);
    box->addSubview(submitButton_);
    // Created after codeButton_ and the fields, since it is given both.
    countdown_ = CodeCountdown::create(codeButton_, "剩余%d秒");
    countdown_->setNumberField(fieldView("mobile"));
}

void UTelActivateUserViewController::getSMSWordAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    countdown_->setLastTime(kCountdown);
    const std::string mobile = value("mobile");
    // The user can't type this number, but it is still checked: a telNum_ that is no valid phone
    // number ends in the dialog before any request goes out.
    if (!InputRules::isPhoneNumber(mobile)) return showDialog(kBadNumber);
    // Off until a reply arrives, which then calls start() or free() on the countdown; the early
    // returns above never reach this line.
    codeButton_->setUserInteractionEnabled(false);
    service(getSMSService_)->otherRequestWithData({{"Mobile", mobile}, {"m", "doSendRegVerification"}});
}

void UTelActivateUserViewController::OtherUserRequestSucceedwithMessage(
    const OptionalText&, const std::shared_ptr<NUserDataService>& service) {
    // Only this reply starts the countdown; the two callbacks below free it instead.
    if (service == getSMSService_) countdown_->start();
}

// Type and value are ignored here: whatever the type, the user stays on this screen and sees the
// message if it isn't empty.
void UTelActivateUserViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                     const OptionalText& message,
                                                                     const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSService_) return;
    if (message && !message->empty()) showDialog(*message);
    countdown_->free();
}

void UTelActivateUserViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                                     const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSService_) return;
    showFailure(message, kMessageSeconds);
    countdown_->free();
}

// Each check ends in a dialog, for empty input as well as malformed input, and the first failure
// wins. Password comes before code, so if both are wrong only the password is reported.
void UTelActivateUserViewController::submitAction() {
    for (const char* key : {"mobile", "code", "password"}) fieldView(key)->resignFirstResponder();
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    const std::string mobile = value("mobile");
    const std::string password = value("password");
    const std::string code = value("code");
    if (!InputRules::isPhoneNumber(mobile)) return showDialog(kBadNumber);
    if (!InputRules::isPassword(password)) return showDialog("密码应为6-32位的字母或数字");
    if (!InputRules::isSMSCode(code)) return showDialog("请查收短信，输入6位数字验证码");
    showWaitView();
    // Disabled as well as selected, so a second tap can't send the activation twice while the
    // first is under way.
    submitButton_->setEnabled(false);
    submitButton_->setSelected(true);
    auto request = service(activateService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData(
        {{"m", "ConfirmationVerificationV2"}, {"Mobile", mobile}, {"UserPassword", password}, {"verification", code}});
}

// Reverses the three changes made in submitAction(): enabled, selected and the wait view. The
// callbacks for a refused or failed activation use it; the success callback hides only the wait
// view.
void UTelActivateUserViewController::submitEnded() {
    submitButton_->setEnabled(true);
    submitButton_->setSelected(false);
    hideWaitView();
}

void UTelActivateUserViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    // The submit button stays disabled: the account is active now.
    NewShare::setLogin();
    // The number is stored along with the login state before routeByStatus() chooses the next
    // screen, so both are in place for whatever opens.
    NewShare::setUserName(value("mobile"));
    hideWaitView();
    routeByStatus(kMessageSeconds, false);
}

// An answer with a message is not treated as activation: no login state is set, and the button is
// enabled again so the user can correct the input and resend.
void UTelActivateUserViewController::UserRequestSucceedWithTypeMessage(
    const OptionalText&, const OptionalText&, const OptionalText& message,
    const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    submitEnded();
    if (message && !message->empty()) showDialog(*message);
}

void UTelActivateUserViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                                const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    // The form is released before the failure is shown, so the wait view is gone by the time the
    // message appears.
    submitEnded();
    showFailure(message, kMessageSeconds);
}

}  // namespace paperlark
