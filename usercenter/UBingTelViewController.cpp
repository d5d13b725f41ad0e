/*
 * Builds the form that ties a phone number to an account and runs its two requests, one asking for
 * an SMS code and one sending the number, code and password. The countdown made in viewDidLoad()
 * is tied to the number and code fields; the answer to a code request starts it, and leaving stops
 * it. The virtual forLogin(), accountPassword() and bound() let a subclass drop the password
 * field, hand the password over and choose where to go afterwards.
 */
#include "usercenter/UBingTelViewController.h"

#include "core/screens/Navigator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void UBingTelViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("绑定手机");
    // telNum_ is read here once, so setTelNum() has to be called before the view loads.
    std::vector<FormField> fields{
        AccountFields::field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad, false, telNum_)
            .checkedBy(AccountFields::phoneNumberRule())};
    // The default accountPassword() reads this field, so a subclass whose forLogin() is true needs
    // its own accountPassword().
    if (!forLogin())
        fields.push_back(AccountFields::field("password", "账号密码", "请输入登录密码", KeyboardType::Default, true)
                             .checkedBy(AccountFields::passwordRule()));
    fields.push_back(AccountFields::field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad)
                         .checkedBy(AccountFields::codeRule()));
    setFields(std::move(fields));
    UMyViewController::viewDidLoad();
    // Number pads have no return key: the bar above the keyboard puts it away.
    AccountFields::useQDVTextFields(*this);
    auto box = views.footer(130);
    const float width = box->bounds().width();
    countdown_ = views.addCodeButton(*box, "剩余%d秒", &UBingTelViewController::getSMSWordAction);
    countdown_->setNumberField(fieldView("mobile"));
    countdown_->setCodeField(fieldView("code"));
    countdown_->setDisablesButton(!forLogin());
    submitButton_ = views.addSendButton(*box, {15, 60, width - 30, 40}, "绑定", kMessageSeconds);
}

void UBingTelViewController::getSMSWordAction() {
    if (!isOnline(kMessageSeconds)) return;
    requests().askForCode(getSMSService_, *countdown_, kCountdown, "mobile", {{"m", "doSendRegVerification"}},
                          requests().codeAnswer(*countdown_, kMessageSeconds, [this](const UserDataAnswer& answer) {
                              if (!forLogin()) showReason(answer.message);
                              // The screen lives until the countdown ends (leaving by the back button stops it).
                              countdown_->start(self());
                          }));
}

void UBingTelViewController::submit(const Json& values) {
    requests()
        .service(BingService_)
        ->otherRequestWithData({{"m", "TieMobile2"},
                                {"Mobile", values.value("mobile", "")},
                                {"UserPassword", accountPassword()},
                                {"verification", values.value("code", "")}},
                               requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer& answer) {
                                   sendFinished();
                                   if (!forLogin()) showReason(answer.message);
                                   bound();
                               }));
}

void UBingTelViewController::bound() {
    // The qualified name bypasses virtual dispatch: a subclass that overrides backAction() still
    // gets this class's way out here.
    UBingTelViewController::backAction();
}

void UBingTelViewController::backAction() {
    // Requests go first, because a code answer arriving later would start the countdown again and
    // hold the screen. countdown_ is created in viewDidLoad(), so the view must have loaded by
    // now.
    cancelRequests();
    countdown_->stop();
    UMyViewController::backAction();
}

}  // namespace paperlark
