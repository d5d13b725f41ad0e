/*
 * Shows the user's profile for editing and saves it. viewDidLoad builds the rows from the places
 * and choices the derived class supplies, then asks for the stored data, which loaded writes into
 * them. changes_ follows whether anything was touched and takes part in saving and in going back.
 * The mobile number and e-mail address are not typed here: their buttons open the binding screens,
 * and a notification brings the new value back.
 */
#include "usercenter/UProfileViewController.h"

#include "core/data/Notifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "usercenter/AccountFields.h"
#include "usercenter/PickerEntries.h"
#include "usercenter/UBingEmailViewController.h"
#include "usercenter/UBingTelViewController.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kProfileName = "name";
constexpr const char* kMobile = "mobile";
constexpr const char* kEmail = "email";

// The bound number and address share their row with the bind button: a long one takes a smaller font
// rather than be cut short.
void fitShownText(TextField& field) {
    // The text gets what the side views leave free: a field 290 wide with the 56 wide bind button
    // and no left view has 290 - 6 - 56 = 228.
    float room = field.bounds().width() - 6;
    if (auto right = field.rightView()) room -= right->frame().width();
    if (auto left = field.leftView()) room -= left->frame().width();
    // Each call starts again at 17, so a shorter text gets its size back. The font shrinks by half
    // a point at a time and stops at 10, after at most 14 steps, even if the text is still too
    // wide.
    Font font = Font::systemFontOfSize(17);
    while (font.pointSize() > 10 && TextMetrics::widthOfLine(field.text(), font) > room)
        font = font.fontWithSize(font.pointSize() - 0.5f);
    field.setFont(font);
}

// The service's verdict inside the reply, separate from answer.failed(), which loaded tests first.
bool accepted(const Json& reply) {
    return jsonBool(jsonObject(reply, "resultObj"), "result");
}

}  // namespace

void UProfileViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("用户信息");
    // Read before the rows are built, and kept because showChoices goes through the same list when
    // the data arrives.
    choices_ = readChoices();
    std::vector<FormField> rows{AccountFields::field(kProfileName, "真实姓名", "请输入姓名")
                                    .checkedBy(FormField::accepted(FormField::notEmptyNor(), "请输入姓名")),
                                AccountFields::field(kMobile, "手机", ""), AccountFields::field(kEmail, "邮箱", "")};
    // A null message marks an optional row: it gets an empty validator. Otherwise the prompt is
    // passed along, so that it can be told from a real choice.
    auto given = [](const std::string& prompt, const char* missing) {
        return missing ? FormField::chosen(prompt, missing) : FormField::Validator();
    };
    for (const auto& place : places()) {
        rows.push_back(
            AccountFields::field(place.key, place.label, place.prompt).checkedBy(given(place.prompt, place.missing)));
        // The profile draws no row grey: the label's own hospital is listed like the others.
        places_.setPlaceField(place.key, place.mode, false, placeWording());
    }
    // A choice with branches gets the two-level wheel and passes its flat entries along as well;
    // one without gets a single list.
    for (const auto& choice : choices_)
        rows.push_back(
            (choice.branches.empty()
                 ? entries_.entryField(choice.key, choice.label, choice.prompt, choice.entries)
                 : entries_.entryField(choice.key, choice.label, choice.prompt, {choice.branches, choice.entries}))
                .checkedBy(given(choice.prompt, choice.missing)));
    setFields(std::move(rows));
    UMyViewController::viewDidLoad();
    AccountFields::useQDVTextFields(*this, {kProfileName, kMobile, kEmail});
    // The buttons are hung on the field views, so this follows the base's viewDidLoad. It also
    // precedes the first fitShownText, which subtracts the button's width.
    BingTelButton_ = bindButton(kMobile, "绑定手机", &UProfileViewController::BingTelAction);
    BingEmailButton_ = bindButton(kEmail, "绑定邮箱", &UProfileViewController::BingEmailAction);
    auto box = views.footer(140);
    submitButton_ = views.addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "保存", kMessageSeconds,
                                        ButtonHold::Disable, EditingEnds::AfterCheck);
    addFooterButtons(*box, 70);
    // Building the form is no edit. loaded clears the mark once more after filling the rows.
    changes_.setChanged(false);
    showWaitView();
    // The callback holds a plain this and relies on the screen's requests being cancelled before
    // the screen is destroyed.
    requests().service(dataService_)->getUserData([this](const UserDataAnswer& answer) { loaded(answer); });
    // A binding the service made, from this profile's binding screen or one the reader left: shown here.
    std::weak_ptr<UProfileViewController> weak = std::static_pointer_cast<UProfileViewController>(shared_from_this());
    // The observer and its callback hold the screen weakly, so being registered does not keep a
    // closed profile alive.
    NotificationCenter::defaultCenter()->addObserver(
        weak, notifications::kAccountBound, [weak](const Notification& bound) {
            auto self = weak.lock();
            if (!self) return;
            // Whatever is not "mobile" is taken as the e-mail address. The new text is fitted
            // again, since its length may differ from the old one.
            const bool mobile = jsonText(bound.userInfo, "field") == std::optional<std::string>("mobile");
            const auto key = mobile ? kMobile : kEmail;
            self->fieldView(key)->setText(jsonText(bound.userInfo, "value").value_or(""));
            fitShownText(*self->fieldView(key));
            self->fillBindButton(mobile ? self->BingTelButton_ : self->BingEmailButton_, true);
        });
}

// The number and the address change only through binding: their rows are grey and hold the bind buttons.
std::shared_ptr<Button> UProfileViewController::bindButton(const char* key, const char* label,
                                                           void (UProfileViewController::*action)()) {
    auto button = UserCentreViews::pictureButton({0, 7, 56, 30}, "", 13);
    button->setAccessibilityLabel(label);
    addAction(*button, action);
    // Shown as unbound until the reply brings the real state.
    fillBindButton(button, false);
    auto shown = fieldView(key);
    shown->setTextColor(Color::darkGray());
    shown->setRightView(button);
    shown->setRightViewMode(ViewMode::Always);
    return button;
}

// The title is also the state: BingTelAction and BingEmailAction compare it with kUnbound, so the
// buttons' titles should be changed only here.
void UProfileViewController::fillBindButton(const std::shared_ptr<Button>& button, bool verified) {
    button->setTitle(verified ? kBound : kUnbound, StateNormal);
}

// A row that still shows its prompt has no value yet, so it counts as missing like an empty one.
bool UProfileViewController::missing(const std::string& key, const std::string& prompt) const {
    const std::string text = value(key);
    return text.empty() || text == prompt;
}

bool UProfileViewController::textFieldShouldBeginEditing(TextField& field) {
    // The number and the address change only through binding; their rows hold the bind buttons.
    if (fieldView(kMobile).get() == &field || fieldView(kEmail).get() == &field) return false;
    // A place or a wheel row opened changes the profile, whatever is chosen.
    for (const auto& definition : fields())
        if (definition.key != kProfileName && fieldView(definition.key).get() == &field) changes_.setChanged(true);
    if (places_.opensPanel(field)) return false;
    return UMyViewController::textFieldShouldBeginEditing(field);
}

void UProfileViewController::textFieldDidBeginEditing(TextField& field) {
    // Putting the cursor in a field is enough to count as a change, even if nothing is typed.
    changes_.setChanged(true);
    UMyViewController::textFieldDidBeginEditing(field);
}

void UProfileViewController::showChoices(const Json& obj) {
    for (const auto& entry : choices_)
        if (entry.replyField) entries_.showEntry(entry.key, jsonInt(obj, entry.replyField));
}

// Both a failed load and a refused one end in leave(), which does not ask changes_ first. Only an
// accepted reply fills the rows.
void UProfileViewController::loaded(const UserDataAnswer& answer) {
    hideWaitView();
    if (answer.failed()) {
        showDialog("用户信息加载失败");
        // Nothing was loaded, so nothing may be saved over the profile, whatever was touched meanwhile.
        return leave();
    }
    const Json& reply = answer.reply;
    if (!accepted(reply)) {
        const auto reason = jsonText(jsonObject(reply, "resultObj"), "reason");
        if (reason && !reason->empty()) showDialog(*reason);
        // A body that is no answer at all is a failed load.
        else if (!reply.is_object() || !reply.contains("resultObj"))
            showDialog("用户信息加载失败");
        leave();
        return;
    }
    UserInfoData_ = reply;
    const Json& obj = jsonObject(reply, "obj");
    fieldView(kProfileName)->setText(jsonText(obj, "truename").value_or(""));
    fieldView(kMobile)->setText(jsonText(obj, "mobile").value_or(""));
    fieldView(kEmail)->setText(jsonText(obj, "email").value_or(""));
    // Fitted after the texts are set, because the font size depends on their width.
    for (const char* key : {kMobile, kEmail}) fitShownText(*fieldView(key));
    for (const auto& place : places()) fieldView(place.key)->setText(jsonText(obj, place.replyField).value_or(""));
    fillBindButton(BingTelButton_, jsonBool(obj, "authenticatemobile"));
    fillBindButton(BingEmailButton_, jsonBool(obj, "authenticateemail"));
    showChoices(obj);
    // Comes last: the rows now show the stored data, so touches made while it was loading no
    // longer count.
    changes_.setChanged(false);
}

void UProfileViewController::BingTelAction() {
    endEditing();
    auto screen = UBingTelViewController::init(*context());
    // Only an unbound number is handed to the binding screen; with a bound one that screen opens
    // without it.
    if (BingTelButton_->titleForState(StateNormal) == kUnbound) screen->setTelNum(value(kMobile));
    push(screen);
}

void UProfileViewController::BingEmailAction() {
    endEditing();
    auto screen = UBingEmailViewController::init(*context());
    if (BingEmailButton_->titleForState(StateNormal) == kUnbound) screen->setEmailNum(value(kEmail));
    push(screen);
}

void UProfileViewController::submit(const Json& values) {
    // The derived class's parameters come first, so the common keys set below win over equal ones.
    // Mobile and Email go out as their grey rows show them.
    Json params = saveParams();
    params["m"] = "UpdateUserInfo";
    params["TrueName"] = values.value(kProfileName, "");
    params["Mobile"] = values.value(kMobile, "");
    params["Email"] = values.value(kEmail, "");
    // The save goes on when the reader leaves with Back meanwhile.
    UpUserService_ = changes_.saveService();
    requests().requestUser(UpUserService_, params,
                           changes_.whenSaved([this](const UserDataAnswer& answer) { saved(answer); }, kSaveRefused));
}

void UProfileViewController::saved(const UserDataAnswer& answer) {
    // The form is released first, because it stays open when saveAnswered returns false; true
    // closes the screen.
    sendFinished();
    if (changes_.saveAnswered(answer, kMessageSeconds, kSaveRefused)) leave();
}

// Back is left to changes_. leave() calls the base's backAction by its qualified name and so does
// not come through here, which lets a saved or unloaded profile close directly.
void UProfileViewController::backAction() {
    changes_.back();
}

}  // namespace paperlark
