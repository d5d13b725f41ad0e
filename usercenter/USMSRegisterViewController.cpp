#include "usercenter/USMSRegisterViewController.h"

#include <algorithm>

#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "usercenter/InputRules.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark {

using namespace platform;

namespace {

// A dialog titled text with the one button "关闭", as the SMS outcomes are told.
void closeDialog(const std::string& text) {
    AlertView::create(text, "", {}, "关闭")->show();
}

}  // namespace

// The check screen.

USMSCheckViewController::~USMSCheckViewController() {
    if (checkTimer_) checkTimer_->invalidate();
}

void USMSCheckViewController::viewDidLoad() {
    setTitle("短信注册");
    setFields({});
    UMyViewController::viewDidLoad();
    setHeaderPicture("activate-tip.png", 90);
    auto box = footer(260);
    const float width = box->bounds().width();
    messageLabel_ = Label::create({15, 8, width - 30, 96});
    messageLabel_->setAccessibilityLabel("短信说明");
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setFont(Font::systemFontOfSize(15));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setBackgroundColor(Color::clear());
    warnLabel_ = Label::create({15, 108, width - 30, 40});
    warnLabel_->setNumberOfLines(2);
    warnLabel_->setText("请勿修改短信内容；短信发出后请稍候，收到后将自动进入下一步。");
    warnLabel_->setFont(Font::systemFontOfSize(12));
    warnLabel_->setTextColor(colorWithHexString("#AE2C27"));
    warnLabel_->setBackgroundColor(Color::clear());
    box->addSubview(messageLabel_);
    box->addSubview(warnLabel_);
    sendMessageButton_ =
        addMainButton(*box, {15, 160, width - 30, 40}, "发送短信", &USMSCheckViewController::sendMessage);
    sendMessageButton_->setAccessibilityLabel("发送验证码");
    sendMessageButton_->setHidden(true);
}

void USMSCheckViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    // Once the SMS went out its receipt code stays; the checks go on by themselves.
    if (!sent_) getSMSMessage();
}

void USMSCheckViewController::getSMSMessage() {
    showWaitView();
    service(getMessageService_)
        ->getMessageRequestWith({{"m", "GetRegisterReceiptInfo"}, {"Mobile", tel_}},
                                [this](const UserDataAnswer& answer) { textCame(answer); });
}

namespace {
bool acceptedReply(const Json& reply) {
    return reply.is_object() && reply.contains("resultObj") && reply["resultObj"].is_object() &&
           reply["resultObj"].value("result", false) == true;
}
}  // namespace

void USMSCheckViewController::checked(const UserDataAnswer& answer) {
    if (answer.failed() || !acceptedReply(answer.reply)) return nextCheckLater();
    stopChecks();
    hideWaitView();
    push(RegistrationScreens::smsRegister(delegate(), tel_, object_, isPresent()));
}

void USMSCheckViewController::textCame(const UserDataAnswer& answer) {
    hideWaitView();
    if (answer.failed()) return showFailure(answer.message, kMessageSeconds);
    const Json& reply = answer.reply;
    if (!acceptedReply(reply)) {
        OptionalText reason;
        if (reply.is_object() && reply.contains("resultObj") && reply["resultObj"].is_object() &&
            reply["resultObj"].contains("reason") && reply["resultObj"]["reason"].is_string())
            reason = reply["resultObj"]["reason"].get<std::string>();
        // A refusal is always a dialog; its title is the server's reason, empty when none came.
        return showDialog(reason.value_or(""));
    }
    const Json obj = reply.contains("obj") && reply["obj"].is_object() ? reply["obj"] : Json::object();
    const std::string text =
        obj.contains("itemObject") && obj["itemObject"].is_string() ? obj["itemObject"].get<std::string>() : "";
    const std::string number =
        obj.contains("itemName") && obj["itemName"].is_string() ? obj["itemName"].get<std::string>() : "";
    // Without a text the form has no receipt code, without a number the composer no recipient.
    if (!MessageComposeViewController::canCompose({number}, text)) return showDialog("获取短信内容失败，请稍后重试");
    messageLabel_->setText("请使用注册手机，编辑短信内容\n" + text + " 发送到 " + number +
                           "\n(运营商收取一条短信资费)");
    user_ = number;
    object_ = text;
    sendMessageButton_->setHidden(false);
    startChecks();
}

void USMSCheckViewController::startChecks() {
    checks_ = 0;
    checking_ = true;
    verifySMSMessage();
}

void USMSCheckViewController::stopChecks() {
    checking_ = false;
    if (checkTimer_) checkTimer_->invalidate();
    checkTimer_.reset();
    if (checkUserService_) checkUserService_->requestCancel();
}

void USMSCheckViewController::verifySMSMessage() {
    if (!checking_ || isLeaving()) return;
    if (checkTimer_) checkTimer_->invalidate();
    checkTimer_.reset();
    ++checks_;
    service(checkUserService_)
        ->getMessageRequestWith({{"m", "VerifyRegisterReceiptInfo"}, {"Mobile", tel_}},
                                [this](const UserDataAnswer& answer) { checked(answer); });
}

// The next check from the loop, a pause after this answer, so that a check failing at once never
// starts the next one from inside its own report.
void USMSCheckViewController::nextCheckLater() {
    if (!checking_) return;
    if (checks_ >= kMaxChecks) {
        checking_ = false;
        hideWaitView();
        showDialog(kNoSMSYet);
        return;
    }
    std::weak_ptr<USMSCheckViewController> weak = self<USMSCheckViewController>();
    checkTimer_ = Timer::scheduledTimer(kCheckSeconds, false, [weak] {
        if (auto me = weak.lock()) me->verifySMSMessage();
    });
}

void USMSCheckViewController::sendMessage() {
    if (!MessageComposeViewController::canSendText()) return closeDialog("设备没有短信功能");
    if (!MessageComposeViewController::canCompose({user_}, object_)) return;
    auto composer = MessageComposeViewController::create();
    composer->setMessageComposeDelegate(self<USMSCheckViewController>());
    composer->setRecipients({user_});
    composer->setBody(object_);
    presentViewController(composer, true);
}

void USMSCheckViewController::messageComposeViewControllerDidFinish(MessageComposeViewController&,
                                                                    MessageComposeResult result) {
    switch (result) {
        case MessageComposeResult::Sent:
            closeDialog("短信发送成功");
            sent_ = true;
            showWaitView();
            startChecks();
            break;
        case MessageComposeResult::Cancelled:
            closeDialog("短信发送取消");
            break;
        case MessageComposeResult::Failed:
            closeDialog("短信发送失败");
            break;
    }
    dismissViewController(true);
}

void USMSCheckViewController::backAction() {
    stopChecks();
    UMyViewController::backAction();
}

// The form.

void USMSRegisterViewController::viewDidLoad() {
    setTitle("短信注册");
    // The terms are checked after the password and before the invitation code.
    auto termsAgreed = [this](const std::string&) -> std::optional<FormProblem> {
        if (selectClauseButton_->isSelected()) return FormProblem::dialog("请同意Morvenleaf服务条款");
        return std::nullopt;
    };
    auto inviteFits = [](std::string_view invite) {
        const auto length = InputRules::characterCount(invite);
        return invite.empty() || (length >= 3 && length <= 10);
    };
    setFields(
        {field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true).checkedBy(passwordRule()),
         field("invite", "邀请码", "选填", KeyboardType::ASCIICapable)
             .checkedBy(FormField::firstOf({termsAgreed, FormField::accepted(inviteFits, "邀请码错误")}))});
    UMyViewController::viewDidLoad();
    useQDVTextFields();
    auto box = footer(170);
    const float width = box->bounds().width();
    std::weak_ptr<USMSRegisterViewController> weak = self<USMSRegisterViewController>();
    auto boxButton = [&](float y, const char* normal, const char* selected) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({15, y, 30, 30});
        button->setImage(ViewEnvironment::imageNamed(normal), StateNormal);
        button->setImage(ViewEnvironment::imageNamed(selected), StateSelected);
        button->addHandler(
            weak,
            [weak](Control& sender) {
                if (auto me = weak.lock()) me->changeSelect(static_cast<Button&>(sender));
            },
            TouchUpInside);
        box->addSubview(button);
        return button;
    };
    auto caption = [&](float x, float y, float w, const char* text) {
        auto label = Label::create({x, y, w, 30});
        label->setText(text);
        label->setFont(Font::systemFontOfSize(14));
        label->setBackgroundColor(Color::clear());
        box->addSubview(label);
    };
    // Terms agreed while the box is not selected; news wanted while it is.
    selectClauseButton_ = boxButton(6, "icon_user_choice_2.png", "icon_user_choice_1.png");
    selectClauseButton_->setAccessibilityLabel("同意条款");
    caption(48, 6, 100, "我已阅读并同意");
    addTextButton(*box, {146, 6, 90, 30}, "《服务条款》", &USMSRegisterViewController::SeeTheServiceMessgae);
    acceptMessageButton_ = boxButton(40, "icon_user_choice_1.png", "icon_user_choice_2.png");
    acceptMessageButton_->setAccessibilityLabel("接收短信");
    acceptMessageButton_->setSelected(true);
    caption(48, 40, width - 63, "接收Morvenleaf资讯");
    submitButton_ =
        addSendButton(*box, {15, 84, width - 30, 40}, "注册", kMessageSeconds, ButtonHold::Select, EditingEnds::Never);
}

void USMSRegisterViewController::changeSelect(Button& box) {
    endEditing();
    box.setSelected(!box.isSelected());
}

void USMSRegisterViewController::SeeTheServiceMessgae() {
    endEditing();
    push(RegistrationScreens::staticPageScreen(RegistrationScreens::kPrivacyPage, "服务条款"));
}

void USMSRegisterViewController::submit(const Json& values) {
    auto request = service(userService_);
    request->setIOutDelegate(delegate());
    // The request layer encodes each value once.
    request->RequestWithData({{"m", "SubmitUserInfoByReceiptCode"},
                              {"Mobile", tel_},
                              {"ReceiptCode", receiptCode_},
                              {"UserPassword", values.value("password", "")},
                              {"InvitationCode", values.value("invite", "")},
                              {"AcceptNews", acceptMessageButton_->isSelected() ? 1 : 0}},
                             formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                                 sendFinished();
                                 session().recordLogIn();
                                 push(UserCentreScreens::selectIdentity(delegate(), false, isPresent()));
                             }));
}

void USMSRegisterViewController::backAction() {
    cancelRequests();
    auto nav = navigationController();
    if (!nav) return UMyViewController::backAction();
    // Back past the check screen to the phone registration, two below; never below the root.
    const auto& stack = nav->viewControllers();
    const std::size_t count = stack.size();
    nav->popToViewController(stack[count >= 3 ? count - 3 : 0], true);
}

}  // namespace paperlark
