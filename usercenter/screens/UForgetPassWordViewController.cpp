/*
 * Recovers a password in two ways: by phone, with an SMS code and a new password, or by a mail
 * sent to the address. One table serves both forms: showForm() saves the typed texts in texts_,
 * replaces the fields and swaps the footer panel, so one form's fields are listed at a time while
 * both panels live on. The phone path asks for a code, counts down through countdown_, then
 * submits and logs in; the e-mail path ends when the mail request is answered. The answer handlers
 * pick their path by service.
 */
#include "usercenter/screens/UForgetPassWordViewController.h"

#include "core/screens/Navigator.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/TableView.h"
#include "usercenter/core/NewShare.h"
#include "usercenter/screens/InputRules.h"
#include "usercenter/screens/RegistrationScreens.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kOffline = "未连接网络!";
constexpr const char* kBadNumber = "请输入 11 位手机号";
constexpr const char* kBadCode = "请查收短信，输入6位数字验证码";
constexpr const char* kBadPassword = "密码应为6-32位的字母或数字";
// The order matters: index 0 is the number, 1 the code and 2 the new password, and the methods
// below use these positions. The same keys name the saved entries in texts_.
constexpr const char* kPhoneKeys[] = {"telTextField", "SMSPassWordTextField", "passWord"};
}  // namespace

void UForgetPassWordViewController::viewDidLoad() {
    setTitle("找回密码");
    // The base loads before this method has set any fields, so showForm() has to call
    // reloadFields() after setting them.
    UMyViewController::viewDidLoad();
    const float width = view()->bounds().width();
    std::weak_ptr<UForgetPassWordViewController> weak = self<UForgetPassWordViewController>();

    // The switch above both forms.
    const float switchHeight = (width - 30) * 5 / 29;
    // With a width of 320 the switch is 290 * 5 / 29 = 50 high and the header 66, which leaves 15
    // above the switch and 1 below.
    auto header = View::create({0, 0, width, switchHeight + 16});
    header->setBackgroundColor(Color::clear());
    segmentControl_ = MyTheSegmentControl::initWithFrame(
        {15, 15, width - 30, switchHeight}, weak, "icon_user_phone_n.png", "icon_user_phone_p.png",
        "icon_user_message_n.png", "icon_user_message_p.png", isEmail_);
    segmentControl_->layoutSubviews();
    const char* captions[] = {"手机找回", "邮箱找回"};
    for (const auto& half : segmentControl_->buttons()) {
        half->setTitle(captions[half->tag() == 0 ? 0 : 1], StateNormal);
        half->setTitleColor(Color::fromHex("#555555"), StateNormal);
        half->setTitleColor(Color::white(), StateSelected);
        half->setTitleFont(Font::systemFontOfSize(15));
    }
    header->addSubview(segmentControl_);
    table()->setTableHeaderView(header);

    // The phone form's buttons.
    phonePanel_ = View::create({0, 0, width, 150});
    phonePanel_->setBackgroundColor(Color::clear());
    codeButton_ = mainButton({width - 125, 6, 110, 34}, CodeCountdown::kCodeTitle);
    if (auto background = ViewEnvironment::imageNamed("btn_bg_n_3.png")) {
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateNormal);
        codeButton_->setBackgroundImage(background->stretchableImage(2, 2), StateSelected);
    }
    codeButton_->setTitleFont(Font::systemFontOfSize(14));
    codeButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->getSMSwordAction();
        },
        TouchUpInside);
    submitButton_ = mainButton({15, 56, width - 30, 40}, "提交");
    submitButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->telSubmitAction();
        },
        TouchUpInside);
    auto needHelp = textButton({width - 115, 104, 100, 30}, "需要帮助？");
    needHelp->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->needHelpAction();
        },
        TouchUpInside);
    for (auto& button : {codeButton_, submitButton_, needHelp}) phonePanel_->addSubview(button);
    // Made with the button alone, since the phone form is not set up yet; showForm() hands over
    // the number field each time it builds that form.
    countdown_ = CodeCountdown::create(codeButton_, "剩余%d秒");

    // The e-mail form's buttons, and the completion list dropped under the field.
    emailPanel_ = View::create({0, 0, width, 150});
    emailPanel_->setBackgroundColor(Color::clear());
    sendEmailButton_ = mainButton({15, 16, width - 30, 40}, "发送");
    sendEmailButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->emailSubmitAction();
        },
        TouchUpInside);
    auto needHelpButton = textButton({width - 115, 64, 100, 30}, "需要帮助？");
    needHelpButton->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->needHelpAction();
        },
        TouchUpInside);
    emailPanel_->addSubview(sendEmailButton_);
    emailPanel_->addSubview(needHelpButton);
    emailPicker_ = QDVDropDownEmailList::initWithDropFrame({kLabelWidth + 20, 0, width - kLabelWidth - 40, 100});
    emailPicker_->setDelegate(weak);
    emailPicker_->setHidden(true);
    // Added last so that it lies over the two buttons, whose frames it overlaps: the list covers 0
    // to 100 from the top, the buttons 16 to 56 and 64 to 94.
    emailPanel_->addSubview(emailPicker_);

    // The last account name goes where it fits.
    if (auto name = NewShare::getUserName(); name && !name->empty()) {
        // Must run before the first showForm(), which copies texts_ into the new fields. A name
        // that is neither a phone number nor an address fills nothing.
        if (InputRules::isPhoneNumber(*name))
            texts_["telTextField"] = *name;
        else if (InputRules::looksLikeEmail(*name))
            texts_["emailTextField"] = *name;
    }
    segmentControl_->setSelectedIndex(isEmail_ ? 1 : 0);
    selectedSegmentAtIndex(isEmail_ ? 1 : 0);
}

// Copies what the current form's fields hold into texts_, empty texts included, so a cleared field
// stays cleared. Entries of the other form are left as they were.
void UForgetPassWordViewController::keepTexts() {
    for (const auto& definition : fields())
        if (auto field = fieldView(definition.key)) texts_[definition.key] = field->text();
}

// Switches forms in a fixed order: save the old texts while fields() still lists them, set the new
// fields, rebuild, then attach what belongs to the new form. Index 0 is the phone form and any
// other value the e-mail form. A key not saved yet gives an empty text.
void UForgetPassWordViewController::showForm(long index) {
    keepTexts();
    form_ = index == 0 ? 0 : 1;
    std::weak_ptr<UForgetPassWordViewController> weak = self<UForgetPassWordViewController>();
    if (form_ == 0) {
        setFields(
            {field(kPhoneKeys[0], "手机号", "请输入11位手机号", KeyboardType::NumberPad, false, texts_[kPhoneKeys[0]]),
             field(kPhoneKeys[1], "验证码", "6位数字验证码", KeyboardType::NumberPad, false, texts_[kPhoneKeys[1]]),
             field(kPhoneKeys[2], "新密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true,
                   texts_[kPhoneKeys[2]])});
    } else {
        setFields({field("emailTextField", "邮箱", "请输入注册邮箱", KeyboardType::EmailAddress, false,
                         texts_["emailTextField"])});
    }
    reloadFields();
    for (const auto& definition : fields())
        fieldView(definition.key)->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    if (form_ == 0) {
        auto tel = fieldView(kPhoneKeys[0]);
        countdown_->setNumberField(tel);
        // A countdown can still be running from before a visit to the e-mail form. The number is
        // locked again on return, or it could be changed from the one the code went to.
        if (countdown_->isRunning()) tel->setEnabled(false);
    } else {
        fieldView("emailTextField")
            ->addHandler(
                weak,
                [weak](Control&) {
                    if (auto me = weak.lock()) me->textField();
                },
                EditingChanged);
    }
    table()->setTableFooterView(form_ == 0 ? phonePanel_ : emailPanel_);
}

// The old fields give up the keyboard before showForm() replaces them. The list is part of the
// reused e-mail panel, so it is closed here; otherwise it could still be open when that form comes
// back.
void UForgetPassWordViewController::selectedSegmentAtIndex(long index) {
    for (const auto& definition : fields())
        if (auto field = fieldView(definition.key)) field->resignFirstResponder();
    showForm(index);
    emailPicker_->setHidden(true);
}

void UForgetPassWordViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    if (form_ == 1) {
        fieldView("emailTextField")->becomeFirstResponder();
        return;
    }
    // Skips a number that is already there: a filled-in number of 11 digits puts the cursor in the
    // code field, while an empty field or a single character leaves it on the number.
    if (InputRules::characterCount(value(kPhoneKeys[0])) >= 2)
        fieldView(kPhoneKeys[1])->becomeFirstResponder();
    else
        fieldView(kPhoneKeys[0])->becomeFirstResponder();
}

void UForgetPassWordViewController::textField() {
    const std::string typed = value("emailTextField");
    if (typed.empty()) {
        emailPicker_->setHidden(true);
        return;
    }
    auto [name, domain] = QDVDropDownEmailList::split(typed);
    emailPicker_->setTextstring(name);
    emailPicker_->setFinalString(domain);
    emailPicker_->setHidden(false);
    emailPicker_->show();
}

void UForgetPassWordViewController::selectEmailAction(const std::string& email) {
    // The field is missing while the phone form is shown, hence the test.
    if (auto field = fieldView("emailTextField")) {
        field->setText(email);
        field->resignFirstResponder();
    }
    emailPicker_->setHidden(true);
}

// Moves the keyboard to one phone field. key is a std::string, so the comparison is by text and
// not by pointer. The phone form must be on screen, as the field views are used without a test.
void UForgetPassWordViewController::focus(const std::string& key) {
    for (const char* other : kPhoneKeys)
        if (other != key) fieldView(other)->resignFirstResponder();
    fieldView(key)->becomeFirstResponder();
}

void UForgetPassWordViewController::getSMSwordAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    countdown_->setLastTime(kCountdown);
    const std::string mobile = value(kPhoneKeys[0]);
    // A missing number gets a short message and the cursor; a malformed one gets a dialog and the
    // cursor is not moved.
    if (mobile.empty()) {
        showMessage(kBadNumber, kMessageSeconds);
        focus(kPhoneKeys[0]);
        return;
    }
    if (!InputRules::isPhoneNumber(mobile)) return showDialog(kBadNumber);
    codeButton_->setUserInteractionEnabled(false);
    service(getSMSService_)
        ->otherRequestWithData({{"m", "doSendRegVerificationV2"}, {"Mobile", mobile}, {"newType", "fp"}});
}

// Checks number, code and new password in that order and stops at the first problem, before
// anything is marked or sent. An empty code moves the cursor to the code field, while a malformed
// one opens a dialog. The three texts are read once, so those checked are those sent.
void UForgetPassWordViewController::telSubmitAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    const std::string mobile = value(kPhoneKeys[0]);
    const std::string code = value(kPhoneKeys[1]);
    const std::string password = value(kPhoneKeys[2]);
    if (mobile.empty()) {
        showMessage(kBadNumber, kMessageSeconds);
        return focus(kPhoneKeys[0]);
    }
    if (!InputRules::isPhoneNumber(mobile)) return showDialog(kBadNumber);
    if (code.empty()) {
        showMessage(kBadCode, kMessageSeconds);
        return focus(kPhoneKeys[1]);
    }
    if (!InputRules::isSMSCode(code)) return showDialog(kBadCode);
    if (password.empty()) {
        showMessage(kBadPassword, kMessageSeconds);
        return focus(kPhoneKeys[2]);
    }
    if (!InputRules::isPassword(password)) return showDialog(kBadPassword);
    for (const char* key : kPhoneKeys) fieldView(key)->resignFirstResponder();
    submitButton_->setSelected(true);
    showWaitView();
    auto request = service(telService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData(
        {{"m", "ConfirmationVerificationV2"}, {"Mobile", mobile}, {"verification", code}, {"UserPassword", password}});
}

void UForgetPassWordViewController::emailSubmitAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    auto field = fieldView("emailTextField");
    const std::string email = value("emailTextField");
    if (email.empty()) {
        showMessage("请输入邮箱", kMessageSeconds);
        if (field) field->becomeFirstResponder();
        return;
    }
    if (!InputRules::looksLikeEmail(email)) return showDialog("邮箱格式不正确");
    if (field) field->resignFirstResponder();
    emailPicker_->setHidden(true);
    sendEmailButton_->setSelected(true);
    // Disabled until emailEnded() runs, which the three answers to this request call, so a second
    // tap cannot send another mail meanwhile.
    sendEmailButton_->setEnabled(false);
    showWaitView();
    // The request layer encodes each value once.
    service(emailService_)->otherRequestWithData({{"m", "SubmitForgetPasswordV2"}, {"Email", email}});
}

void UForgetPassWordViewController::needHelpAction() {
    if (!NewShare::isConnect()) {
        showMessage(kOffline, kMessageSeconds);
        return;
    }
    navigator()->openWebPage(self<ViewController>(), RegistrationScreens::staticPage(RegistrationScreens::kContactPage),
                             "联系客服");
}

void UForgetPassWordViewController::telEnded() {
    hideWaitView();
    submitButton_->setSelected(false);
    submitButton_->setEnabled(true);
}

void UForgetPassWordViewController::emailEnded() {
    hideWaitView();
    sendEmailButton_->setSelected(false);
    sendEmailButton_->setEnabled(true);
}

void UForgetPassWordViewController::OtherUserRequestSucceedwithMessage(
    const OptionalText& message, const std::shared_ptr<NUserDataService>& service) {
    // An accepted code request shows no text; the countdown on the button is the visible sign.
    if (service == getSMSService_) return countdown_->start();
    if (service != emailService_) return;
    // Without a server text the fixed kMailSent is shown, so the user gets an answer in either
    // case.
    showDialog(message && !message->empty() ? *message : std::string(kMailSent));
    emailEnded();
}

void UForgetPassWordViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                    const OptionalText& message,
                                                                    const std::shared_ptr<NUserDataService>& service) {
    // Other services are turned away first, so the final else can only mean the e-mail request.
    if (service != getSMSService_ && service != emailService_) return;
    if (message && !message->empty()) showDialog(*message);
    if (service == getSMSService_)
        countdown_->free();
    else
        emailEnded();
}

void UForgetPassWordViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                                    const std::shared_ptr<NUserDataService>& service) {
    if (service == getSMSService_) {
        showFailure(message, kMessageSeconds);
        countdown_->free();
    } else if (service == emailService_) {
        emailEnded();
        showFailure(message, kMessageSeconds);
    }
}

void UForgetPassWordViewController::UserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                               const std::shared_ptr<NUserDataService>& service) {
    if (service != telService_) return;
    NewShare::setLogin();
    // The wait view goes before routing and the button is released after it, which is why the
    // steps of telEnded() are spelled out here.
    hideWaitView();
    routeByStatus(kMessageSeconds, false);
    submitButton_->setSelected(false);
    submitButton_->setEnabled(true);
}

void UForgetPassWordViewController::UserRequestSucceedWithTypeMessage(
    const OptionalText&, const OptionalText&, const OptionalText& message,
    const std::shared_ptr<NUserDataService>& service) {
    if (service != telService_) return;
    // The form stays with its texts after this answer, so the user can correct an entry and submit
    // again once the button is released.
    telEnded();
    if (message && !message->empty()) showDialog(*message);
}

void UForgetPassWordViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                               const std::shared_ptr<NUserDataService>& service) {
    if (service != telService_) return;
    telEnded();
    showFailure(message, kMessageSeconds);
}

}  // namespace paperlark
