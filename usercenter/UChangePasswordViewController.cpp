#include "usercenter/UChangePasswordViewController.h"

#include "usercenter/InputRules.h"

namespace paperlark {

using namespace platform;

void UChangePasswordViewController::viewDidLoad() {
    setTitle("修改密码");
    auto unchanged = [this](const std::string& text) -> std::optional<FormProblem> {
        if (text == value("oldPassword")) return FormProblem::dialog("新、旧密码不能一致");
        return std::nullopt;
    };
    setFields({field("oldPassword", "原密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(FormField::accepted(InputRules::isPassword, "原始密码应为6-32位的字母或数字")),
               field("NewPassword", "新密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(FormField::firstOf({passwordRule(), unchanged}))});
    UMyViewController::viewDidLoad();
    useQDVTextFields();
    auto box = footer(80);
    submitButton_ = addMainButton(*box, {15, 16, box->bounds().width() - 30, 40}, "提交",
                                  &UChangePasswordViewController::submitAction);
    submitButton_->setAccessibilityLabel("提交");
}

void UChangePasswordViewController::submitAction() {
    endEditing();
    if (!isOnline(kMessageSeconds)) return;
    if (!checkFields()) return;
    showWaitView();
    submitButton_->setSelected(true);
    submitButton_->setEnabled(false);
    service(changeService_)
        ->otherRequestWithData({{"oldUserPassword", value("oldPassword")},
                                {"newUserPassword", value("NewPassword")},
                                {"m", "UpdatePassword"}});
}

void UChangePasswordViewController::OtherUserRequestSucceedwithMessage(
    const OptionalText&, const std::shared_ptr<NUserDataService>& service) {
    if (service != changeService_) return;
    requestEnded(*submitButton_);
    backAction();
}

void UChangePasswordViewController::OtherUserRequestSucceedWithType(const OptionalText&, const OptionalText&,
                                                                    const OptionalText& message,
                                                                    const std::shared_ptr<NUserDataService>& service) {
    if (service != changeService_) return;
    showReason(message);
    requestEnded(*submitButton_);
}

void UChangePasswordViewController::OtherUserRequestFailWithMessage(const OptionalText& message,
                                                                    const std::shared_ptr<NUserDataService>& service) {
    if (service != changeService_) return;
    requestEnded(*submitButton_);
    showFailure(message, kMessageSeconds);
}

}  // namespace paperlark
