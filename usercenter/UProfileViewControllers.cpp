/*
 * Runs three screens: the doctor's profile, the student's profile, and the step that turns a
 * student into a doctor. Both profiles share one path: viewDidLoad builds rows from the subclass's
 * places and choices and asks for the profile, loaded fills the rows, and submit sends the
 * subclass's saveParams with the common fields added. isChange_ ties editing to leaving: touching
 * a row sets it, a successful load or the answer to a save clears it, and backAction sends while
 * it is set. Wheel rows show texts while the server deals in ids, so the entry lists translate
 * both ways.
 */
#include "usercenter/UProfileViewControllers.h"

#include "account/UBaseQueueDao.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/PickerEntries.h"
#include "usercenter/UBingEmailViewController.h"
#include "usercenter/UBingTelViewController.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;
using pickerentries::textsOf;

namespace {

// These are row keys, not the server's names: the name row is filled from "truename" and sent as
// "TrueName".
constexpr const char* kProfileName = "name";
constexpr const char* kMobile = "mobile";
constexpr const char* kEmail = "email";

// The bound number and address share their row with the bind button: a long one takes a smaller font
// rather than be cut short.
void fitShownText(TextField& field) {
    // The field's width less 6 and both side views: a field 300 wide with a 56 wide bind button
    // and no left view leaves 238.
    float room = field.bounds().width() - 6;
    if (auto right = field.rightView()) room -= right->frame().width();
    if (auto left = field.leftView()) room -= left->frame().width();
    Font font = Font::systemFontOfSize(17);
    // Steps down from 17 by half a point, at most 14 times. A text still too wide at 10 stays at
    // 10.
    while (font.pointSize() > 10 && TextMetrics::widthOfLine(field.text(), font) > room)
        font = font.fontWithSize(font.pointSize() - 0.5f);
    field.setFont(font);
}

// Reads the flag nested in resultObj. Only loaded uses this; saved goes by answer.accepted()
// instead.
bool accepted(const Json& reply) {
    return jsonBool(jsonObject(reply, "resultObj"), "result");
}

}  // namespace

// No match gives nullopt rather than an empty text, so showChoices can leave the row as it was
// when the id is not in the list.
std::optional<std::string> UProfileViewController::textOf(const Entries& entries, long long id) {
    for (const auto& entry : entries)
        if (entry.second == id) return entry.first;
    return std::nullopt;
}

// The reverse of textOf, matching the whole text. The first match wins, so of two entries with the
// same text only the first one's id can be returned; 0 means there was no match.
long long UProfileViewController::idOf(const Entries& entries, const std::string& text) {
    for (const auto& entry : entries)
        if (entry.first == text) return entry.second;
    return 0;
}

// Rows are set before the base viewDidLoad runs, and fieldView is used only after it. The load is
// requested last, when the rows and bind buttons that loaded fills are in place.
void UProfileViewController::viewDidLoad() {
    setTitle("用户信息");
    // Read once and kept, because filling the rows, finding ids and recognising a tapped wheel row
    // all go back to these entries. places() is simply called again wherever it is needed.
    choices_ = readChoices();
    std::vector<FormField> rows{field(kProfileName, "真实姓名", "请输入姓名")
                                    .checkedBy(FormField::accepted(FormField::notEmptyNor(), "请输入姓名")),
                                field(kMobile, "手机", ""), field(kEmail, "邮箱", "")};
    // A row without a missing text gets an empty Validator and may stay blank, as the doctor's
    // school does. Otherwise the rule knows the prompt too, so that a prompt left in the row is
    // not taken for a value.
    auto given = [](const std::string& prompt, const char* missing) {
        return missing ? FormField::accepted(FormField::notEmptyNor(prompt), missing) : FormField::Validator();
    };
    for (const auto& place : places())
        rows.push_back(field(place.key, place.label, place.prompt).checkedBy(given(place.prompt, place.missing)));
    // Only a choice with branches becomes a two-level wheel, like the doctor's department; the
    // others list the texts of their entries.
    for (const auto& choice : choices_)
        rows.push_back((choice.branches.empty()
                            ? choiceField(choice.key, choice.label, choice.prompt, textsOf(choice.entries))
                            : branchField(choice.key, choice.label, choice.prompt, choice.branches))
                           .checkedBy(given(choice.prompt, choice.missing)));
    setFields(std::move(rows));
    UMyViewController::viewDidLoad();
    // The number and the address change only through binding.
    for (const char* key : {kMobile, kEmail}) fieldView(key)->setTextColor(Color::darkGray());
    BingTelButton_ = bindButton(&UProfileViewController::BingTelAction);
    BingTelButton_->setAccessibilityLabel("绑定手机");
    BingEmailButton_ = bindButton(&UProfileViewController::BingEmailAction);
    BingEmailButton_->setAccessibilityLabel("绑定邮箱");
    for (auto [key, button] : {std::pair{kMobile, BingTelButton_}, std::pair{kEmail, BingEmailButton_}}) {
        auto shown = fieldView(key);
        shown->setRightView(button);
        shown->setRightViewMode(ViewMode::Always);
    }
    // Both start as unbound until loaded sets them from "authenticatemobile" and
    // "authenticateemail".
    fillBindButton(BingTelButton_, false);
    fillBindButton(BingEmailButton_, false);
    // The save button covers 20 to 60 and extra buttons start at 70. The student's, 34 high, ends
    // at 104, within the 140.
    auto box = footer(140);
    submitButton_ = addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "保存", kMessageSeconds,
                                  ButtonHold::Disable, EditingEnds::AfterCheck);
    addFooterButtons(*box, 70);
    // Setting up the rows is not a change by the user, so back leaves at once if nothing is
    // touched.
    isChange_ = false;
    showWaitView();
    service(dataService_)->getUserData([this](const UserDataAnswer& answer) { loaded(answer); });
}

// The title is left to fillBindButton. The width of 56 is what fitShownText takes off the room for
// the number or address.
std::shared_ptr<Button> UProfileViewController::bindButton(void (UProfileViewController::*action)()) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({0, 7, 56, 30});
    button->setTitleColor(Color::white(), StateNormal);
    button->setTitleFont(Font::systemFontOfSize(13));
    // If the image is not found, the button keeps its title and action and just has no background.
    if (auto background = ViewEnvironment::imageNamed("btn_bg_n_3.png")) {
        button->setBackgroundImage(background->stretchableImage(2, 2), StateNormal);
        button->setBackgroundImage(background->stretchableImage(2, 2), StateSelected);
    }
    addAction(*button, action);
    return button;
}

// The title also serves as state: BingTelAction and BingEmailAction compare it with kUnbound, so
// changing how it is set changes what they pass on.
void UProfileViewController::fillBindButton(const std::shared_ptr<Button>& button, bool verified) {
    button->setTitle(verified ? kBound : kUnbound, StateNormal);
}

// The pointer leads into choices_, so it must not be kept across a new assignment of that list.
const UProfileViewController::Choice* UProfileViewController::choice(const std::string& key) const {
    for (const auto& entry : choices_)
        if (entry.key == key) return &entry;
    return nullptr;
}

// The id is looked up from the text shown in the row; no selection is stored apart from it. An
// empty row, an unknown key and a text outside the entries all give 0.
long long UProfileViewController::choiceId(const std::string& key) const {
    const std::string text = value(key);
    if (text.empty()) return 0;
    const Choice* entry = choice(key);
    return entry ? idOf(entry->entries, text) : 0;
}

bool UProfileViewController::missing(const std::string& key, const std::string& prompt) const {
    const std::string text = value(key);
    return text.empty() || text == prompt;
}

bool UProfileViewController::textFieldShouldBeginEditing(TextField& field) {
    // The number and the address change only through binding; their rows hold the bind buttons.
    if (fieldView(kMobile).get() == &field || fieldView(kEmail).get() == &field) return false;
    // A place is picked in the panel, so editing is refused and the keyboard stays away.
    for (const auto& place : places()) {
        if (fieldView(place.key).get() == &field) {
            openPlacePanel(place.key);
            return false;
        }
    }
    // Opening a wheel already counts as a change, even if nothing new is picked, so back will then
    // send the form.
    for (const auto& entry : choices_)
        if (fieldView(entry.key).get() == &field) isChange_ = true;
    return UMyViewController::textFieldShouldBeginEditing(field);
}

// Marks the form when editing begins, without comparing texts: entering the name row and leaving
// it as it was still counts.
void UProfileViewController::textFieldDidBeginEditing(TextField& field) {
    isChange_ = true;
    UMyViewController::textFieldDidBeginEditing(field);
}

void UProfileViewController::openPlacePanel(const std::string& key) {
    isChange_ = true;
    // The name may be in the middle of being typed, so its keyboard is put away before the panel
    // shows.
    if (auto name = fieldView(kProfileName)) name->resignFirstResponder();
    HospitalPicker::Mode mode = HospitalPicker::Mode::Hospital;
    for (const auto& place : places())
        if (place.key == key) mode = place.mode;
    // The panel's callback must not keep the screen alive; once the screen is gone, a choice is
    // dropped.
    std::weak_ptr<UProfileViewController> weak = self<UProfileViewController>();
    closePicker();
    // The profile draws no row grey: the label's own hospital is listed like the others.
    panel_ = HospitalSelectView::open(
        mode, value(key),
        [weak, key](const std::string& chosen) {
            if (auto me = weak.lock()) {
                if (auto place = me->fieldView(key)) place->setText(chosen);
            }
        },
        false);
    panel_->show();
}

// With an entry {"X", 3}, a 3 in the reply field puts "X" in the row. This text must stay one of
// the entries, since choiceId finds the id through it when saving.
void UProfileViewController::showChoices(const Json& obj) {
    for (const auto& entry : choices_) {
        if (!entry.replyField) continue;
        if (auto text = textOf(entry.entries, jsonInt(obj, entry.replyField))) fieldView(entry.key)->setText(*text);
    }
}

// A failed or refused load goes to leave() and not backAction(), which would send the form if a
// row had been touched during the wait.
void UProfileViewController::loaded(const UserDataAnswer& answer) {
    hideWaitView();
    if (answer.failed()) {
        showDialog("用户信息加载失败");
        // Nothing was loaded, so nothing may be saved over the profile, whatever was touched meanwhile.
        return leave();
    }
    const Json& reply = answer.reply;
    // The server's own reason is shown if it gives one. A refusal that has resultObj but no reason
    // closes the screen without a dialog.
    if (!accepted(reply)) {
        const auto reason = jsonText(jsonObject(reply, "resultObj"), "reason");
        if (reason && !reason->empty()) showDialog(*reason);
        // A body that is no answer at all is a failed load.
        else if (!reply.is_object() || !reply.contains("resultObj"))
            showDialog("用户信息加载失败");
        leave();
        return;
    }
    // The whole reply is kept, not just "obj", so readers of UserInfoData() must step into "obj"
    // themselves.
    UserInfoData_ = reply;
    const Json& obj = jsonObject(reply, "obj");
    fieldView(kProfileName)->setText(jsonText(obj, "truename").value_or(""));
    fieldView(kMobile)->setText(jsonText(obj, "mobile").value_or(""));
    fieldView(kEmail)->setText(jsonText(obj, "email").value_or(""));
    // Must follow setText, since it measures the text now in the row, and needs the bind buttons
    // already set as right views.
    for (const char* key : {kMobile, kEmail}) fitShownText(*fieldView(key));
    for (const auto& place : places()) fieldView(place.key)->setText(jsonText(obj, place.replyField).value_or(""));
    fillBindButton(BingTelButton_, jsonBool(obj, "authenticatemobile"));
    fillBindButton(BingEmailButton_, jsonBool(obj, "authenticateemail"));
    showChoices(obj);
    // Filling the rows is no edit, and a touch made during the wait no longer counts, because the
    // loaded values have replaced what was there.
    isChange_ = false;
}

void UProfileViewController::BingTelAction() {
    endEditing();
    auto screen = UBingTelViewController::init();
    // An unbound number is handed on to the binding screen; once it is bound, that screen opens
    // without it.
    if (BingTelButton_->titleForState(StateNormal) == kUnbound) screen->setTelNum(value(kMobile));
    push(screen);
}

void UProfileViewController::BingEmailAction() {
    endEditing();
    auto screen = UBingEmailViewController::init();
    if (BingEmailButton_->titleForState(StateNormal) == kUnbound) screen->setEmailNum(value(kEmail));
    push(screen);
}

// The subclass supplies its own parameters first and the common ones are added on top, so a common
// key would replace the same key from saveParams. The number and address are sent as shown
// although they cannot be edited here.
void UProfileViewController::submit(const Json& values) {
    Json params = saveParams();
    params["m"] = "UpdateUserInfo";
    params["TrueName"] = values.value(kProfileName, "");
    params["Mobile"] = values.value(kMobile, "");
    params["Email"] = values.value(kEmail, "");
    auto request = service(UpUserService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData(params, [this](const UserDataAnswer& answer) { saved(answer); });
}

void UProfileViewController::saved(const UserDataAnswer& answer) {
    sendFinished();
    // Must be cleared before backAction(), which would otherwise send the form again instead of
    // leaving.
    isChange_ = false;
    if (answer.accepted()) return backAction();
    if (answer.refused()) return showReason(answer.message);
    showFailure(answer.message, kMessageSeconds);
}

// With changes this only sends, and the screen stays open. When the save is accepted, saved()
// calls it again with the flag cleared, and that second pass leaves.
void UProfileViewController::backAction() {
    if (isChange_) {
        send();
        return;
    }
    leave();
}

// Closes without looking at isChange_. A presented flow is closed as a whole after its requests
// are cancelled; otherwise the base class goes back.
void UProfileViewController::leave() {
    if (panel_) panel_->removeFromSuperview();
    if (isPresent()) {
        cancelRequests();
        closeFlow(true);
    } else {
        // The qualified call matters: a plain backAction() would come back to this class and call
        // leave() again.
        UMyViewController::backAction();
    }
}

// Doctor.

std::vector<UProfileViewController::Place> UChangeDoctorViewController::places() const {
    // The hospital is required. The school has no missing text, so it may stay empty, and
    // saveParams then leaves it out.
    return {{"hospital", "所在医院", "输入所在医院", HospitalPicker::Mode::Hospital, "hospital", "请输入所在医院"},
            {"school", "毕业院校", "输入毕业院校", HospitalPicker::Mode::University, "university"}};
}

std::vector<UProfileViewController::Choice> UChangeDoctorViewController::readChoices() {
    auto dao = UBaseQueueDao::init();
    // One tree gives both halves of the row: the branches lay out the two-level wheel and the
    // entries turn the chosen text into its id.
    auto departments = pickerentries::specialtyTree(dao->getSpecials());
    return {{"department", "科室", "请选择科室", std::move(departments.entries), "mediacalspeciality", "请选择科室",
             std::move(departments.branches)},
            {"titles", "职称", "请选择职称", entriesOf(dao->getTitles()), "position", "请选择职称"},
            {"subject", "专业", "请选择专业", entriesOf(dao->getSubjects()), "universityspeciality"},
            {"record", "学历", "请选择学历", entriesOf(dao->getRecords()), "degree"}};
}

// Ids are sent as strings. The record row is optional but always sent, so an empty one goes out as
// Degree "0".
Json UChangeDoctorViewController::saveParams() const {
    Json params = {{"UserType", "200"},
                   {"MediacalSpeciality", std::to_string(choiceId("department"))},
                   {"Degree", std::to_string(choiceId("record"))},
                   {"Position", std::to_string(choiceId("titles"))},
                   {"Hospital", value("hospital")}};
    // For these two optional rows the parameter is left out altogether when the row is empty or
    // still shows its prompt. The prompts must match those in places() and readChoices().
    if (!missing("school", "输入毕业院校")) params["University"] = value("school");
    if (!missing("subject", "请选择专业")) params["UniversitySpeciality"] = std::to_string(choiceId("subject"));
    return params;
}

// Student.

std::vector<UProfileViewController::Place> UChangeStudentViewController::places() const {
    // Same key and reply field as the doctor's school, but required here.
    return {
        {"school", "就读医学院", "输入就读医学院", HospitalPicker::Mode::University, "university", "请输入就读医学院"}};
}

std::vector<UProfileViewController::Choice> UChangeStudentViewController::readChoices() {
    auto dao = UBaseQueueDao::init();
    return {{"subject", "专业", "请选择专业", entriesOf(dao->getSubjects()), "universityspeciality", "请选择专业"},
            {"record", "学历", "请选择学历", entriesOf(dao->getRecords()), "degree", "请选择学历"}};
}

// All three rows carry a missing text, so the values go in without the missing() checks of the
// doctor's version.
Json UChangeStudentViewController::saveParams() const {
    return {{"University", value("school")},
            {"UserType", "100"},
            {"UniversitySpeciality", std::to_string(choiceId("subject"))},
            {"Degree", std::to_string(choiceId("record"))}};
}

// The result must match the height given in the frame.
float UChangeStudentViewController::addFooterButtons(View& box, float top) {
    ToDoctor_ = addTextButton(box, {15, top, box.bounds().width() - 30, 34}, "我已成为医生，修改身份",
                              &UChangeStudentViewController::gotoDoctor);
    ToDoctor_->setTitleColor(colorWithHexString("#AE2C27"), StateNormal);
    return 34;
}

// The delegate and isPresent go along because becameDoctor uses the latter to choose between
// closing the flow and popping screens.
void UChangeStudentViewController::gotoDoctor() {
    auto screen = UBecomeDoctorViewController::init();
    screen->setDelegate(delegate());
    screen->setIsPresent(isPresent());
    push(screen);
}

// Becoming a doctor.

void UBecomeDoctorViewController::viewDidLoad() {
    setTitle("成为医生");
    // The whole tree is kept, since submit needs its entries to find the department's id.
    departments_ = pickerentries::specialtyTree(UBaseQueueDao::init()->getSpecials());
    titles_ = entriesOf(UBaseQueueDao::init()->getTitles());
    auto given = [](const char* prompt, const char* missing) {
        return FormField::accepted(FormField::notEmptyNor(prompt), missing);
    };
    // Each prompt appears both in the row and in its rule. Keep the two equal, or the rule no
    // longer recognises the row's own prompt.
    setFields({field("hospital", "所在医院", "输入所在医院").checkedBy(given("输入所在医院", "请输入所在医院")),
               branchField("department", "科室", "请选择科室", departments_.branches)
                   .checkedBy(given("请选择科室", "请选择科室")),
               choiceField("titles", "职称", "输入选择职称", textsOf(titles_))
                   .checkedBy(given("输入选择职称", "请选择职称"))});
    UMyViewController::viewDidLoad();
    auto box = footer(80);
    submitButton_ = addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "保存", kMessageSeconds,
                                  ButtonHold::Disable, EditingEnds::Never);
}

bool UBecomeDoctorViewController::textFieldShouldBeginEditing(TextField& field) {
    if (fieldView("hospital").get() == &field) {
        openPlacePanel();
        return false;
    }
    return UMyViewController::textFieldShouldBeginEditing(field);
}

// Like the profile's panel, but for one fixed row. The weak pointer again makes a late choice
// harmless to a closed screen.
void UBecomeDoctorViewController::openPlacePanel() {
    closePicker();
    std::weak_ptr<UBecomeDoctorViewController> weak = self<UBecomeDoctorViewController>();
    panel_ =
        HospitalSelectView::open(HospitalPicker::Mode::Hospital, value("hospital"), [weak](const std::string& chosen) {
            if (auto me = weak.lock()) {
                if (auto place = me->fieldView("hospital")) place->setText(chosen);
            }
        });
    panel_->show();
}

// Reads the rows directly rather than the values passed in, and turns the department and title
// texts back into ids. becameDoctor runs from the handler that formAnswer builds.
void UBecomeDoctorViewController::submit(const Json&) {
    auto request = service(UpUserService_);
    request->setIOutDelegate(delegate());
    request->RequestWithData({{"m", "UpdateUserInfo"},
                              {"Hospital", value("hospital")},
                              {"MediacalSpeciality",
                               std::to_string(UProfileViewController::idOf(departments_.entries, value("department")))},
                              {"Position", std::to_string(UProfileViewController::idOf(titles_, value("titles")))},
                              {"UserType", "200"}},
                             formAnswer(kMessageSeconds, [this](const UserDataAnswer&) { becameDoctor(); }));
}

void UBecomeDoctorViewController::becameDoctor() {
    sendFinished();
    cancelRequests();
    if (isPresent()) {
        closeFlow(true);
        return;
    }
    // Back past the student profile to the screen that opened it.
    auto nav = navigationController();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    // With the stack [opener, student, this], size 3 gives index 0, the opener; with four screens
    // it is index 1. A shorter stack has no such screen, so it goes to the root.
    if (stack.size() >= 3)
        nav->popToViewController(stack[stack.size() - 3], true);
    else
        nav->popToRootViewController(true);
}

// Unlike the profile's back, this one never sends: whatever was chosen here is dropped.
void UBecomeDoctorViewController::backAction() {
    if (panel_) panel_->removeFromSuperview();
    cancelRequests();
    // Back to the student profile, whether or not the flow was presented.
    UMyViewController::backAction();
}

}  // namespace paperlark
