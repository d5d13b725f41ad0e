#include "usercenter/ULoginViewController.h"

#include "account/NewShare.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "platform/ui/Label.h"
#include "usercenter/InputRules.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kNoNetwork = "亲，请连接网络！";
}

void ULoginViewController::viewDidLoad() {
    setTitle("登录");
    setFields(
        {field("account", "账号", "手机号/邮箱", KeyboardType::EmailAddress)
             .checkedBy(FormField::filled("请输入您的手机号或邮箱")),
         field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
             .checkedBy(FormField::filled("请输入密码", InputRules::isPassword, "密码应为6-32位的字母/数字/下划线"))});
    setMessageSeconds(kMessageSeconds);
    UMyViewController::viewDidLoad();
    useQDVTextFields();
    setHeaderPicture("bg_user_pic.png", 100);
    auto box = footer(170);
    const float width = box->bounds().width();
    auto warn = Label::create({15, 4, width - 30, 20});
    warn->setText("可使用Morvenleaf账号登录");
    warn->setFont(Font::systemFontOfSize(12));
    warn->setTextColor(colorWithHexString("#94A094"));
    warn->setBackgroundColor(Color::clear());
    box->addSubview(warn);
    submitButton_ = addMainButton(*box, {15, 30, width - 30, 40}, "登录", &ULoginViewController::submitAction);
    submitButton_->setAccessibilityLabel("提交");
    forgetButton_ = addTextButton(*box, {15, 80, 90, 30}, "忘记密码？", &ULoginViewController::forgetAction);
    registerButton_ = addTextButton(*box, {width - 105, 80, 90, 30}, "免费注册", &ULoginViewController::GotoRegister);
}

void ULoginViewController::viewWillAppear(bool animated) {
    UMyViewController::viewWillAppear(animated);
    if (auto name = NewShare::getUserName(); name && !name->empty()) fieldView("account")->setText(*name);
}

void ULoginViewController::viewDidAppear(bool animated) {
    UMyViewController::viewDidAppear(animated);
    if (InputRules::characterCount(value("account")) < 2)
        fieldView("account")->becomeFirstResponder();
    else
        fieldView("password")->becomeFirstResponder();
}

void ULoginViewController::submitAction() {
    if (!NewShare::isConnect()) return showMessage(kNoNetwork);
    if (!checkFields()) return;
    endEditing();
    submitButton_->setSelected(true);
    submitButton_->setUserInteractionEnabled(false);
    showWaitView();
    account_ = value("account");
    password_ = value("password");
    auto request = service(iUserService_);
    request->setIOutDelegate(delegate());
    // The request layer encodes each value once, so the account stays one parameter.
    request->RequestWithData({{"m", "LoginV2"}, {"Account", account_}, {"UserPassword", password_}});
}

void ULoginViewController::requestEnded() {
    hideWaitView();
    submitButton_->setSelected(false);
    submitButton_->setUserInteractionEnabled(true);
}

void ULoginViewController::UserRequestSucceedWithType(const OptionalText& type, const OptionalText& value,
                                                      const std::shared_ptr<NUserDataService>& service) {
    if (service != iUserService_) return;
    hideWaitView();
    NewShare::setLogin();
    NewShare::setUserName(account_);
    const std::string password = std::move(password_);
    password_.clear();
    if (type == "BingMobile" || type == "iBingMobile") {
        // The log-in button stays inactive on this path, as after any accepted log-in.
        push(ScreenRegistry::make(ScreenKind::kBindPhone, {{"password", password},
                                                           {"telNum", value.value_or("")},
                                                           {"isNeedBack", type == "BingMobile"},
                                                           {"isPresent", isPresent()}}));
        return;
    }
    routeByStatus(kMessageSeconds, isNeedBack());
}

void ULoginViewController::UserRequestSucceedWithTypeMessage(const OptionalText& type, const OptionalText& value,
                                                             const OptionalText& message,
                                                             const std::shared_ptr<NUserDataService>& service) {
    if (service != iUserService_) return;
    requestEnded();
    NewShare::setUserName(account_);
    if (type == "mobile")
        push(UserCentreScreens::activate(delegate(), value.value_or(""), isPresent()));
    else if (type == "email")
        push(UserCentreScreens::emailActivate(delegate(), value.value_or(""), password_, isPresent()));
    password_.clear();
    if (message && !message->empty()) showDialog(*message);
}

void ULoginViewController::UserRequestFailWithMessage(const OptionalText& message,
                                                      const std::shared_ptr<NUserDataService>& service) {
    if (service != iUserService_) return;
    requestEnded();
    password_.clear();
    showFailure(message, kMessageSeconds);
}

void ULoginViewController::GotoRegister() {
    if (!NewShare::isConnect()) return showMessage(kNoNetwork);
    push(RegistrationScreens::registration(delegate(), isPresent(), false));
}

void ULoginViewController::forgetAction() {
    endEditing();
    const std::string account = value("account");
    push(RegistrationScreens::forgetPassword(delegate(), !account.empty() && InputRules::looksLikeEmail(account),
                                             isPresent()));
}

void ULoginViewController::backAction() {
    cancelRequests();
    closeFlow(true);
}

}  // namespace paperlark
