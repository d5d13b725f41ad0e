/*
 * Runs a form for a user's identity: a name, a place and two chosen entries, sent together as
 * UpdateUserInfoOneV2. Subclasses supply the lists, the name check and their own parameters
 * through virtual hooks. places_ handles the field that opens a panel, and entries_ turns the two
 * choices into the ids that submit() passes to identityParams(). The answer handler ends the
 * sending state and then closes the flow.
 */
#include "usercenter/UIdentityFormViewController.h"

#include "core/data/Session.h"
#include "usercenter/AccountFields.h"
#include "usercenter/InputRules.h"
#include "usercenter/PickerEntries.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kName = "name";
// UDocRegisterViewController reads this field by the literal "place", so the key cannot change
// here alone.
constexpr const char* kPlace = "place";
constexpr const char* kFirst = "first";
constexpr const char* kSecond = "second";

}  // namespace

void UIdentityFormViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("完善信息，定制您的Morvenleaf");
    // Has to precede firstBranches() below, because a subclass may fill its branches while reading
    // the lists.
    auto [first, second] = readLists();
    // The name is checked as typed, then trimmed (the field shows it trimmed) and checked again.
    auto name = [this](const std::string& text) -> std::optional<FormProblem> {
        // An empty text is caught here; one of blanks alone passes this test, is trimmed and gets
        // its verdict from checkName().
        if (text.empty()) return FormProblem::dialog(emptyNameMessage());
        const std::string trimmed = InputRules::trimmed(text);
        fieldView(kName)->setText(trimmed);
        if (auto message = checkName(trimmed)) return FormProblem::dialog(*message);
        return std::nullopt;
    };
    // Without branches the first list is flat; otherwise it is passed together with them. Both
    // arms of the conditional move from first, but just one of them runs.
    setFields(
        {AccountFields::field(kName, "真实姓名", "请输入中文姓名").checkedBy(name),
         AccountFields::field(kPlace, texts_.placeLabel, texts_.placePrompt)
             .checkedBy(FormField::chosen(texts_.placePrompt, texts_.placeMissing)),
         (firstBranches().empty()
              ? entries_.entryField(kFirst, texts_.firstLabel, texts_.firstPrompt, std::move(first))
              : entries_.entryField(kFirst, texts_.firstLabel, texts_.firstPrompt, {firstBranches(), std::move(first)}))
             .checkedBy(FormField::chosen(texts_.firstPrompt, texts_.firstPrompt)),
         entries_.entryField(kSecond, texts_.secondLabel, texts_.secondPrompt, std::move(second))
             .checkedBy(FormField::chosen(texts_.secondPrompt, texts_.secondPrompt))});
    places_.setPlaceField(kPlace, texts_.mode);
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this, {kName});
    auto box = views.footer(80);
    submitButton_ = views.addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "提交", kMessageSeconds,
                                        ButtonHold::Disable, EditingEnds::Never);
}

void UIdentityFormViewController::openPlacePanel() {
    places_.openPlacePanel(kPlace);
}

bool UIdentityFormViewController::textFieldShouldBeginEditing(TextField& field) {
    // Returning false keeps the field from being edited by keyboard when places_ opens a panel for
    // it.
    if (places_.opensPanel(field)) return false;
    return UMyViewController::textFieldShouldBeginEditing(field);
}

void UIdentityFormViewController::submit(const Json& values) {
    Json params = identityParams(entries_.entryId(kFirst), entries_.entryId(kSecond));
    // Set after identityParams(), so these two values win over any that a subclass put under the
    // same keys.
    params["TrueName"] = values.value(kName, "");
    params["m"] = "UpdateUserInfoOneV2";
    requests().requestUser(userService_, params, requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
        if (recordsLogin()) context()->session().recordLogIn();
        sendFinished();
        closeFlowSaying(kWelcome, kMessageSeconds, false);
    }));
}

}  // namespace paperlark
