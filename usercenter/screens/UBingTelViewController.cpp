/*
 * Binds a phone number by SMS code, with a subclass for the log-in flow that can offer a skip
 * button. getSMSWordAction() locks the code button, the accepted request starts a one-second
 * timer, and timerFired() counts lastTime_ down before it frees the button and the number field.
 * submitAction() then sends the number, password and code, and success leaves the screen through
 * bound(). The OtherUserRequest handlers serve both requests and tell them apart by service.
 */
#include "usercenter/screens/UBingTelViewController.h"

#include "core/screens/Navigator.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "usercenter/core/NewShare.h"
#include "usercenter/screens/InputRules.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kOffline = "未连接网络!";
}  // namespace

void UBingTelViewController::viewDidLoad() {
    setTitle("绑定手机");
    std::vector<FormField> fields{
        field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad, false, telNum_)};
    // The row order is number, password, code. With forLogin() the password row is missing, so
    // submitAction() skips the check that would read it.
    if (!forLogin()) fields.push_back(field("password", "账号密码", "请输入登录密码", KeyboardType::Default, true));
    fields.push_back(field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad));
    setFields(std::move(fields));
    UMyViewController::viewDidLoad();
    auto box = footer(130);
    const float width = box->bounds().width();
    std::weak_ptr<UBingTelViewController> weak = self<UBingTelViewController>();
    codeButton_ = mainButton({width - 125, 6, 110, 34}, kCodeTitle);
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
    submitButton_ = mainButton({15, 60, width - 30, 40}, "绑定");
    submitButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->submitAction();
        },
        TouchUpInside);
    box->addSubview(codeButton_);
    box->addSubview(submitButton_);
}

void UBingTelViewController::getSMSWordAction() {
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
    codeButton_->setUserInteractionEnabled(false);
    // Outside the log-in flow the button is disabled as well as closed to touches, which is why
    // codeButtonFree() restores both flags.
    if (!forLogin()) codeButton_->setEnabled(false);
    service(getSMSService_)->otherRequestWithData({{"Mobile", mobile}, {"m", "doSendRegVerification"}});
}

void UBingTelViewController::codeButtonFree() {
    codeButton_->setEnabled(true);
    codeButton_->setUserInteractionEnabled(true);
}

void UBingTelViewController::timerFired() {
    --lastTime_;
    auto mobile = fieldView("mobile");
    // A count of 1 is still shown; the next tick makes it 0 and frees the button and the field.
    if (lastTime_ >= 1) {
        codeButton_->setTitle("剩余" + std::to_string(lastTime_) + "秒", StateNormal);
        codeButton_->setTitleColor(Color::gray(), StateNormal);
        codeButton_->setUserInteractionEnabled(false);
        if (mobile) mobile->setEnabled(false);
        return;
    }
    codeButtonFree();
    if (mobile) mobile->setEnabled(true);
    codeButton_->setTitle(kCodeTitle, StateNormal);
    codeButton_->setTitleColor(Color::white(), StateNormal);
    if (auto timer = timer_.lock()) timer->invalidate();
}

void UBingTelViewController::submitAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    // Walks the current fields rather than fixed keys because the password row may be absent.
    for (const auto& definition : fields())
        if (auto view = fieldView(definition.key)) view->resignFirstResponder();
    if (!InputRules::isPhoneNumber(value("mobile"))) {
        showDialog("请输入 11 位手机号");
        return;
    }
    if (!forLogin() && !InputRules::isPassword(value("password"))) {
        showDialog("密码应为6-32位的字母或数字");
        return;
    }
    const std::string code = value("code");
    if (!InputRules::isSMSCode(code)) {
        showDialog("请查收短信，输入6位数字验证码");
        return;
    }
    showWaitView();
    submitButton_->setEnabled(false);
    submitButton_->setSelected(true);
    // The password comes from accountPassword() and not straight from a field, since the form has
    // no password row when forLogin() is true.
    service(BingService_)
        ->otherRequestWithData({{"m", "TieMobile2"},
                                {"Mobile", value("mobile")},
                                {"UserPassword", accountPassword()},
                                {"verification", code}});
}

void UBingTelViewController::submitEnded() {
    hideWaitView();
    submitButton_->setSelected(false);
    submitButton_->setEnabled(true);
}

// The qualified call bypasses virtual dispatch, so this runs the backAction() of
// UBingTelViewController, which stops the timer, even on an object whose class overrides it.
void UBingTelViewController::bound() {
    UBingTelViewController::backAction();
}

void UBingTelViewController::OtherUserRequestSucceedwithMessage(const OptionalText& message,
                                                                const std::shared_ptr<NUserDataService>& service) {
    if (service == getSMSService_) {
        if (!forLogin() && message && !message->empty()) showDialog(*message);
        // A timer still running is stopped before the new one takes its place. Two timers would
        // both lower lastTime_, so the count would fall by 2 each second, and timer_ could reach
        // only the newer one.
        if (auto running = timer_.lock()) running->invalidate();
        // The loop keeps the timer, and the timer this screen, until the countdown ends.
        auto me = self<UBingTelViewController>();
        timer_ = Timer::scheduledTimer(1.0, true, [me] { me->timerFired(); });
        return;
    }
    if (service != BingService_) return;
    submitEnded();
    if (!forLogin() && message && !message->empty()) showDialog(*message);
    bound();
}

// This answer starts no countdown and does not close the screen: it shows the text and releases
// the button of the request it belongs to, ready for another try.
void UBingTelViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                             const OptionalText& message,
                                                             const std::shared_ptr<NUserDataService>& service) {
    if (message && !message->empty() && (service == getSMSService_ || service == BingService_)) showDialog(*message);
    if (service == getSMSService_)
        codeButtonFree();
    else if (service == BingService_)
        submitEnded();
}

void UBingTelViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                             const std::shared_ptr<NUserDataService>& service) {
    if (service == getSMSService_) {
        showFailure(message, kMessageSeconds);
        codeButtonFree();
    } else if (service == BingService_) {
        submitEnded();
        showFailure(message, kMessageSeconds);
    }
}

void UBingTelViewController::backAction() {
    cancelRequests();
    // The running timer holds a shared pointer to this screen. Without this stop it would keep the
    // closed screen alive and ticking until the count ran out.
    if (auto timer = timer_.lock()) timer->invalidate();
    UMyViewController::backAction();
}

// The log-in variant.

void UBingTelForAcViewController::viewDidLoad() {
    UBingTelViewController::viewDidLoad();
    // Needs the field views, so the base has to load first. The known number is locked by the
    // interaction flag, which the countdown's setEnabled(true) leaves alone.
    if (!telNum().empty()) fieldView("mobile")->setUserInteractionEnabled(false);
    std::weak_ptr<UBingTelForAcViewController> weak = self<UBingTelForAcViewController>();
    if (auto box = table()->tableFooterView()) {
        // The right margin is 95 - 80 = 15. From 104 with a height of 26 the button ends at 130,
        // exactly the footer height the base asked for.
        skipButton_ = textButton({box->bounds().width() - 95, 104, 80, 26}, "跳过");
        skipButton_->addHandler(
            weak,
            [weak](Control&) {
                if (auto me = weak.lock()) me->backAction();
            },
            TouchUpInside);
        skipButton_->setHidden(!isNeedBack());
        box->addSubview(skipButton_);
    }
    if (!isNeedBack()) {
        // No way back: only a binding leads on.
        navigationItem()->setLeftBarButtonItems({});
        // Both calls are needed: the one above removes the bar's own left items, this one the
        // standard back button.
        navigationItem()->setHidesBackButton(true);
    }
}

// Also run by the skip button. The stored password is emptied before closeFlow() ends the flow.
void UBingTelForAcViewController::backAction() {
    cancelRequests();
    password_.clear();
    closeFlow(false);
}

}  // namespace paperlark
