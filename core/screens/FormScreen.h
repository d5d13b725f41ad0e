#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace paperlark {

class QDVUserInitDataObject;

// What a check found wrong with a form: the message, shown as a short text (the field takes the
// keyboard) or as a dialog with the one button "确定" (the fields stay as they are).
struct FormProblem {
    enum class Kind { ShortText, Dialog };
    FormProblem(std::string text, Kind shownAs = Kind::ShortText) : message(std::move(text)), kind(shownAs) {}
    static FormProblem dialog(std::string text) { return {std::move(text), Kind::Dialog}; }

    std::string message;
    Kind kind;
};

// One row of a form: a label, a text field, and how its text is checked.
struct FormField {
    // Says what is wrong with the text, or nothing when it is acceptable. A check that needs more than
    // the text (another field, a box of the screen) captures the screen that owns the form.
    using Validator = std::function<std::optional<FormProblem>(const std::string& text)>;
    using Accept = std::function<bool(std::string_view text)>;

    std::string key{};  // the value's name in FormScreen::values()
    std::string label{};
    std::string placeholder{};
    bool secure = false;
    platform::KeyboardType keyboard = platform::KeyboardType::Default;
    Validator validate{};
    // A picker field chooses among these texts on a wheel instead of typing (fed by the reference
    // database, see choicesOf).
    std::function<std::vector<std::string>()> choices{};
    std::string text{};  // the text the field starts with
    // A wheel of two components instead (a specialty and its sub-specialties): the first lists the
    // branches, the second the children of the branch chosen in the first (one empty row when it has
    // none), and choosing in the first turns the second back to its first row. The field takes
    // "branch child", or the branch alone when it has no children.
    struct Branch {
        std::string text;
        std::vector<std::string> children;
    };
    std::function<std::vector<Branch>()> branches{};

    // The field chooses on a wheel rather than by typing.
    bool isWheel() const { return bool(choices) || bool(branches); }

    // This field, checked by check.
    FormField checkedBy(Validator check) && {
        validate = std::move(check);
        return std::move(*this);
    }

    // A validator refusing blank text with message, as a short text.
    static Validator required(std::string message);
    // Empty text brings emptyMessage as a short text; else text that accept refuses brings badMessage
    // as a dialog (no accept: any text passes).
    static Validator filled(std::string emptyMessage, Accept accept = {}, std::string badMessage = {});
    // Text that accept refuses (empty text included) brings message as a dialog.
    static Validator accepted(Accept accept, std::string message);
    // Accepts text that is neither empty nor prompt (a row's prompt standing in for a missing value).
    static Accept notEmptyNor(std::string prompt = {});
    // A row chosen rather than typed: text that is empty or still prompt brings message as a dialog.
    static Validator chosen(std::string prompt, std::string message);
    // The first problem any of the validators finds.
    static Validator firstOf(std::vector<Validator> validators);
};

// The names of reference rows (UBaseQueueDao's wheel lists), in order.
std::vector<std::string> choicesOf(const std::vector<std::shared_ptr<QDVUserInitDataObject>>& nodes);

// A screen of fields in a table, one per row (label on the left, field on the right). The return key
// moves to the next field and sends from the last one; while a field edits, the table leaves room for
// the keyboard and keeps the field in sight. Picker fields show a wheel at the bottom of the screen
// under the picker bar, standing on the field's text: the field takes the wheel's row on 完成 only;
// 取消 or leaving keeps its text.
// checkFields() runs the fields' validators in order and shows the first problem. send() is the one way
// a form submits (its send button, or the return key of the last field): offline it shows the offline
// text; else it checks, the send button is held and the waiting overlay shows, and submit() gets the
// values. The screen calls sendFinished() when the answer came: the overlay goes and the button is
// free again. A screen with other buttons calls checkFields() from their actions.
//
//   class NTFooViewController : public FormScreen {
//       void viewDidLoad() override {
//           setFields({{.key = "name", .label = "姓名", .validate = FormField::required("请输入姓名")}});
//           FormScreen::viewDidLoad();
//       }
//       void submit(const platform::Json& values) override { ... sendFinished("提交成功"); }
//   };
class FormScreen : public ScreenBase,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate,
                   public platform::TextFieldDelegate,
                   public platform::PickerViewDataSource,
                   public platform::PickerViewDelegate {
public:
    static constexpr float kKeyboardHeight = 216;
    static constexpr float kRowHeight = 44;
    static constexpr float kLabelWidth = 80;
    // Between the caption column and the field.
    static constexpr float kCaptionGap = 15;

    // Set before the view loads (or call reloadFields after).
    void setFields(std::vector<FormField> fields) { fields_ = std::move(fields); }
    void reloadFields();
    // Another set of fields in place of the shown ones (a form switching between two): a field whose key
    // an earlier set had starts with the text typed there last.
    void swapFields(std::vector<FormField> fields);
    const std::vector<FormField>& fields() const { return fields_; }
    std::shared_ptr<platform::TextField> fieldView(const std::string& key) const;
    std::string value(const std::string& key) const;
    // Every field's text under its key.
    platform::Json values() const;
    // Every field gives up the keyboard.
    void endEditing();
    // The field of key takes the keyboard; the others give it up.
    void focus(const std::string& key);
    // The label of the waiting overlay while sending.
    void setSendingText(std::string text) { sendingText_ = std::move(text); }

    // The fields' validators in field order: the first problem shows (see FormProblem) and false comes
    // back; true when every field passes.
    bool checkFields();
    // The same for the fields of keys, in that order.
    bool checkFields(const std::vector<std::string>& keys);
    // The field of key checked by rule instead of its own validator (a button that needs one field).
    bool checkField(const std::string& key, const FormField::Validator& rule);
    // How long a short text from a check (or showMessage) stays.
    void setMessageSeconds(double seconds) { messageSeconds_ = seconds; }
    // A short text for the message seconds, or for seconds.
    void showMessage(const std::string& text) { showMessage(text, messageSeconds_); }
    void showMessage(const std::string& text, double seconds);
    // A dialog titled text with the one button "确定".
    static void showDialog(const std::string& text);

    // How the send button is held while the request runs: selected; selected and disabled; selected and
    // not answering touches.
    enum class ButtonHold { Select, Disable, Freeze };
    // When send() ends the fields' editing: before the online check, before the fields' check, after it
    // (only a form that passed), or never (the field typed in keeps the keyboard while the request runs).
    enum class EditingEnds { BeforeOnlineCheck, BeforeCheck, AfterCheck, Never };
    struct Sending {
        std::shared_ptr<platform::Button> button{};
        ButtonHold hold = ButtonHold::Disable;
        std::string offlineText{};  // empty: no online check
        double offlineSeconds = kShortMessageSeconds;
        EditingEnds editing = EditingEnds::AfterCheck;
        std::vector<std::string> checkOrder{};  // the fields checked, in this order; empty: all, in field order
    };
    void setSending(Sending sending) { sending_ = std::move(sending); }
    // The send button's action.
    void sendAction() { send(); }
    // True when the values went to submit().
    bool send();
    virtual void submit(const platform::Json& values) = 0;
    // Ends sending: the overlay goes, the send button is free again; a message, when given, shows as a
    // short text.
    void sendFinished(const std::string& message = {});

    const std::shared_ptr<platform::TableView>& table() const { return table_; }
    const std::shared_ptr<platform::PickerView>& picker() const { return picker_; }
    const std::shared_ptr<platform::PickerBar>& pickerBar() const { return pickerBar_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    void textFieldDidBeginEditing(platform::TextField& field) override;
    void textFieldDidEndEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    int numberOfComponentsInPickerView(platform::PickerView& picker) override;
    int numberOfRowsInComponent(platform::PickerView& picker, int component) override;
    std::string titleForRow(platform::PickerView& picker, int row, int component) override;
    void didSelectRow(platform::PickerView& picker, int row, int component) override;
    float widthForComponent(platform::PickerView& picker, int component) override;

protected:
    explicit FormScreen(AppContext& context) : ScreenBase(context) {}
    // Puts an open wheel away (a panel of the screen's own takes its place).
    void closePicker();

private:
    long indexOf(const platform::TextField& field) const;
    long indexOf(const std::string& key) const;
    void showProblem(const FormProblem& problem, std::size_t index);
    // Room under the form for the keyboard or the wheel (index: the field to keep in sight), or, with
    // index -1, the room taken away and the form scrolled back to where it rested before.
    void makeRoom(long index);
    void pickerDone();
    // The children the second component lists: those of the branch chosen in the first.
    const std::vector<std::string>* pickerChildren() const;

    std::vector<FormField> fields_;
    std::vector<std::shared_ptr<platform::TextField>> views_;
    std::map<std::string, std::string> keptTexts_;  // the texts of swapped-out fields, by key
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::PickerView> picker_;
    std::shared_ptr<platform::PickerBar> pickerBar_;
    std::vector<std::string> pickerChoices_;
    std::vector<FormField::Branch> pickerBranches_;  // a two-component wheel's rows; empty: one component
    long pickerField_ = -1;
    platform::Point restOffset_{};  // the form's scroll before the keyboard or the wheel made room
    std::string sendingText_;
    Sending sending_;
    double messageSeconds_ = kShortMessageSeconds;
    float labelWidth_ = kLabelWidth;
};

}  // namespace paperlark
