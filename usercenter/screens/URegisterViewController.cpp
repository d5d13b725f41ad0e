/*
 * Builds the registration form and carries a new account through two separate requests. The code
 * button sends the number through getSMSWordService_, whose replies arrive in the OtherUserRequest
 * callbacks and end in start() or free() on countdown_. The submit button sends number, code and
 * password through userService_, whose replies arrive in the UserRequest callbacks and end the
 * wait through submitEnded(). Every callback first compares the service it is given with the
 * member it serves and ignores the others. Replies can also lead to the activation, identity or
 * login screens.
 */
#include "usercenter/screens/URegisterViewController.h"

#include "core/screens/Navigator.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "usercenter/core/NewShare.h"
#include "usercenter/screens/InputRules.h"
#include "usercenter/screens/RegistrationScreens.h"
#include "usercenter/screens/UserCentreScreens.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kOffline = "未连接网络!";
// Shown both for an empty number and for one that InputRules::isPhoneNumber refuses; kBadCode and
// kBadPassword double up in the same way.
constexpr const char* kBadNumber = "请输入 11 位手机号";
constexpr const char* kBadCode = "请查收短信，输入6位数字验证码";
constexpr const char* kBadPassword = "密码应为6-32位的字母或数字";
}  // namespace

void URegisterViewController::viewDidLoad() {
    setTitle("注册新用户");
    // The keys given here ("mobile", "code", "password") are the ones value() and fieldView() look
    // up in the rest of the class, so a renamed key must change in each of those places too.
    setFields({field("mobile", "手机号", "请输入11位手机号", KeyboardType::NumberPad),
               field("code", "验证码", "6位数字验证码", KeyboardType::NumberPad),
               field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)});
    UMyViewController::viewDidLoad();
    auto box = footer(200);
    const float width = box->bounds().width();
    // The handlers hold a weak pointer because the controller keeps these buttons as members: a
    // strong one would make a cycle of controller, button and handler that is never released.
    // lock() then turns a tap into nothing once the controller is gone.
    std::weak_ptr<URegisterViewController> weak = self<URegisterViewController>();
    // Positions follow the footer's width, with a margin of 15 on both sides. At a width of 320
    // this button starts at 195 and ends at 305, the same right edge as the submit button below
    // (15 + 290).
    codeButton_ = mainButton({width - 125, 6, 110, 34}, CodeCountdown::kCodeTitle);
    if (auto background = ViewEnvironment::imageNamed("btn_bg_n_3.png")) {
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateNormal);
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateSelected);
    }
    codeButton_->setTitleFont(Font::systemFontOfSize(14));
    codeButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->SendMessage();
        },
        TouchUpInside);
    submitButton_ = mainButton({15, 56, width - 30, 40}, "注册");
    submitButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->SubmitAction();
        },
        TouchUpInside);
    auto smsButton = textButton({15, 106, 120, 30}, "发短信注册");
    smsButton->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->GoSMSRegister();
        },
        TouchUpInside);
    auto clauseButton = textButton({width - 135, 106, 120, 30}, "服务条款");
    clauseButton->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->SeeTheServiceMessgae();
        },
        TouchUpInside);
    for (auto& button : {codeButton_, submitButton_, smsButton, clauseButton}) box->addSubview(button);
    // Has to follow the creation of codeButton_, which the countdown is given to work on; %d in
    // the text is the place for the seconds.
    countdown_ = CodeCountdown::create(codeButton_, "还剩%d秒");
    countdown_->setNumberField(fieldView("mobile"));
}

void URegisterViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    // The field may be missing or disabled, and the keyboard is opened only for one that can be
    // edited.
    if (auto mobile = fieldView("mobile"); mobile && mobile->isEnabled()) mobile->becomeFirstResponder();
}

// Moves the keyboard to one field by first resigning the other two. The key must be one of the
// three listed here, since the field found for it is used without a null test.
void URegisterViewController::focus(const std::string& key) {
    for (const char* other : {"mobile", "code", "password"})
        if (other != key) fieldView(other)->resignFirstResponder();
    fieldView(key)->becomeFirstResponder();
}

void URegisterViewController::SendMessage() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    // Set on each tap, before the number is checked, but the countdown itself starts only when the
    // request succeeds.
    countdown_->setLastTime(kCountdown);
    const std::string mobile = value("mobile");
    if (!InputRules::isPhoneNumber(mobile)) {
        showDialog(kBadNumber);
        return;
    }
    // Switched off only after both checks, so a refused tap leaves the button usable. While the
    // request runs, a second tap can't send another message.
    codeButton_->setUserInteractionEnabled(false);
    service(getSMSWordService_)
        ->otherRequestWithData({{"m", "doSendRegVerificationV2"}, {"newType", "reg"}, {"Mobile", mobile}});
}

// The plain success reply: the countdown starts now rather than at the tap, so the time spent
// waiting for the server doesn't count against it.
void URegisterViewController::OtherUserRequestSucceedwithMessage(const OptionalText&,
                                                                 const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSWordService_) return;
    countdown_->start();
    NewShare::setUserName(value("mobile"));
}

// A success reply that carries a type, which decides where the user goes next. An absent type
// matches neither branch, so only the message and the release of the countdown remain.
void URegisterViewController::OtherUserRequestSucceedWithType(const OptionalText& type, const OptionalText& value,
                                                              const OptionalText& message,
                                                              const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSWordService_) return;
    if (type == "mobile") {
        // The parameter named value hides the method of that name, so this-> is needed to read the
        // field.
        NewShare::setUserName(this->value("mobile"));
        // The activation screen gets the number from the reply, not the one typed here; a reply
        // without a value passes an empty string.
        push(RegistrationScreens::telActivate(delegate(), value.value_or(""), isPresent()));
    } else if (type == "authenticatemobile") {
        // Registered and activated: back to where the user can log in (the wrapper's root stays).
        NewShare::setUserName(this->value("mobile"));
        // With login and registration on the stack the size is 2 and the pop uncovers login; with
        // registration alone the size is 1 and nothing is popped.
        if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1) nav->popViewController(true);
    }
    if (message && !message->empty()) showDialog(*message);
    // Reached for each type, because this kind of reply never starts the countdown.
    countdown_->free();
}

void URegisterViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                              const std::shared_ptr<NUserDataService>& service) {
    if (service != getSMSWordService_) return;
    showFailure(message, kMessageSeconds);
    countdown_->free();
}

// Checks the input in the order of the form and stops at the first problem. An empty field gets a
// brief message and the keyboard, so the user can type at once; a filled but malformed one gets a
// dialog and no focus. For example, a valid number with an empty code shows kBadCode and moves to
// "code", while a code of "12" ends in the dialog.
void URegisterViewController::SubmitAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    // All keyboards close first; focus() opens one again if a field turns out to be empty.
    for (const char* key : {"mobile", "code", "password"}) fieldView(key)->resignFirstResponder();
    const std::string mobile = value("mobile");
    const std::string code = value("code");
    const std::string password = value("password");
    if (mobile.empty()) {
        showMessage(kBadNumber, kMessageSeconds);
        focus("mobile");
        return;
    }
    if (!InputRules::isPhoneNumber(mobile)) return showDialog(kBadNumber);
    if (code.empty()) {
        showMessage(kBadCode, kMessageSeconds);
        focus("code");
        return;
    }
    if (!InputRules::isSMSCode(code)) return showDialog(kBadCode);
    if (password.empty()) {
        showMessage(kBadPassword, kMessageSeconds);
        focus("password");
        return;
    }
    if (!InputRules::isPassword(password)) return showDialog(kBadPassword);
    // From here on the screen is in its waiting state, which each of the three UserRequest
    // callbacks ends through submitEnded().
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

// Undoes the wait view and the selected state set by SubmitAction(), and is shared by success and
// failure so that neither can leave the form waiting.
void URegisterViewController::submitEnded() {
    hideWaitView();
    submitButton_->setSelected(false);
}

void URegisterViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                         const std::shared_ptr<NUserDataService>& service) {
    if (service != userService_) return;
    submitEnded();
    // The login state is set before the identity screen is pushed, so that screen already opens
    // for a logged-in user.
    NewShare::setLogin();
    push(UserCentreScreens::selectIdentity(delegate(), false, isPresent()));
}

// This reply neither marks the user as logged in nor leaves the screen: it shows the message, if
// there is one, and gives the form back for another try.
void URegisterViewController::UserRequestSucceedWithTypeMessage(const OptionalText&, const OptionalText&,
                                                                const OptionalText& message,
                                                                const std::shared_ptr<NUserDataService>& service) {
    if (service != userService_) return;
    if (message && !message->empty()) showDialog(*message);
    submitEnded();
}

void URegisterViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                         const std::shared_ptr<NUserDataService>& service) {
    if (service != userService_) return;
    submitEnded();
    showFailure(message, kMessageSeconds);
}

// The route by text message needs only a valid number, so code and password are not checked; the
// number is handed on to the next screen.
void URegisterViewController::GoSMSRegister() {
    for (const char* key : {"mobile", "code", "password"}) fieldView(key)->resignFirstResponder();
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    const std::string mobile = value("mobile");
    if (!InputRules::isPhoneNumber(mobile)) return showDialog(kBadNumber);
    push(RegistrationScreens::smsCheck(delegate(), mobile, isPresent()));
}

void URegisterViewController::SeeTheServiceMessgae() {
    for (const char* key : {"mobile", "code", "password"}) fieldView(key)->resignFirstResponder();
    navigator()->openWebPage(self<ViewController>(), RegistrationScreens::staticPage(RegistrationScreens::kPrivacyPage),
                             "服务条款");
}

// Unless the screen was presented in its own navigation stack, the base class handles going back.
// Otherwise the requests are cancelled before the screen goes away.
void URegisterViewController::backAction() {
    if (!isNavPresent_) return UMyViewController::backAction();
    cancelRequests();
    auto nav = navigationController();
    // Dismissing the navigation controller closes the whole presented stack, not just this screen.
    // The cast gives both branches the same pointer type, which the conditional expression needs.
    Navigator::shared()->dismiss(nav ? std::static_pointer_cast<ViewController>(nav) : self<ViewController>(), true);
}

}  // namespace paperlark
