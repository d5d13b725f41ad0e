/*
 * Builds a form of phone number and code, asks for the code, and submits both to activate the
 * account. The fields are set before the base class loads and looked up through fieldView after
 * it; keep that order when adding one. Asking and submitting use separate service members, and a
 * successful answer records the log-in before routing onward.
 */
#include "usercenter/UActivateUserViewController.h"

#include "core/data/Session.h"
#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void UActivateUserViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("激活");
    setFields({AccountFields::field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad, false, telNum_),
               AccountFields::field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad)
                   .checkedBy(AccountFields::codeRule())});
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this);
    views.setHeaderPicture("activate-tip.png", 90);
    // A number handed in is locked, so the code goes to the phone the flow began with; without one
    // the user types it.
    if (!telNum_.empty()) fieldView("mobile")->setUserInteractionEnabled(false);
    auto box = views.footer(130);
    const float width = box->bounds().width();
    // codeButton() dereferences countdown_, so it must not be called before this has run.
    countdown_ = views.addCodeButton(*box, "剩余%d秒", &UActivateUserViewController::getSMSWordAction);
    countdown_->setNumberField(fieldView("mobile"));
    countdown_->setCodeField(fieldView("code"));
    submitButton_ = views.addSendButton(*box, {15, 60, width - 30, 40}, "激活", kMessageSeconds);
}

void UActivateUserViewController::getSMSWordAction() {
    // Offline, the method ends here: no code is asked for and no countdown of 60 begins.
    if (!isOnline(kMessageSeconds)) return;
    // Leaving the screen does not stop the countdown: the screen lives until it ends.
    requests().askForCode(getSMSService_, *countdown_, kCountdown, "mobile", {{"m", "doSendRegVerification"}},
                          requests().codeAnswer(*countdown_, kMessageSeconds));
}

void UActivateUserViewController::submit(const Json& values) {
    requests().requestUser(activateService_,
                           {{"Mobile", values.value("mobile", "")},
                            {"verification", values.value("code", "")},
                            {"m", "ConfirmationVerificationV2"}},
                           requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                               // The log-in is recorded first, so the routing that follows already
                               // sees a logged-in session.
                               context()->session().recordLogIn();
                               routeByStatus(kMessageSeconds, false);
                           }));
}

}  // namespace paperlark
