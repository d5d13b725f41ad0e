#include "usercenter/UIdentityFormViewController.h"

#include "core/data/Session.h"
#include "usercenter/InputRules.h"
#include "usercenter/PickerEntries.h"

namespace paperlark {

using namespace platform;
using pickerentries::idOf;
using pickerentries::textsOf;

namespace {

constexpr const char* kName = "name";
constexpr const char* kPlace = "place";
constexpr const char* kFirst = "first";
constexpr const char* kSecond = "second";

}  // namespace

void UIdentityFormViewController::viewDidLoad() {
    setTitle("完善信息，定制您的Morvenleaf");
    std::tie(first_, second_) = readLists();
    // The name is checked as typed, then trimmed (the field shows it trimmed) and checked again.
    auto name = [this](const std::string& text) -> std::optional<FormProblem> {
        if (text.empty()) return FormProblem::dialog(emptyNameMessage());
        const std::string trimmed = InputRules::trimmed(text);
        fieldView(kName)->setText(trimmed);
        if (auto message = checkName(trimmed)) return FormProblem::dialog(*message);
        return std::nullopt;
    };
    setFields({field(kName, "真实姓名", "请输入中文姓名").checkedBy(name),
               field(kPlace, texts_.placeLabel, texts_.placePrompt)
                   .checkedBy(FormField::chosen(texts_.placePrompt, texts_.placeMissing)),
               (firstBranches().empty() ? choiceField(kFirst, texts_.firstLabel, texts_.firstPrompt, textsOf(first_))
                                        : branchField(kFirst, texts_.firstLabel, texts_.firstPrompt, firstBranches()))
                   .checkedBy(FormField::chosen(texts_.firstPrompt, texts_.firstPrompt)),
               choiceField(kSecond, texts_.secondLabel, texts_.secondPrompt, textsOf(second_))
                   .checkedBy(FormField::chosen(texts_.secondPrompt, texts_.secondPrompt))});
    setPlaceField(kPlace, texts_.mode);
    UMyViewController::viewDidLoad();
    auto box = footer(80);
    submitButton_ = addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "提交", kMessageSeconds,
                                  ButtonHold::Disable, EditingEnds::Never);
}

void UIdentityFormViewController::openPlacePanel() {
    UMyViewController::openPlacePanel(kPlace);
}

void UIdentityFormViewController::submit(const Json& values) {
    Json params = identityParams(idOf(first_, values.value(kFirst, "")), idOf(second_, values.value(kSecond, "")));
    params["TrueName"] = values.value(kName, "");
    params["m"] = "UpdateUserInfoOneV2";
    requestUser(userService_, params, formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                    if (recordsLogin()) session().recordLogIn();
                    sendFinished();
                    showMessage(kWelcome, kMessageSeconds);
                    closeFlow(false);
                }));
}

}  // namespace paperlark
