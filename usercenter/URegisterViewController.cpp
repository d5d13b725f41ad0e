/*
 * Registers a new user by mobile number, a code sent to it and a password. SendMessage asks for
 * the code and starts the countdown, or moves to another screen when the answer says the number is
 * already known. submit then sends the three values, records the login and goes on to the identity
 * choice. The account screens opened from here are given the delegate and isPresent(), so the flow
 * keeps both from step to step.
 */
#include "usercenter/URegisterViewController.h"

#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "usercenter/AccountFields.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void URegisterViewController::viewDidLoad() {
    // Needed only while the screen is being built; the buttons it adds call this controller's own
    // methods.
    UserCentreViews views(*this);
    setTitle("注册新用户");
    setFields({AccountFields::field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad)
                   .checkedBy(AccountFields::phoneNumberRule(true)),
               AccountFields::field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad)
                   .checkedBy(AccountFields::codeRule(true)),
               AccountFields::field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(AccountFields::passwordRule(true))});
    setMessageSeconds(kMessageSeconds);
    UMyViewController::viewDidLoad();
    // Number pads have no return key: the bar above the keyboard puts it away.
    AccountFields::useQDVTextFields(*this);
    auto box = views.footer(200);
    const float width = box->bounds().width();
    countdown_ = views.addCodeButton(*box, "还剩%d秒", &URegisterViewController::SendMessage);
    // The countdown is handed the number and code rows, which are fetched only after the base
    // viewDidLoad has run.
    countdown_->setNumberField(fieldView("mobile"));
    countdown_->setCodeField(fieldView("code"));
    submitButton_ = views.addSendButton(*box, {15, 56, width - 30, 40}, "注册", kMessageSeconds, ButtonHold::Select);
    views.addTextButton(*box, {15, 106, 120, 30}, "发短信注册", &URegisterViewController::GoSMSRegister);
    // Starting at width - 135 with a width of 120 leaves 15 at the right, matching the left
    // button. At width 320 the two cover 15 to 135 and 185 to 305.
    views.addTextButton(*box, {width - 135, 106, 120, 30}, "服务条款", &URegisterViewController::SeeTheServiceMessgae);
}

// Runs at each appearance, so the number row also takes the keyboard again after a return from a
// pushed screen, unless it is disabled.
void URegisterViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    if (auto mobile = fieldView("mobile"); mobile && mobile->isEnabled()) mobile->becomeFirstResponder();
}

// Does nothing more when offline. Otherwise the answer decides: failure, acceptance with a
// countdown, or a refusal whose type may lead to another screen.
void URegisterViewController::SendMessage() {
    if (!isOnline(kMessageSeconds)) return;
    requests().askForCode(
        getSMSWordService_, *countdown_, kCountdown, "mobile", {{"m", "doSendRegVerificationV2"}, {"newType", "reg"}},
        [this](const UserDataAnswer& answer) {
            if (answer.failed()) return requests().codeFailed(*countdown_, answer.message, kMessageSeconds);
            // Both types are refusals about the number itself, not about the request.
            const bool forNumber = answer.type == "mobile" || answer.type == "authenticatemobile";
            // Stored before any change of screen, and for these two refusals as well, so the
            // session already holds the number when the user lands elsewhere.
            if (answer.accepted() || forNumber) context()->session().setAccountName(value("mobile"));
            if (answer.accepted()) {
                // Leaving the screen does not stop the countdown: the screen lives until it ends.
                return countdown_->start(self());
            }
            // The number still has to be activated, so the activation screen opens with the
            // answer's value, or an empty text if there is none.
            if (answer.type == "mobile") {
                push(RegistrationScreens::telActivate(*context(), delegate(), answer.value.value_or(""), isPresent()));
            } else if (answer.type == "authenticatemobile") {
                // Registered and activated: back to where the user can log in (the wrapper's root stays).
                if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1)
                    nav->popViewController(true);
            }
            // Reached by every refusal, including the two that have just changed the screen, so
            // the countdown button is dealt with in each case.
            requests().codeRefused(*countdown_, answer.message);
        });
}

// The handler built by formAnswer records the login before the identity choice is pushed, so that
// screen opens with the user already logged in.
void URegisterViewController::submit(const Json& values) {
    requests().requestUser(userService_,
                           {{"m", "SubmitUserInfo"},
                            {"Mobile", values.value("mobile", "")},
                            {"verification", values.value("code", "")},
                            {"UserPassword", values.value("password", "")},
                            {"AcceptNews", 1}},
                           requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                               sendFinished();
                               context()->session().recordLogIn();
                               // Kept in a variable because the greeting must be shown on this new
                               // screen and not on the one being left.
                               auto choice =
                                   UserCentreScreens::selectIdentity(*context(), delegate(), false, isPresent());
                               push(choice);
                               // The greeting is read on the identity choice the reader lands on.
                               sayOn(choice, kWelcome, kMessageSeconds);
                           }));
}

// This way needs only the number, so that one row is checked and the code and password may be
// empty.
void URegisterViewController::GoSMSRegister() {
    endEditing();
    if (!isOnline(kMessageSeconds)) return;
    if (!checkField("mobile", AccountFields::phoneNumberRule())) return;
    push(RegistrationScreens::smsCheck(*context(), delegate(), value("mobile"), isPresent()));
}

// A page to read, not a step of registering, so it gets neither the delegate nor isPresent().
void URegisterViewController::SeeTheServiceMessgae() {
    endEditing();
    push(RegistrationScreens::staticPageScreen(*context(), RegistrationScreens::kPrivacyPage, "服务条款"));
}

// When isNavPresent_ is set, the navigation controller is dismissed with everything in it, or this
// screen alone if there is none. Requests are cancelled first. Otherwise the base class handles
// back.
void URegisterViewController::backAction() {
    if (!isNavPresent_) return UMyViewController::backAction();
    cancelRequests();
    auto nav = navigationController();
    navigator()->dismiss(nav ? std::static_pointer_cast<ViewController>(nav) : self<ViewController>(), true);
}

}  // namespace paperlark
