/*
 * Drives two account activation screens: one confirms a phone number with an SMS code, the other
 * waits for the user to open a mailed link and then logs in with the stored password. A button
 * handler sends a request, and the answer comes back through a handler that compares the service
 * with the member it was sent from. Requests sent with otherRequestWithData are answered in the
 * OtherUserRequest handlers, those sent with RequestWithData in the UserRequest ones. A confirmed
 * activation records the log-in and moves on through routeByStatus.
 */
#include "usercenter/screens/UActivateUserViewController.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "usercenter/core/NewShare.h"
#include "usercenter/screens/InputRules.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kOffline = "未连接网络!";
constexpr const char* kCodeTitle = "获取验证码";
}  // namespace

// Sets the fields before the base viewDidLoad and looks up field views after it. The handlers
// capture a weak pointer because the screen holds its buttons: a shared pointer inside a handler
// would form a cycle and keep the screen from being freed.
void UActivateUserViewController::viewDidLoad() {
    setTitle("激活");
    setFields({field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad, false, telNum_),
               field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad)});
    UMyViewController::viewDidLoad();
    useQDVTextFields();
    setHeaderPicture("activate-tip.png", 90);
    // A number already known is locked through the interaction flag, not the enabled flag.
    // timerFired() switches the enabled flag on again when the countdown ends, so this lock
    // outlasts it.
    if (!telNum_.empty()) fieldView("mobile")->setUserInteractionEnabled(false);
    auto box = footer(130);
    const float width = box->bounds().width();
    std::weak_ptr<UActivateUserViewController> weak = self<UActivateUserViewController>();
    // Leaves a margin of 15 at the right: in a box 320 wide the button starts at 195 and ends at
    // 305, the same right edge as the 290 wide submit button below.
    codeButton_ = mainButton({width - 125, 6, 110, 34}, kCodeTitle);
    if (auto background = ViewEnvironment::imageNamed("btn_bg_n_3.png")) {
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateNormal);
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateSelected);
    }
    codeButton_->setTitleFont(Font::systemFontOfSize(14));
    codeButton_->addHandler(weak, [weak](Control&) { if (auto me = weak.lock()) me->getSMSWordAction(); }, TouchUpInside);
    submitButton_ = mainButton({15, 60, width - 30, 40}, "激活");
    submitButton_->addHandler(weak, [weak](Control&) { if (auto me = weak.lock()) me->SubmitAction(); }, TouchUpInside);
    box->addSubview(codeButton_);
    box->addSubview(submitButton_);
}

// Sends the code request but does not start the countdown; the timer begins when the request has
// been accepted. A rejected number returns with the count reset and no timer started.
void UActivateUserViewController::getSMSWordAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    lastTime_ = kCountdown;
    const std::string mobile = value("mobile");
    if (!InputRules::isPhoneNumber(mobile)) {
        showDialog("请输入 11 位手机号");
        return;
    }
    // Locked before sending so that a second tap cannot ask for another SMS while the answer is
    // pending. On plain success it stays locked through the countdown; the other two answers
    // release it through codeButtonFree().
    codeButton_->setUserInteractionEnabled(false);
    service(getSMSService_)->otherRequestWithData({{"Mobile", mobile}, {"m", "doSendRegVerification"}});
}

void UActivateUserViewController::codeButtonFree() {
    codeButton_->setEnabled(true);
    codeButton_->setUserInteractionEnabled(true);
}

// Begins the countdown for an accepted code request. The first tick comes a second after this
// call, and timerFired() subtracts before it shows the count, so a count of 60 would first appear
// as 59.
void UActivateUserViewController::OtherUserRequestSucceedwithMessage(const OptionalText&,
                                                                     const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSService_) return;
    // The loop keeps the timer, and the timer this screen, until the countdown ends.
    auto me = self<UActivateUserViewController>();
    timer_ = Timer::scheduledTimer(1.0, true, [me] { me->timerFired(); });
}

// This answer starts no countdown: its message is shown if there is one and the button is freed at
// once, so the user can ask again.
void UActivateUserViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                  const OptionalText& message,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSService_) return;
    if (message && !message->empty()) showDialog(*message);
    codeButtonFree();
}

void UActivateUserViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSService_) return;
    showFailure(message, kMessageSeconds);
    codeButtonFree();
}

// Runs once a second. The count is lowered first, so 2 becomes 1 and is still shown, while 1
// becomes 0 and falls through to the release of button and field.
void UActivateUserViewController::timerFired() {
    --lastTime_;
    auto mobile = fieldView("mobile");
    if (lastTime_ >= 1) {
        codeButton_->setTitle("剩余" + std::to_string(lastTime_) + "秒", StateNormal);
        codeButton_->setTitleColor(Color::gray(), StateNormal);
        codeButton_->setUserInteractionEnabled(false);
        // The number cannot be edited while the count runs. SubmitAction() reads the field again,
        // so in that time it sends the number the code was requested for.
        if (mobile) mobile->setEnabled(false);
        return;
    }
    codeButtonFree();
    if (mobile) mobile->setEnabled(true);
    codeButton_->setTitle(kCodeTitle, StateNormal);
    codeButton_->setTitleColor(Color::white(), StateNormal);
    // timer_ does not own the timer, so it is locked before use and may be empty. Without this
    // stop the repeating timer would keep firing and keep the screen alive.
    if (auto timer = timer_.lock()) timer->invalidate();
}

// Checks the connection and the code's format before anything is locked, so an early return leaves
// the button usable. submitEnded() undoes the lock when the activation is refused or fails.
void UActivateUserViewController::SubmitAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    fieldView("mobile")->resignFirstResponder();
    fieldView("code")->resignFirstResponder();
    const std::string code = value("code");
    if (!InputRules::isSMSCode(code)) {
        showDialog("请查收短信，输入6位数字验证码");
        return;
    }
    showWaitView();
    submitButton_->setEnabled(false);
    submitButton_->setSelected(true);
    auto request = service(activateService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData({{"Mobile", value("mobile")}, {"verification", code}, {"m", "ConfirmationVerificationV2"}});
}

void UActivateUserViewController::submitEnded() {
    submitButton_->setEnabled(true);
    submitButton_->setSelected(false);
    hideWaitView();
}

void UActivateUserViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                             const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    NewShare::setLogin();
    routeByStatus(kMessageSeconds, false);
}

// This answer does not log in: the button is released first, then the server's text is shown, so
// the user can correct the code and submit again.
void UActivateUserViewController::UserRequestSucceedWithTypeMessage(const OptionalText&, const OptionalText&,
                                                                    const OptionalText& message,
                                                                    const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    submitEnded();
    if (message && !message->empty()) showDialog(*message);
}

void UActivateUserViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                             const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    submitEnded();
    showFailure(message, kMessageSeconds);
}

// E-mail activation.

void UEmailActivateUserViewController::viewDidLoad() {
    setTitle("激活");
    setFields({field("email", "邮箱", "", KeyboardType::EmailAddress, false, email_)});
    UMyViewController::viewDidLoad();
    useQDVTextFields();
    setHeaderPicture("activate-tip.png", 90);
    // The address is shown but cannot be edited. SendEmailAction() and submitAction() read it back
    // from this field, so both use the address in email_.
    fieldView("email")->setUserInteractionEnabled(false);
    auto box = footer(170);
    const float width = box->bounds().width();
    auto hint = Label::create({15, 4, width - 30, 40});
    hint->setText("激活邮件已发送到您的邮箱，请点击邮件中的链接激活账号。");
    hint->setNumberOfLines(2);
    hint->setFont(Font::systemFontOfSize(13));
    hint->setBackgroundColor(Color::clear());
    box->addSubview(hint);
    std::weak_ptr<UEmailActivateUserViewController> weak = self<UEmailActivateUserViewController>();
    sendEmailButton_ = mainButton({15, 52, width - 30, 40}, "再次发送激活邮件");
    sendEmailButton_->addHandler(weak, [weak](Control&) { if (auto me = weak.lock()) me->SendEmailAction(); }, TouchUpInside);
    submitButton_ = textButton({15, 104, width - 30, 34}, "我已激活，立即登录");
    submitButton_->addHandler(weak, [weak](Control&) { if (auto me = weak.lock()) me->submitAction(); }, TouchUpInside);
    box->addSubview(sendEmailButton_);
    box->addSubview(submitButton_);
}

void UEmailActivateUserViewController::SendEmailAction() {
    showWaitView();
    sendEmailButton_->setSelected(true);
    service(sendEmailService_)->otherRequestWithData({{"m", "SendEmailAgainForGui"}, {"newType", "register"}, {"Email", value("email")}});
}

void UEmailActivateUserViewController::OtherUserRequestSucceedwithMessage(const OptionalText& message,
                                                                          const std::shared_ptr<NUserDataService>& service) {
    if (service != sendEmailService_) return;
    // The address becomes the stored user name, which the password recovery screen reads to fill
    // its e-mail field.
    NewShare::setUserName(value("email"));
    if (message && !message->empty()) showDialog(*message);
    hideWaitView();
    sendEmailButton_->setTitle("重新发送", StateNormal);
    sendEmailButton_->setSelected(false);
}

void UEmailActivateUserViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                       const OptionalText& message,
                                                                       const std::shared_ptr<NUserDataService>& service) {
    if (service != sendEmailService_) return;
    NewShare::setUserName(value("email"));
    if (message && !message->empty()) showDialog(*message);
    sendEmailButton_->setSelected(false);
    hideWaitView();
}

void UEmailActivateUserViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                                       const std::shared_ptr<NUserDataService>& service) {
    if (service != sendEmailService_) return;
    hideWaitView();
    sendEmailButton_->setSelected(false);
    showFailure(message, kMessageSeconds);
}

// Finds out whether the link was opened by trying to log in with the shown address and the stored
// password. The two handlers for a refused or failed log-in keep password_, so the user can open
// the mail and try again.
void UEmailActivateUserViewController::submitAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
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
    // Emptied here, after the log-in that needed it has succeeded.
    password_.clear();
    routeByStatus(kMessageSeconds, false);
}

void UEmailActivateUserViewController::UserRequestSucceedWithTypeMessage(const OptionalText&, const OptionalText&,
                                                                         const OptionalText& message,
                                                                         const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    submitEnded();
    if (message && !message->empty()) showDialog(*message);
}

void UEmailActivateUserViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service != activateService_) return;
    submitEnded();
    showFailure(message, kMessageSeconds);
}

}  // namespace paperlark
