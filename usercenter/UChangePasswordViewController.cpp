/*
 * Shows a form with the old and the new password, checks both before sending and passes them on in
 * one UpdatePassword request. The new password has to meet the common password rule and differ
 * from the old one. The screen closes from the answer handler, not when the button is pressed.
 */
#include "usercenter/UChangePasswordViewController.h"

#include "usercenter/AccountFields.h"
#include "usercenter/InputRules.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void UChangePasswordViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("修改密码");
    // The old password is read when the check runs, not when the form is built, so later edits
    // count: with "abc123" in both fields the dialog is returned, with "abc124" as the new one
    // there is no problem.
    auto unchanged = [this](const std::string& text) -> std::optional<FormProblem> {
        if (text == value("oldPassword")) return FormProblem::dialog("新、旧密码不能一致");
        return std::nullopt;
    };
    setFields({AccountFields::field("oldPassword", "原密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(FormField::accepted(InputRules::isPassword, "原始密码应为6-32位的字母或数字")),
               AccountFields::field("NewPassword", "新密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(FormField::firstOf({AccountFields::passwordRule(), unchanged}))});
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this);
    auto box = views.footer(80);
    submitButton_ = views.addSendButton(*box, {15, 16, box->bounds().width() - 30, 40}, "提交", kMessageSeconds,
                                        ButtonHold::Disable, EditingEnds::BeforeOnlineCheck);
}

void UChangePasswordViewController::submit(const Json& values) {
    requests()
        .service(changeService_)
        ->otherRequestWithData({{"oldUserPassword", values.value("oldPassword", "")},
                                {"newUserPassword", values.value("NewPassword", "")},
                                {"m", "UpdatePassword"}},
                               requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                                   // The form's sending state is ended before the screen goes
                                   // away.
                                   sendFinished();
                                   backAction();
                               }));
}

}  // namespace paperlark
