/*
 * Offers two ways to recover a password on one screen: by phone, with a code and a new password,
 * or by e-mail, with a link. viewDidLoad() builds the switch, both button panels, the countdown
 * and the completion list once; showForm() then swaps the fields, footer and sending settings
 * around them. form_ records which form is shown and steers both the focus and submit(). texts_
 * supplies the first text of the phone and e-mail fields, taken from the last account name.
 */
#include "usercenter/UForgetPassWordViewController.h"

#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "platform/ui/TableView.h"
#include "usercenter/AccountFields.h"
#include "usercenter/InputRules.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

namespace {
// Field keys by position: 0 is the phone number, 1 the SMS code, 2 the new password. viewDidLoad()
// fills texts_ under the literal "telTextField", which has to stay equal to entry 0.
constexpr const char* kPhoneKeys[] = {"telTextField", "SMSPassWordTextField", "passWord"};
}  // namespace

void UForgetPassWordViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("找回密码");
    setMessageSeconds(kMessageSeconds);
    // No fields are set yet: they come from showForm() at the end, once the panels and the
    // countdown it uses exist.
    UMyViewController::viewDidLoad();
    const float width = view()->bounds().width();
    // The switch and the completion list get a weak reference, so that these parts, which the
    // screen owns, do not keep the screen alive in turn.
    std::weak_ptr<UForgetPassWordViewController> weak = self<UForgetPassWordViewController>();

    // The switch above both forms.
    const float switchHeight = (width - 30) * 5 / 29;
    // The switch keeps a ratio of 29 to 5: on a view 320 wide it is 290 by 50, and the header is
    // 66 high, with 15 above the switch and 1 below.
    auto header = views.clearBox(switchHeight + 16);
    segmentControl_ = MyTheSegmentControl::initWithFrame(
        {15, 15, width - 30, switchHeight}, weak, "icon_user_phone_n.png", "icon_user_phone_p.png",
        "icon_user_message_n.png", "icon_user_message_p.png", isEmail_);
    segmentControl_->setAccessibilityLabel("找回方式");
    segmentControl_->setTitles("手机找回", "邮箱找回");
    header->addSubview(segmentControl_);
    table()->setTableHeaderView(header);

    // The phone form's buttons.
    phonePanel_ = views.clearBox(150);
    countdown_ = views.addCodeButton(*phonePanel_, "剩余%d秒", &UForgetPassWordViewController::getSMSwordAction);
    submitButton_ = views.addMainButton(*phonePanel_, {15, 56, width - 30, 40}, "提交", &FormScreen::sendAction);
    submitButton_->setAccessibilityLabel("提交");
    views.addTextButton(*phonePanel_, {width - 115, 104, 100, 30}, "需要帮助？",
                        &UForgetPassWordViewController::needHelpAction);

    // The e-mail form's buttons, and the completion list dropped under the field.
    emailPanel_ = views.clearBox(150);
    sendEmailButton_ = views.addMainButton(*emailPanel_, {15, 16, width - 30, 40}, "发送", &FormScreen::sendAction);
    sendEmailButton_->setAccessibilityLabel("发送邮件");
    views.addTextButton(*emailPanel_, {width - 115, 64, 100, 30}, "需要帮助？",
                        &UForgetPassWordViewController::needHelpAction);
    emailPicker_ =
        QDVDropDownEmailList::dropIn(*emailPanel_, {kLabelWidth + 20, 0, width - kLabelWidth - 40, 100}, weak);

    // The last account name goes where it fits.
    if (auto name = context()->session().getUserName(); name && !name->empty()) {
        // A name that is neither a phone number nor like an e-mail address is not used, and both
        // fields start empty.
        if (InputRules::isPhoneNumber(*name))
            texts_["telTextField"] = *name;
        else if (InputRules::looksLikeEmail(*name))
            texts_["emailTextField"] = *name;
    }
    segmentControl_->setSelectedIndex(isEmail_ ? 1 : 0);
    // Called directly so that the first form is built here, whether or not setting the index above
    // reports a selection.
    selectedSegmentAtIndex(isEmail_ ? 1 : 0);
}

void UForgetPassWordViewController::showForm(long index) {
    // An index other than 0 means the e-mail form; until the first call form_ is -1.
    form_ = index == 0 ? 0 : 1;
    // Number pads have no return key: the bar above the keyboard puts it away (the user centre's fields).
    if (form_ == 0) {
        AccountFields::swapForm(
            *this, {AccountFields::field(kPhoneKeys[0], "手机号", "请输入11位手机号", KeyboardType::NumberPad, false,
                                         texts_[kPhoneKeys[0]])
                        .checkedBy(AccountFields::phoneNumberRule(true)),
                    AccountFields::field(kPhoneKeys[1], "验证码", "6位数字验证码", KeyboardType::NumberPad)
                        .checkedBy(AccountFields::codeRule(true)),
                    AccountFields::field(kPhoneKeys[2], "新密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                        .checkedBy(AccountFields::passwordRule(true))});
        auto tel = fieldView(kPhoneKeys[0]);
        // The countdown outlives a switch to e-mail and back, so it is tied to the fields now
        // shown. If it is still running, the number is locked, which keeps it the one the code was
        // asked for.
        countdown_->setNumberField(tel);
        countdown_->setCodeField(fieldView(kPhoneKeys[1]));
        if (countdown_->isRunning()) tel->setEnabled(false);
    } else {
        AccountFields::swapForm(
            *this, {AccountFields::field("emailTextField", "邮箱", "请输入注册邮箱", KeyboardType::EmailAddress, false,
                                         texts_["emailTextField"])
                        .checkedBy(FormField::filled("请输入邮箱", InputRules::looksLikeEmail, "邮箱格式不正确"))});
        addAction(*fieldView("emailTextField"), &UForgetPassWordViewController::textField, EditingChanged);
    }
    table()->setTableFooterView(form_ == 0 ? phonePanel_ : emailPanel_);
    // The send buttons of both forms call the same sendAction, so the button it holds has to
    // follow the form shown.
    setSending({.button = form_ == 0 ? submitButton_ : sendEmailButton_,
                .hold = form_ == 0 ? ButtonHold::Select : ButtonHold::Disable,
                .offlineText = kOffline,
                .offlineSeconds = kMessageSeconds});
}

void UForgetPassWordViewController::selectedSegmentAtIndex(long index) {
    // Editing ends before the swap, while the field being typed in is still part of the form.
    endEditing();
    showForm(index);
    emailPicker_->setHidden(true);
}

void UForgetPassWordViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    if (form_ == 1) {
        fieldView("emailTextField")->becomeFirstResponder();
        return;
    }
    // Two or more characters count as a number already entered, so the focus goes to the code;
    // with none or one it goes to the number.
    if (InputRules::characterCount(value(kPhoneKeys[0])) >= 2)
        fieldView(kPhoneKeys[1])->becomeFirstResponder();
    else
        fieldView(kPhoneKeys[0])->becomeFirstResponder();
}

void UForgetPassWordViewController::textField() {
    emailPicker_->offer(value("emailTextField"));
}

void UForgetPassWordViewController::selectEmailAction(const std::string& email) {
    emailPicker_->fill(fieldView("emailTextField"), email);
}

void UForgetPassWordViewController::getSMSwordAction() {
    if (!isOnline(kMessageSeconds)) return;
    // Just the number is checked, as the code has yet to arrive and the new password may still be
    // empty.
    if (!checkFields({kPhoneKeys[0]})) return;
    // Leaving the screen does not stop the countdown: the screen lives until it ends.
    requests().askForCode(getSMSService_, *countdown_, kCountdown, kPhoneKeys[0],
                          {{"m", "doSendRegVerificationV2"}, {"newType", "fp"}},
                          requests().codeAnswer(*countdown_, kMessageSeconds));
}

void UForgetPassWordViewController::submit(const Json& values) {
    if (form_ == 0) {
        return requests().requestUser(telService_,
                                      {{"m", "ConfirmationVerificationV2"},
                                       {"Mobile", values.value(kPhoneKeys[0], "")},
                                       {"verification", values.value(kPhoneKeys[1], "")},
                                       {"UserPassword", values.value(kPhoneKeys[2], "")}},
                                      requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                                          // The log-in is recorded before routeByStatus() picks
                                          // the way on.
                                          context()->session().recordLogIn();
                                          sendFinished();
                                          routeByStatus(kMessageSeconds, false);
                                      }));
    }
    emailPicker_->setHidden(true);
    // The request layer encodes each value once.
    requests()
        .service(emailService_)
        ->otherRequestWithData({{"m", "SubmitForgetPasswordV2"}, {"Email", values.value("emailTextField", "")}},
                               requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer& answer) {
                                   // A null or empty message is replaced by kMailSent, so the
                                   // dialog has text in either case.
                                   const OptionalText& message = answer.message;
                                   showDialog(message && !message->empty() ? *message : std::string(kMailSent));
                                   sendFinished();
                               }));
}

void UForgetPassWordViewController::needHelpAction() {
    if (!isOnline(kMessageSeconds)) return;
    push(RegistrationScreens::staticPageScreen(*context(), RegistrationScreens::kContactPage, "联系客服"));
}

}  // namespace paperlark
