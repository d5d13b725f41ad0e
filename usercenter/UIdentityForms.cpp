/*
 * Shows one identity form for doctors and students and sends it as a single update request. The
 * shared class builds the four rows from texts_ and the two lists, and the derived classes supply
 * the wording, the lists, the name rule and their own parameters. readLists runs first in
 * viewDidLoad, and its lists stay in first_ and second_, because the rows hold only shown text and
 * submit needs them again to find the ids. An accepted reply ends the flow.
 */
#include "usercenter/UIdentityForms.h"

#include "account/UBaseQueueDao.h"
#include "core/data/Session.h"
#include "platform/ui/TextField.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/InputRules.h"
#include "usercenter/PickerEntries.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;
using pickerentries::textsOf;

namespace {

// These keys name the rows for fieldView, value and the submitted values. The derived classes read
// the place by the literal "place", so that key must change in both spots together.
constexpr const char* kName = "name";
constexpr const char* kPlace = "place";
constexpr const char* kFirst = "first";
constexpr const char* kSecond = "second";

}  // namespace

// The first match wins: with two entries of the same text and the ids 3 and 7, the result is 3.
long long UIdentityFormViewController::idOf(const Entries& entries, const std::string& text) {
    for (const auto& entry : entries)
        if (entry.first == text) return entry.second;
    return 0;
}

void UIdentityFormViewController::viewDidLoad() {
    setTitle("完善信息，定制您的Morvenleaf");
    // Has to come before setFields: the doctor's readLists also fills the branches that
    // firstBranches returns below.
    std::tie(first_, second_) = readLists();
    // The name is checked as typed, then trimmed (the field shows it trimmed) and checked again.
    auto name = [this](const std::string& text) -> std::optional<FormProblem> {
        // Only a field with no text at all stops here. A text that trims to nothing goes on to
        // checkName.
        if (text.empty()) return FormProblem::dialog(emptyNameMessage());
        const std::string trimmed = InputRules::trimmed(text);
        fieldView(kName)->setText(trimmed);
        if (auto message = checkName(trimmed)) return FormProblem::dialog(*message);
        return std::nullopt;
    };
    // A row still showing its prompt counts as unfilled, just like an empty one. For the two lists
    // the prompt also serves as the message.
    auto given = [](const char* prompt, const char* message) {
        return FormField::accepted(FormField::notEmptyNor(prompt), message);
    };
    setFields(
        {field(kName, "真实姓名", "请输入中文姓名").checkedBy(name),
         field(kPlace, texts_.placeLabel, texts_.placePrompt).checkedBy(given(texts_.placePrompt, texts_.placeMissing)),
         (firstBranches().empty() ? choiceField(kFirst, texts_.firstLabel, texts_.firstPrompt, textsOf(first_))
                                  : branchField(kFirst, texts_.firstLabel, texts_.firstPrompt, firstBranches()))
             .checkedBy(given(texts_.firstPrompt, texts_.firstPrompt)),
         choiceField(kSecond, texts_.secondLabel, texts_.secondPrompt, textsOf(second_))
             .checkedBy(given(texts_.secondPrompt, texts_.secondPrompt))});
    UMyViewController::viewDidLoad();
    auto box = footer(80);
    submitButton_ = addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "提交", kMessageSeconds,
                                  ButtonHold::Disable, EditingEnds::Never);
}

// The place is chosen, not typed: returning false keeps the keyboard down while the panel opens.
bool UIdentityFormViewController::textFieldShouldBeginEditing(TextField& field) {
    if (fieldView(kPlace).get() == &field) {
        openPlacePanel();
        return false;
    }
    return UMyViewController::textFieldShouldBeginEditing(field);
}

// Keyboard and wheel are put away first so that neither stays up with the panel. The callback
// holds the screen weakly, because the screen itself owns the panel through panel_; a choice made
// after the screen is gone is dropped.
void UIdentityFormViewController::openPlacePanel() {
    if (auto name = fieldView(kName)) name->resignFirstResponder();
    closePicker();
    std::weak_ptr<UIdentityFormViewController> weak = self<UIdentityFormViewController>();
    panel_ = HospitalSelectView::open(texts_.mode, value(kPlace), [weak](const std::string& chosen) {
        if (auto me = weak.lock()) {
            if (auto place = me->fieldView(kPlace)) place->setText(chosen);
        }
    });
    panel_->show();
}

// The chosen texts become ids here, and a text found in neither list goes out as 0. TrueName and m
// are set after identityParams, so they win over equal keys from a derived class.
void UIdentityFormViewController::submit(const Json& values) {
    Json params = identityParams(idOf(first_, values.value(kFirst, "")), idOf(second_, values.value(kSecond, "")));
    params["TrueName"] = values.value(kName, "");
    params["m"] = "UpdateUserInfoOneV2";
    auto request = service(userService_);
    request->setIOutDelegate(delegate());
    // On success the log-in is recorded and the welcome shown before closeFlow(false), which
    // dismisses a presented flow or pops to the root screen.
    request->RequestWithData(params, formAnswer(kMessageSeconds, [this](const UserDataAnswer&) {
                                 if (recordsLogin()) session().recordLogIn();
                                 sendFinished();
                                 showMessage(kWelcome, kMessageSeconds);
                                 closeFlow(false);
                             }));
}

// The panel is taken away before the screen goes back; panel_ is null when it was never opened.
void UIdentityFormViewController::backAction() {
    if (panel_) panel_->removeFromSuperview();
    UMyViewController::backAction();
}

// Doctor.

UDocRegisterViewController::UDocRegisterViewController()
    : UIdentityFormViewController({HospitalPicker::Mode::Hospital, "所在医院", "输入所在医院", "科室", "请选择科室",
                                   "职称", "请选择职称", "请输入所在医院"}) {}

std::pair<UIdentityFormViewController::Entries, UIdentityFormViewController::Entries>
UDocRegisterViewController::readLists() {
    // The branches feed the two-level wheel, while the flat entries let idOf find the id of the
    // text chosen there. The pair's order, specialties then titles, must match the arguments of
    // identityParams.
    auto dao = UBaseQueueDao::init();
    auto tree = pickerentries::specialtyTree(dao->getSpecials());
    branches_ = std::move(tree.branches);
    return {std::move(tree.entries), entriesOf(dao->getTitles())};
}

std::optional<std::string> UDocRegisterViewController::checkName(const std::string& trimmed) {
    if (!InputRules::isChineseName(trimmed)) return std::string("请输入中文真实姓名，让朋友更容易找到您");
    return std::nullopt;
}

Json UDocRegisterViewController::identityParams(long long specialId, long long titlesId) {
    return {{"Hospital", value("place")},
            {"MediacalSpeciality", std::to_string(specialId)},
            {"Position", std::to_string(titlesId)},
            {"UserType", "200"},
            {"Status", "-1"}};
}

// Student.

UStuRegisterViewController::UStuRegisterViewController()
    : UIdentityFormViewController({HospitalPicker::Mode::University, "就读医学院", "输入就读医学院", "专业",
                                   "请选择专业", "学历", "请选择学历", "请输入就读医学院"}) {}

std::pair<UIdentityFormViewController::Entries, UIdentityFormViewController::Entries>
UStuRegisterViewController::readLists() {
    auto dao = UBaseQueueDao::init();
    return {entriesOf(dao->getSubjects()), entriesOf(dao->getRecords())};
}

std::optional<std::string> UStuRegisterViewController::checkName(const std::string& trimmed) {
    // The length is tested first, so a single character is answered as a missing name and only
    // longer texts as a wrong one.
    if (InputRules::characterCount(trimmed) < 2) return std::string("请输入姓名");
    if (!InputRules::isChineseName(trimmed)) return std::string("请输入正确的姓名");
    return std::nullopt;
}

// The arguments follow the order of readLists, subject then record, although the degree is written
// first here.
Json UStuRegisterViewController::identityParams(long long subjectId, long long recordId) {
    return {{"University", value("place")},
            {"Degree", std::to_string(recordId)},
            {"UniversitySpeciality", std::to_string(subjectId)},
            {"UserType", "100"},
            {"Status", "-1"}};
}

}  // namespace paperlark
