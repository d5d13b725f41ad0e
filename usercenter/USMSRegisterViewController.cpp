/*
 * Collects a password, an optional invitation code and two box choices, and sends them with tel_
 * and receiptCode_ to create the account. Those two values come from the check screen and must be
 * set before submit runs. viewDidLoad builds the fields with their rules and the boxes; the terms
 * rule and submit read the boxes' state later, when the form is sent. The answer's handler records
 * the log-in and opens the identity choice.
 */
#include "usercenter/USMSRegisterViewController.h"

#include "core/data/Session.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/NavigationController.h"
#include "usercenter/AccountFields.h"
#include "usercenter/InputRules.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void USMSRegisterViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("短信注册");
    // The terms are checked after the password and before the invitation code.
    auto termsAgreed = [this](const std::string&) -> std::optional<FormProblem> {
        // The terms box has no field of its own, so this rule hangs on the invitation code's field
        // and ignores the text it is given.
        if (selectClauseButton_->isSelected()) return FormProblem::dialog("请同意Morvenleaf服务条款");
        return std::nullopt;
    };
    auto inviteFits = [](std::string_view invite) {
        // An empty code passes because the field is optional; 2 characters are refused, 3 to 10
        // pass and 11 are refused.
        const auto length = InputRules::characterCount(invite);
        return invite.empty() || (length >= 3 && length <= 10);
    };
    // submit reads the values back under these same names, password and invite, so a rename has to
    // be made in both places.
    setFields({AccountFields::field("password", "密码", "6-32位字母或数字", KeyboardType::ASCIICapable, true)
                   .checkedBy(AccountFields::passwordRule()),
               AccountFields::field("invite", "邀请码", "选填", KeyboardType::ASCIICapable)
                   .checkedBy(FormField::firstOf({termsAgreed, FormField::accepted(inviteFits, "邀请码错误")}))});
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this);
    auto box = views.footer(170);
    const float width = box->bounds().width();
    std::weak_ptr<USMSRegisterViewController> weak = self<USMSRegisterViewController>();
    // Capturing by reference works for boxButton itself, which is called only inside viewDidLoad;
    // the tap handler outlives that call and so holds just the weak pointer.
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
    // Terms agreed while the box is not selected; news wanted while it is.
    selectClauseButton_ = boxButton(6, "icon_user_choice_2.png", "icon_user_choice_1.png");
    selectClauseButton_->setAccessibilityLabel("同意条款");
    views.addLabel(*box, {48, 6, 100, 30}, "我已阅读并同意", 14);
    views.addTextButton(*box, {146, 6, 90, 30}, "《服务条款》", &USMSRegisterViewController::SeeTheServiceMessgae);
    // The pictures are given the other way round than for the terms box, so icon_user_choice_2.png
    // stands for yes in both.
    acceptMessageButton_ = boxButton(40, "icon_user_choice_1.png", "icon_user_choice_2.png");
    acceptMessageButton_->setAccessibilityLabel("接收短信");
    // News is on from the start; submit sends AcceptNews as 0 once the box is cleared.
    acceptMessageButton_->setSelected(true);
    views.addLabel(*box, {48, 40, width - 63, 30}, "接收Morvenleaf资讯", 14);
    submitButton_ = views.addSendButton(*box, {15, 84, width - 30, 40}, "注册", kMessageSeconds, ButtonHold::Select,
                                        EditingEnds::Never);
}

// Serves both boxes: it just flips the state, and what the state means is decided by the terms
// rule and by submit.
void USMSRegisterViewController::changeSelect(Button& box) {
    endEditing();
    box.setSelected(!box.isSelected());
}

void USMSRegisterViewController::SeeTheServiceMessgae() {
    endEditing();
    push(RegistrationScreens::staticPageScreen(*context(), RegistrationScreens::kPrivacyPage, "服务条款"));
}

void USMSRegisterViewController::submit(const Json& values) {
    requests().requestUser(userService_,
                           {{"m", "SubmitUserInfoByReceiptCode"},
                            {"Mobile", tel_},
                            {"ReceiptCode", receiptCode_},
                            {"UserPassword", values.value("password", "")},
                            {"InvitationCode", values.value("invite", "")},
                            {"AcceptNews", acceptMessageButton_->isSelected() ? 1 : 0}},
                           requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                               sendFinished();
                               // Recorded before the push, so that the identity screen opens with
                               // the log-in already noted.
                               context()->session().recordLogIn();
                               push(UserCentreScreens::selectIdentity(*context(), delegate(), false, isPresent()));
                           }));
}

void USMSRegisterViewController::backAction() {
    // Cancelled first, so that a late answer does not push the identity screen while this one is
    // leaving.
    cancelRequests();
    auto nav = navigationController();
    if (!nav) return UMyViewController::backAction();
    // Back past the check screen to the phone registration, two below; never below the root.
    const auto& stack = nav->viewControllers();
    // With root, phone, check and this form the count is 4, and index 1 is the phone screen. Below
    // 3 the unsigned subtraction would wrap round to a huge index, so the root at 0 is taken.
    const std::size_t count = stack.size();
    nav->popToViewController(stack[count >= 3 ? count - 3 : 0], true);
}

}  // namespace paperlark
