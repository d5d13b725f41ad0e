/*
 * Walks a phone number through the first half of registration by SMS. Each appearance before the
 * SMS went out fetches an instruction; textCame stores its number and text in user_ and object_,
 * shows them and starts a loop of checks. In that loop verifySMSMessage asks, checked judges the
 * answer, and nextCheckLater either sets a one-shot timer or gives up. The composer's result
 * restarts the loop with a fresh count, and an accepted check opens the form with object_ as its
 * receipt code. checking_ says whether the loop runs; sent_ freezes the instruction and puts the
 * limit on the checks.
 */
#include "usercenter/USMSCheckViewController.h"

#include "core/views/ColorUtils.h"
#include "platform/ui/AlertView.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

namespace {

// A dialog titled text with the one button "关闭", as the SMS outcomes are told.
void closeDialog(const std::string& text) {
    AlertView::create(text, "", {}, "关闭")->show();
}

}  // namespace

USMSCheckViewController::~USMSCheckViewController() {
    if (checkTimer_) checkTimer_->invalidate();
}

void USMSCheckViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("短信注册");
    setFields({});
    UMyViewController::viewDidLoad();
    views.setHeaderPicture("activate-tip.png", 90);
    auto box = views.footer(260);
    const float width = box->bounds().width();
    messageLabel_ = views.addLabel(*box, {15, 8, width - 30, 96}, "", 15, 0);
    messageLabel_->setAccessibilityLabel("短信说明");
    messageLabel_->setTextAlignment(TextAlignment::Center);
    warnLabel_ =
        views.addLabel(*box, {15, 108, width - 30, 40}, "请勿修改短信内容；短信发出后请稍候，收到后将自动进入下一步。",
                       12, 2, colorWithHexString("#AE2C27"));
    sendMessageButton_ =
        views.addMainButton(*box, {15, 160, width - 30, 40}, "发送短信", &USMSCheckViewController::sendMessage);
    sendMessageButton_->setAccessibilityLabel("发送验证码");
    // Stays hidden until textCame has a number and a text that can be composed.
    sendMessageButton_->setHidden(true);
    checkAgainButton_ =
        views.addTextButton(*box, {15, 210, width - 30, 36}, kCheckAgain, &USMSCheckViewController::checkAgain);
    // Shown when nextCheckLater gives up, hidden again by startChecks.
    checkAgainButton_->setHidden(true);
}

void USMSCheckViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    // Once the SMS went out its receipt code stays; the checks go on by themselves.
    if (!sent_) getSMSMessage();
}

void USMSCheckViewController::getSMSMessage() {
    showWaitView();
    requests()
        .service(getMessageService_)
        ->getMessageRequestWith({{"m", "GetRegisterReceiptInfo"}, {"Mobile", tel_}},
                                [this](const UserDataAnswer& answer) { textCame(answer); });
}

namespace {
// A missing or malformed resultObj counts as a refusal, as does one without a result. True also
// guarantees that reply is an object, which textCame relies on when it looks up obj.
bool acceptedReply(const Json& reply) {
    return reply.is_object() && reply.contains("resultObj") && reply["resultObj"].is_object() &&
           reply["resultObj"].value("result", false) == true;
}
}  // namespace

// A failed request and a refusal both mean "not yet": neither is shown, and the loop goes on.
void USMSCheckViewController::checked(const UserDataAnswer& answer) {
    if (answer.failed() || !acceptedReply(answer.reply)) return nextCheckLater();
    // The loop ends before the form is pushed, so a pending timer cannot run another check behind
    // it.
    stopChecks();
    hideWaitView();
    push(RegistrationScreens::smsRegister(*context(), delegate(), tel_, object_, isPresent()));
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
    // Missing or wrongly typed parts become empty strings, so the one canCompose test below deals
    // with them.
    const Json obj = reply.contains("obj") && reply["obj"].is_object() ? reply["obj"] : Json::object();
    const std::string text =
        obj.contains("itemObject") && obj["itemObject"].is_string() ? obj["itemObject"].get<std::string>() : "";
    const std::string number =
        obj.contains("itemName") && obj["itemName"].is_string() ? obj["itemName"].get<std::string>() : "";
    // Without a text the form has no receipt code, without a number the composer no recipient.
    if (!MessageComposeViewController::canCompose({number}, text)) return showDialog("获取短信内容失败，请稍后重试");
    messageLabel_->setText("请使用注册手机，编辑短信内容\n" + text + " 发送到 " + number +
                           "\n(运营商收取一条短信资费)");
    // sendMessage and checkAgain read these two, so they are filled before the button appears and
    // the checks start.
    user_ = number;
    object_ = text;
    sendMessageButton_->setHidden(false);
    // The checks begin before the SMS is sent; while sent_ is false they have no limit.
    startChecks();
}

// Zeroes the count and checks at once, without waiting for the timer. When the SMS goes out during
// a running loop, this gives it the full kMaxChecks.
void USMSCheckViewController::startChecks() {
    checks_ = 0;
    checking_ = true;
    checkAgainButton_->setHidden(true);
    verifySMSMessage();
}

// Does nothing while the loop runs, since a second start would reset its count, nor before an
// instruction came.
void USMSCheckViewController::checkAgain() {
    if (checking_ || object_.empty()) return;
    showWaitView();
    startChecks();
}

// Clearing checking_ makes a late nextCheckLater return without setting a new timer. May be called
// when no loop is running.
void USMSCheckViewController::stopChecks() {
    checking_ = false;
    if (checkTimer_) checkTimer_->invalidate();
    checkTimer_.reset();
    if (checkUserService_) checkUserService_->requestCancel();
}

void USMSCheckViewController::verifySMSMessage() {
    if (!checking_ || isLeaving()) return;
    // startChecks can lead here while a timer is still pending; dropping it keeps one timer at
    // most.
    if (checkTimer_) checkTimer_->invalidate();
    checkTimer_.reset();
    ++checks_;
    requests()
        .service(checkUserService_)
        ->getMessageRequestWith({{"m", "VerifyRegisterReceiptInfo"}, {"Mobile", tel_}},
                                [this](const UserDataAnswer& answer) { checked(answer); });
}

// The next check from the loop, a pause after this answer, so that a check failing at once never
// starts the next one from inside its own report.
void USMSCheckViewController::nextCheckLater() {
    if (!checking_) return;
    // The checks are counted from the moment the SMS went out: a reader still writing it is never told
    // it did not arrive.
    if (sent_ && checks_ >= kMaxChecks) {
        // Reached on the answer to check 60: with 3 seconds between checks that makes 59 pauses,
        // 177 seconds, plus the time the answers took.
        checking_ = false;
        hideWaitView();
        checkAgainButton_->setHidden(false);
        showDialog(kNoSMSYet);
        return;
    }
    // The weak pointer lets the screen go away while a check is pending.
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
            // Set before the composer is dismissed, so that a following viewDidAppear does not
            // fetch a new instruction in place of the one already sent.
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
    // Comes before the base class leaves, so that the loop does not open the form over a screen on
    // its way out.
    stopChecks();
    UMyViewController::backAction();
}

}  // namespace paperlark
