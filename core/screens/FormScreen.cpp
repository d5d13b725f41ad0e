/*
 * Builds a table of captioned text fields, checks their texts and sends them to a subclass's
 * submit(). fields_ describes the rows and views_ holds the live text fields; the two run in
 * parallel by index, and reloadFields() has to run after fields_ changes to bring them back in
 * step. Lookups by key go through indexOf(), which finds nothing until the fields are built. The
 * keyboard and the picker wheel share one bottom inset, managed by makeRoom(), and pickerField_
 * says whether a wheel is open. Typed fields become first responder, while wheel fields refuse
 * editing and get their text from pickerDone().
 */
#include "core/screens/FormScreen.h"

#include <algorithm>
#include <cmath>

#include "account/QDVUserInitDataObject.h"
#include "core/data/Services.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

using platform::Json;
using platform::TextField;

// Only spaces, tabs and newlines count as blank, so " \t" is refused and " a" passes with its
// space kept. The returned string turns into a FormProblem of kind ShortText.
FormField::Validator FormField::required(std::string message) {
    return [message = std::move(message)](const std::string& text) -> std::optional<FormProblem> {
        if (text.find_first_not_of(" \t\n") == std::string::npos) return message;
        return std::nullopt;
    };
}

// Only a zero-length text counts as empty here, unlike required(): a single space goes on to
// accept, and passes when there is no accept.
FormField::Validator FormField::filled(std::string emptyMessage, Accept accept, std::string badMessage) {
    return [emptyMessage = std::move(emptyMessage), accept = std::move(accept),
            badMessage = std::move(badMessage)](const std::string& text) -> std::optional<FormProblem> {
        if (text.empty()) return emptyMessage;
        if (accept && !accept(text)) return FormProblem::dialog(badMessage);
        return std::nullopt;
    };
}

// The accept passed in must be callable, because it is called without the test that filled()
// makes. The empty text goes to it as well.
FormField::Validator FormField::accepted(Accept accept, std::string message) {
    return [accept = std::move(accept), message = std::move(message)](const std::string& text) {
        return accept(text) ? std::nullopt : std::optional(FormProblem::dialog(message));
    };
}

FormField::Accept FormField::notEmptyNor(std::string prompt) {
    return [prompt = std::move(prompt)](std::string_view text) { return !text.empty() && text != prompt; };
}

FormField::Validator FormField::chosen(std::string prompt, std::string message) {
    return accepted(notEmptyNor(std::move(prompt)), std::move(message));
}

// Order matters: validators after the first one that finds a problem do not run, so a later one
// may rely on what the earlier ones have ruled out. An empty list accepts any text.
FormField::Validator FormField::firstOf(std::vector<Validator> validators) {
    return [validators = std::move(validators)](const std::string& text) -> std::optional<FormProblem> {
        for (const auto& validate : validators)
            if (auto problem = validate(text)) return problem;
        return std::nullopt;
    };
}

// Null nodes are skipped, so a position in the result can differ from the position in nodes: for
// {a, null, b}, b's name is at 1, not 2.
std::vector<std::string> choicesOf(const std::vector<std::shared_ptr<QDVUserInitDataObject>>& nodes) {
    std::vector<std::string> out;
    for (const auto& node : nodes)
        if (node) out.push_back(node->tagname());
    return out;
}

void FormScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = self<FormScreen>();
    table_ = platform::TableView::initWithFrame(view()->bounds(), platform::TableViewStyle::Grouped);
    table_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    table_->setRowHeight(kRowHeight);
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    table_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    view()->addSubview(table_);
    // Must follow the creation of table_, since reloadFields() does nothing without it.
    reloadFields();
}

// Makes new text fields from the definitions, so text typed into the old ones is lost unless
// swapFields() has copied it first. Before the view loads it returns at once, and viewDidLoad()
// builds the fields later.
void FormScreen::reloadFields() {
    if (!table_) return;
    auto me = self<FormScreen>();
    float width = table_->bounds().width();
    // The label column is as wide as the longest label needs, and never narrower than kLabelWidth.
    labelWidth_ = kLabelWidth;
    for (const auto& definition : fields_) {
        auto label = platform::Label::create({});
        label->setText(definition.label);
        // Rounded up so that a fractional width does not cut the caption: a label needing 93.2
        // makes the column 94, while one needing 60 leaves it at 80.
        labelWidth_ = std::max(labelWidth_, std::ceil(label->sizeThatFits({}).width));
    }
    views_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const auto& definition = fields_[i];
        // The field's text starts a clear gap after the caption's.
        auto field =
            TextField::create({15 + labelWidth_ + kCaptionGap, 0, width - labelWidth_ - kCaptionGap - 35, kRowHeight});
        field->setText(definition.text);
        field->setPlaceholder(definition.placeholder);
        field->setSecureTextEntry(definition.secure);
        field->setKeyboardType(definition.keyboard);
        field->setReturnKeyType(i + 1 < fields_.size() ? platform::ReturnKeyType::Next : platform::ReturnKeyType::Done);
        field->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me));
        views_.push_back(field);
    }
    table_->reloadData();
}

// Texts are saved before setFields() because views_ still pairs with the old fields_ at that
// point. keptTexts_ is not cleared between swaps, so going from set A to B and back to A restores
// what was typed in A. A kept text, even an empty one, overrides the text in the new definition.
void FormScreen::swapFields(std::vector<FormField> fields) {
    for (std::size_t i = 0; i < fields_.size() && i < views_.size(); ++i)
        keptTexts_[fields_[i].key] = views_[i]->text();
    for (auto& field : fields)
        if (auto kept = keptTexts_.find(field.key); kept != keptTexts_.end()) field.text = kept->second;
    setFields(std::move(fields));
    reloadFields();
}

std::shared_ptr<TextField> FormScreen::fieldView(const std::string& key) const {
    const long index = indexOf(key);
    return index < 0 ? nullptr : views_[std::size_t(index)];
}

// An unknown key and an empty field both give "", so a caller that must tell them apart should use
// fieldView().
std::string FormScreen::value(const std::string& key) const {
    auto field = fieldView(key);
    return field ? field->text() : std::string();
}

void FormScreen::endEditing() {
    for (auto& field : views_)
        if (field->isFirstResponder()) field->resignFirstResponder();
}

// With an unknown key, chosen is null and differs from every field, so the keyboard is given up
// and no field takes it.
void FormScreen::focus(const std::string& key) {
    auto chosen = fieldView(key);
    for (auto& field : views_)
        if (field != chosen && field->isFirstResponder()) field->resignFirstResponder();
    if (chosen) chosen->becomeFirstResponder();
}

// Keys should be unique within a form: with a repeated key the later field's text replaces the
// earlier one here, while indexOf() finds the first.
Json FormScreen::values() const {
    Json out = Json::object();
    for (std::size_t i = 0; i < fields_.size() && i < views_.size(); ++i) out[fields_[i].key] = views_[i]->text();
    return out;
}

bool FormScreen::checkFields() {
    std::vector<std::string> keys;
    keys.reserve(fields_.size());
    for (const auto& field : fields_) keys.push_back(field.key);
    return checkFields(keys);
}

// Stops at the first failure, so one problem shows at a time. Keys without a field on the form are
// passed over, which lets one list of keys serve forms that show only some of them.
bool FormScreen::checkFields(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        const long index = indexOf(key);
        if (index >= 0 && !checkField(key, fields_[std::size_t(index)].validate)) return false;
    }
    return true;
}

// Passes when the key is not on the form or when there is no rule. Otherwise it reads the live
// text from the view, not the starting text in fields_.
bool FormScreen::checkField(const std::string& key, const FormField::Validator& rule) {
    const long index = indexOf(key);
    if (index < 0 || !rule) return true;
    auto problem = rule(views_[std::size_t(index)]->text());
    if (problem) showProblem(*problem, std::size_t(index));
    return !problem;
}

void FormScreen::showProblem(const FormProblem& problem, std::size_t index) {
    // Returns before the focus step, so a dialog leaves the keyboard where it was.
    if (problem.kind == FormProblem::Kind::Dialog) return showDialog(problem.message);
    showMessage(problem.message);
    if (!fields_[index].isWheel()) focus(fields_[index].key);
}

void FormScreen::showMessage(const std::string& text, double seconds) {
    showEndText(text);
    if (waitingView()) waitingView()->hideAfterDelay(seconds);
}

void FormScreen::showDialog(const std::string& text) {
    showAlert(text);
}

// True means that submit() was called, not that the request succeeded. Being offline or failing a
// check returns false before the button is held or the overlay shows, so those paths have nothing
// to undo.
bool FormScreen::send() {
    if (sending_.editing == EditingEnds::BeforeOnlineCheck) endEditing();
    // An empty offlineText skips the connection query altogether, and the form goes on to its
    // checks even when offline.
    if (!sending_.offlineText.empty() && !context()->device().isConnect()) {
        showMessage(sending_.offlineText, sending_.offlineSeconds);
        return false;
    }
    if (sending_.editing == EditingEnds::BeforeCheck) endEditing();
    if (!(sending_.checkOrder.empty() ? checkFields() : checkFields(sending_.checkOrder))) return false;
    // Reached only by a form that passed its checks. With AfterCheck, a failed check therefore
    // leaves the keyboard up for the correction.
    if (sending_.editing != EditingEnds::Never) endEditing();
    if (auto& button = sending_.button) {
        button->setSelected(true);
        if (sending_.hold == ButtonHold::Disable) button->setEnabled(false);
        if (sending_.hold == ButtonHold::Freeze) button->setUserInteractionEnabled(false);
    }
    // The button and the overlay are set before submit(), so a subclass that calls sendFinished()
    // from inside submit() still ends with both released.
    showWaitViewWith(sendingText_);
    submit(values());
    return true;
}

// Undoes all the forms of holding at once, so it need not look at sending_.hold. The message goes
// straight to showEndText(), so messageSeconds_ plays no part in how long it stays.
void FormScreen::sendFinished(const std::string& message) {
    hideWaitView();
    if (auto& button = sending_.button) {
        button->setSelected(false);
        button->setEnabled(true);
        button->setUserInteractionEnabled(true);
    }
    if (!message.empty()) showEndText(message);
}

void FormScreen::viewWillDisappear(bool animated) {
    endEditing();
    // Needed besides endEditing(): a wheel field never became first responder, so giving up the
    // keyboard does not put its wheel away.
    closePicker();
    ScreenBase::viewWillDisappear(animated);
}

// Bounded by both vectors, so an index that is not -1 can be used in fields_ and views_ alike,
// even when setFields() was called without a reload.
long FormScreen::indexOf(const std::string& key) const {
    for (std::size_t i = 0; i < fields_.size() && i < views_.size(); ++i)
        if (fields_[i].key == key) return long(i);
    return -1;
}

long FormScreen::indexOf(const TextField& field) const {
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (views_[i].get() == &field) return long(i);
    return -1;
}

void FormScreen::makeRoom(long index) {
    platform::EdgeInsets inset = table_->contentInset();
    const bool hadRoom = inset.bottom > 0;
    // The resting scroll is saved only when room is first made. Moving from row 2 to row 6 with
    // the keyboard up keeps the offset from before row 2, not the scrolled one.
    if (index >= 0 && !hadRoom) restOffset_ = table_->contentOffset();
    // pickerField_ must be set before this is called for a wheel; otherwise the height of the bar
    // above the wheel is left out of the inset.
    float keyboard = pickerField_ >= 0 ? kKeyboardHeight + platform::PickerBar::kHeight : kKeyboardHeight;
    inset.bottom = index < 0 ? 0 : keyboard;
    table_->setContentInset(inset);
    if (index >= 0)
        table_->scrollToRowAtIndexPath(platform::IndexPath::indexPathForRow(index, 0),
                                       platform::TableViewScrollPosition::None, true);
    // Scrolled for the keyboard or the wheel only: once they go, the form stands as it stood, its
    // first rows clear of the bar.
    else if (hadRoom)
        table_->setContentOffset(table_->clampedContentOffset(restOffset_), true);
}

// The wheel and its bar are only taken off the screen and are used again at the next opening. The
// room is removed only if a wheel was open, because this is also called when a typed field is
// about to edit, and the keyboard may already have room made for it.
void FormScreen::closePicker() {
    if (picker_) picker_->removeFromSuperview();
    if (pickerBar_) pickerBar_->removeFromSuperview();
    bool wasOpen = pickerField_ >= 0;
    pickerField_ = -1;
    if (wasOpen) makeRoom(-1);
}

// The pointer leads into pickerBranches_ and is valid only until that vector is next assigned,
// when a wheel field is opened. Null means that no valid branch is selected.
const std::vector<std::string>* FormScreen::pickerChildren() const {
    const int row = picker_ ? picker_->selectedRowInComponent(0) : -1;
    if (row < 0 || std::size_t(row) >= pickerBranches_.size()) return nullptr;
    return &pickerBranches_[std::size_t(row)].children;
}

// Writes the selected row into the field, then closes the wheel. A branch "A" with child "B" gives
// "A B"; an absent or empty child gives "A" with no trailing space. When no row can be read, as
// with an empty list, the field keeps its text.
void FormScreen::pickerDone() {
    long index = pickerField_;
    int row = picker_ ? picker_->selectedRowInComponent(0) : -1;
    const bool inRange = index >= 0 && std::size_t(index) < views_.size() && row >= 0;
    if (inRange && !pickerBranches_.empty() && std::size_t(row) < pickerBranches_.size()) {
        std::string text = pickerBranches_[std::size_t(row)].text;
        const auto* children = pickerChildren();
        const int child = picker_->selectedRowInComponent(1);
        if (children && child >= 0 && std::size_t(child) < children->size() && !(*children)[std::size_t(child)].empty())
            text += " " + (*children)[std::size_t(child)];
        views_[std::size_t(index)]->setText(text);
    } else if (inRange && pickerBranches_.empty() && std::size_t(row) < pickerChoices_.size()) {
        views_[std::size_t(index)]->setText(pickerChoices_[std::size_t(row)]);
    }
    closePicker();
}

// Returning false for a wheel field keeps it from becoming first responder, so no keyboard comes
// up over the wheel.
bool FormScreen::textFieldShouldBeginEditing(TextField& field) {
    long index = indexOf(field);
    if (index < 0 || !fields_[std::size_t(index)].isWheel()) {
        closePicker();
        return true;
    }
    // A picker field: the wheel and its bar take the keyboard's place.
    endEditing();
    const FormField& definition = fields_[std::size_t(index)];
    // The lists are asked for at each opening, so a wheel shows the current rows, including ones
    // that depend on another field.
    pickerChoices_ = definition.choices ? definition.choices() : std::vector<std::string>();
    pickerBranches_ = definition.branches ? definition.branches() : std::vector<FormField::Branch>();
    pickerField_ = index;
    auto me = self<FormScreen>();
    if (!picker_) {
        picker_ = platform::PickerView::create();
        picker_->setDataSource(std::weak_ptr<platform::PickerViewDataSource>(me));
        picker_->setDelegate(std::weak_ptr<platform::PickerViewDelegate>(me));
        picker_->setShowsSelectionIndicator(true);
    }
    platform::Rect bounds = view()->bounds();
    if (!pickerBar_) {
        pickerBar_ = platform::PickerBar::create(bounds.width());
        // Held weakly because the screen owns the bar and the bar owns these callbacks; a strong
        // capture would keep the screen alive in a cycle.
        std::weak_ptr<FormScreen> weak = me;
        pickerBar_->setOnCancel([weak] {
            if (auto self = weak.lock()) self->closePicker();
        });
        pickerBar_->setOnDone([weak] {
            if (auto self = weak.lock()) self->pickerDone();
        });
    }
    picker_->setFrame({0, bounds.height() - kKeyboardHeight, bounds.width(), kKeyboardHeight});
    pickerBar_->setFrame({0, bounds.height() - kKeyboardHeight - platform::PickerBar::kHeight, bounds.width(),
                          platform::PickerBar::kHeight});
    view()->addSubview(picker_);
    view()->addSubview(pickerBar_);
    // The wheel is shared by all wheel fields, so its rows are reloaded and its selection reset
    // before the field's text is looked up. A text that is not in the list leaves it on row 0.
    picker_->reloadAllComponents();
    picker_->selectRow(0, 0, false);
    makeRoom(index);
    for (std::size_t row = 0; row < pickerChoices_.size(); ++row)
        if (pickerChoices_[row] == field.text()) picker_->selectRow(int(row), 0, false);
    // A two-level wheel stands on the field's branch and child; on a branch named alone, on its first
    // child.
    bool placed = false;
    // With branches "A" {x, y} and "B" {z}, the text "A y" stops at row 0 with child 1, and "B"
    // alone stops at row 1 with child 0. The search ends at the first match.
    for (std::size_t row = 0; !placed && row < pickerBranches_.size(); ++row) {
        const auto& branch = pickerBranches_[row];
        int child = -1;
        if (field.text() == branch.text) child = 0;
        for (std::size_t c = 0; child < 0 && c < branch.children.size(); ++c)
            if (field.text() == branch.text + " " + branch.children[c]) child = int(c);
        if (child < 0) continue;
        // The branch must be selected before the second component reloads, since pickerChildren()
        // reads the first component's selection to decide which children to list. The child is
        // selected last, once its rows exist.
        picker_->selectRow(int(row), 0, false);
        picker_->reloadComponent(1);
        picker_->selectRow(child, 1, false);
        placed = true;
    }
    if (!pickerBranches_.empty() && !placed) {
        picker_->reloadComponent(1);
        picker_->selectRow(0, 1, false);
    }
    return false;
}

void FormScreen::textFieldDidBeginEditing(TextField& field) {
    makeRoom(indexOf(field));
}

// Keeps the room while another field is editing or a wheel is open, so the form does not scroll
// back and forth when editing passes from one to the other.
void FormScreen::textFieldDidEndEditing(TextField&) {
    for (auto& field : views_)
        if (field->isEditing()) return;
    if (pickerField_ < 0) makeRoom(-1);
}

bool FormScreen::textFieldShouldReturn(TextField& field) {
    long index = indexOf(field);
    // Wheel fields are skipped: with typed rows 0 and 2 around a wheel at row 1, return on 0 goes
    // to 2. The test next >= 1 keeps a field that is not in views_ (index -1) from moving to row
    // 0. When no typed field follows, the form is sent.
    for (long next = index + 1; next >= 1 && next < long(views_.size()); ++next) {
        if (fields_[std::size_t(next)].isWheel()) continue;
        views_[std::size_t(next)]->becomeFirstResponder();
        return false;
    }
    field.resignFirstResponder();
    closePicker();
    send();
    return false;
}

int FormScreen::numberOfComponentsInPickerView(platform::PickerView&) {
    return pickerBranches_.empty() ? 1 : 2;
}

int FormScreen::numberOfRowsInComponent(platform::PickerView&, int component) {
    if (pickerBranches_.empty()) return int(pickerChoices_.size());
    if (component == 0) return int(pickerBranches_.size());
    const auto* children = pickerChildren();
    // A branch without children shows one empty row.
    return children && !children->empty() ? int(children->size()) : 1;
}

// Rows outside the list get an empty title, which also covers the single blank row shown for a
// branch without children.
std::string FormScreen::titleForRow(platform::PickerView&, int row, int component) {
    if (row < 0) return {};
    if (pickerBranches_.empty())
        return std::size_t(row) < pickerChoices_.size() ? pickerChoices_[std::size_t(row)] : std::string();
    if (component == 0)
        return std::size_t(row) < pickerBranches_.size() ? pickerBranches_[std::size_t(row)].text : std::string();
    const auto* children = pickerChildren();
    return children && std::size_t(row) < children->size() ? (*children)[std::size_t(row)] : std::string();
}

// A two-level wheel gives the children, the longer names, the wider part.
float FormScreen::widthForComponent(platform::PickerView& picker, int component) {
    if (pickerBranches_.empty()) return 0;
    // On a wheel 320 wide, the branches get 128 and the children 192.
    return picker.bounds().width() * (component == 0 ? 0.4f : 0.6f);
}

// The wheel only turns; the field takes its row on 完成. A new branch brings its children up.
void FormScreen::didSelectRow(platform::PickerView& picker, int, int component) {
    if (pickerBranches_.empty() || component != 0) return;
    // Reloaded before the row is selected, so that row 0 belongs to the new branch's children and
    // not to those of the branch left behind.
    picker.reloadComponent(1);
    picker.selectRow(0, 1, true);
}

// Counts views_ rather than fields_, so definitions set but not yet reloaded add no rows without a
// text field.
long FormScreen::tableViewNumberOfRowsInSection(platform::TableView&, long) {
    return long(views_.size());
}

std::shared_ptr<platform::TableViewCell> FormScreen::tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                                    const platform::IndexPath& path) {
    // One cell per field, never reused: each holds its own text field.
    auto cell = platform::TableViewCell::initWithStyle(platform::TableViewCellStyle::Default, "");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    if (path.row < 0 || std::size_t(path.row) >= views_.size()) return cell;
    auto label = platform::Label::create({15, 0, labelWidth_, kRowHeight});
    label->setText(fields_[std::size_t(path.row)].label);
    cell->contentView()->addSubview(label);
    // The text field belongs to views_ and is only placed in the cell, so typed text survives when
    // the table builds a new cell for the row.
    cell->contentView()->addSubview(views_[std::size_t(path.row)]);
    return cell;
}

}  // namespace paperlark
