/*
 * Builds a form of e-mail address and password and submits it to bind the address. Each edit of
 * the address goes through textField to the drop-down list, and a choice comes back through
 * selectEmailAction, which has the list fill the field. The answer's message is shown without
 * closing the screen, so the user leaves by backAction.
 */
#include "usercenter/UBingEmailViewController.h"

#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"
#include "usercenter/InputRules.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void UBingEmailViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("绑定邮箱");
    setFields({AccountFields::field("email", "邮箱", "请输入邮箱地址", KeyboardType::EmailAddress, false, emailNum_)
                   .checkedBy(FormField::firstOf({FormField::accepted(FormField::notEmptyNor(), "请输入邮箱"),
                                                  FormField::accepted(InputRules::looksLikeEmail, "邮箱格式不正确")})),
               AccountFields::field("password", "账号密码", "请输入登录密码", KeyboardType::Default, true)
                   .checkedBy(AccountFields::passwordRule())});
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this);
    auto box = views.footer(80);
    submitButton_ = views.addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "绑定", kMessageSeconds,
                                        ButtonHold::Select, EditingEnds::BeforeOnlineCheck);
    // The handler uses emailPicker_, which is created just below, so no edit may be reported
    // before viewDidLoad is done.
    addAction(*fieldView("email"), &UBingEmailViewController::textField, EditingChanged);
    // Under the address row, scrolling with the form.
    const float left = kLabelWidth + 15;
    // One row height down is right only while the address is the first field. The width leaves 15
    // free on the right: a left of 100 in a view 320 wide gives 205.
    emailPicker_ = QDVDropDownEmailList::dropIn(*table(), {left, kRowHeight, view()->bounds().width() - left - 15, 100},
                                                self<UBingEmailViewController>());
}

void UBingEmailViewController::textField() {
    emailPicker_->offer(value("email"));
}

void UBingEmailViewController::selectEmailAction(const std::string& email) {
    emailPicker_->fill(fieldView("email"), email);
}

void UBingEmailViewController::submit(const Json& values) {
    // The request layer encodes each value once.
    requests()
        .service(BingService_)
        ->otherRequestWithData(
            {{"m", "TieEmail2"}, {"Email", values.value("email", "")}, {"UserPassword", values.value("password", "")}},
            requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer& answer) {
                // Ends the sending state before the message appears, since the form stays open and
                // can be sent again.
                sendFinished();
                showReason(answer.message);
            }));
}

// Cancels first, so that a pending binding does not answer to a screen being left.
void UBingEmailViewController::backAction() {
    cancelRequests();
    UMyViewController::backAction();
}

}  // namespace paperlark
