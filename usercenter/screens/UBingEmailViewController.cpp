/*
 * Binds an e-mail address to the account after asking for the password. Each edit of the address
 * feeds a drop-down list, and a choice there comes back through selectEmailAction() and is written
 * into the field. submitAction() checks the input and sends one request; the three answer handlers
 * ignore other services, end the request on the button and pass on the server's text.
 */
#include "usercenter/screens/UBingEmailViewController.h"

#include "platform/ui/TextField.h"
#include "usercenter/screens/InputRules.h"

namespace paperlark {

using namespace platform;

void UBingEmailViewController::viewDidLoad() {
    setTitle("绑定邮箱");
    setFields({field("email", "邮箱", "请输入邮箱地址", KeyboardType::EmailAddress, false, emailNum_),
               field("password", "账号密码", "请输入登录密码", KeyboardType::Default, true)});
    UMyViewController::viewDidLoad();
    auto box = footer(80);
    submitButton_ = mainButton({15, 20, box->bounds().width() - 30, 40}, "绑定");
    addAction(*submitButton_, &UBingEmailViewController::submitAction);
    box->addSubview(submitButton_);
    addAction(*fieldView("email"), &UBingEmailViewController::textField, EditingChanged);
    // Under the address row, scrolling with the form.
    const float left = kLabelWidth + 15;
    // Starts one row height down, below the first row, and ends 15 short of the right edge: with
    // left at 95 in a view 320 wide, the width is 210 and the list ends at 305.
    emailPicker_ =
        QDVDropDownEmailList::initWithDropFrame({left, kRowHeight, view()->bounds().width() - left - 15, 100});
    emailPicker_->setDelegate(std::weak_ptr<QDVDropDownEmailListDelegate>(self<UBingEmailViewController>()));
    emailPicker_->setHidden(true);
    table()->addSubview(emailPicker_);
}

// Runs on each edit. An empty field has nothing to complete, so the list is hidden; otherwise both
// parts of the typed text are set before show() is called.
void UBingEmailViewController::textField() {
    const std::string typed = value("email");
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

void UBingEmailViewController::selectEmailAction(const std::string& email) {
    auto field = fieldView("email");
    field->setText(email);
    field->resignFirstResponder();
    emailPicker_->setHidden(true);
}

// Stops at the first failed check with its own text, before the button is marked or a request is
// sent. The address is read once, so the text checked is the text sent.
void UBingEmailViewController::submitAction() {
    endEditing();
    if (!isOnline(kMessageSeconds)) return;
    const std::string email = value("email");
    if (email.empty()) {
        showDialog("请输入邮箱");
        return;
    }
    if (!InputRules::looksLikeEmail(email)) {
        showDialog("邮箱格式不正确");
        return;
    }
    if (!InputRules::isPassword(value("password"))) return showDialog(kBadPassword);
    showWaitView();
    submitButton_->setSelected(true);
    // The request layer encodes each value once.
    service(BingService_)
        ->otherRequestWithData({{"m", "TieEmail2"}, {"Email", email}, {"UserPassword", value("password")}});
}

void UBingEmailViewController::OtherUserRequestSucceedwithMessage(const OptionalText& message,
                                                                  const std::shared_ptr<NUserDataService>& service) {
    if (service != BingService_) return;
    requestEnded(*submitButton_);
    showReason(message);
}

void UBingEmailViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                               const OptionalText& message,
                                                               const std::shared_ptr<NUserDataService>& service) {
    if (service != BingService_) return;
    requestEnded(*submitButton_);
    showReason(message);
}

void UBingEmailViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                               const std::shared_ptr<NUserDataService>& service) {
    if (service != BingService_) return;
    requestEnded(*submitButton_);
    showFailure(message, kMessageSeconds);
}

// Pending requests are cancelled before the base leaves the screen, so no answer is awaited for a
// closed form.
void UBingEmailViewController::backAction() {
    cancelRequests();
    UMyViewController::backAction();
}

}  // namespace paperlark
