/*
 * Activates an account by phone number in two requests that share one form. viewDidLoad builds the
 * fields, the code button and the submit button; getSMSWordAction then asks for a code, and submit
 * sends number, password and code together. An accepted answer updates the session before the user
 * is routed onward.
 */
#include "usercenter/UTelActivateUserViewController.h"

#include "core/data/Session.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void UTelActivateUserViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("激活");
    // telNum_ is copied into the field here, so setTelNum has to be called before the view loads;
    // a later call would not change the number shown.
    setFields({AccountFields::field("mobile", "手机号", "", KeyboardType::NumberPad, false, telNum_)
                   .checkedBy(AccountFields::phoneNumberRule()),
               AccountFields::field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad)
                   .checkedBy(AccountFields::codeRule()),
               AccountFields::field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(AccountFields::passwordRule())});
    UMyViewController::viewDidLoad();
    // Number pads have no return key: the bar above the keyboard puts it away.
    AccountFields::useQDVTextFields(*this);
    views.setHeaderPicture("activate-tip.png", 90);
    fieldView("mobile")->setUserInteractionEnabled(false);
    auto box = views.footer(130);
    const float width = box->bounds().width();
    countdown_ = views.addCodeButton(*box, "剩余%d秒", &UTelActivateUserViewController::getSMSWordAction);
    // The countdown is tied to both fields, which exist only once setFields and the base
    // viewDidLoad have run.
    countdown_->setNumberField(fieldView("mobile"));
    countdown_->setCodeField(fieldView("code"));
    // The button keeps 15 points free on each side: a box 320 wide gives a button 290 wide.
    submitButton_ = views.addSendButton(*box, {15, 56, width - 30, 40}, "激活", kMessageSeconds);
    // The password is checked before the code.
    setSending({.button = submitButton_,
                .offlineText = kOffline,
                .offlineSeconds = kMessageSeconds,
                .editing = EditingEnds::BeforeOnlineCheck,
                .checkOrder = {"mobile", "password", "code"}});
}

void UTelActivateUserViewController::getSMSWordAction() {
    // Offline, the method ends here, so no code is requested and the countdown is not started.
    if (!isOnline(kMessageSeconds)) return;
    // Leaving the screen does not stop the countdown: the screen lives until it ends.
    requests().askForCode(getSMSService_, *countdown_, kCountdown, "mobile", {{"m", "doSendRegVerification"}},
                          requests().codeAnswer(*countdown_, kMessageSeconds));
}

void UTelActivateUserViewController::submit(const Json& values) {
    // A key absent from values goes out as an empty string. The form's "code" travels under the
    // name "verification".
    requests().requestUser(activateService_,
                           {{"m", "ConfirmationVerificationV2"},
                            {"Mobile", values.value("mobile", "")},
                            {"UserPassword", values.value("password", "")},
                            {"verification", values.value("code", "")}},
                           requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                               // The submit button stays disabled: the account is active now.
                               auto& current = context()->session();
                               // The login and account name are recorded before routeByStatus, so
                               // whatever it opens finds the session already up to date.
                               current.recordLogIn();
                               current.setAccountName(value("mobile"));
                               hideWaitView();
                               routeByStatus(kMessageSeconds, false);
                           }));
}

}  // namespace paperlark
