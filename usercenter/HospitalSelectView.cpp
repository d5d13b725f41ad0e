/*
 * Draws the selection panel over the whole screen and passes its events on to picker_, which holds
 * the lists and decides what each event means. After a change of level the view calls refresh to
 * copy the picker's state into the widgets; typing updates just the parts that depend on the
 * search. A chosen row or a confirmed text goes to onChoice_, and then the panel fades out.
 * Callers create it with open and then call show to put it in the key window.
 */
#include "usercenter/HospitalSelectView.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "usercenter/QDVTextField.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<HospitalSelectView> HospitalSelectView::open(HospitalPicker::Mode mode, Size screen,
                                                             const std::string& labelText, Choice onChoice,
                                                             bool greysChosenRow, HospitalPicker::Wording wording) {
    auto panel = std::shared_ptr<HospitalSelectView>(new HospitalSelectView({{0, 0}, screen}, mode, wording));
    panel->onChoice_ = std::move(onChoice);
    panel->greysChosenRow_ = greysChosenRow;
    // The widgets must exist before refresh writes to them, and the search text must be set before
    // it too, because the empty message and the grey row both compare with that text.
    panel->build();
    panel->picker_.open(labelText);
    panel->textField_->setText(panel->picker_.initialSearchText());
    panel->refresh();
    return panel;
}

void HospitalSelectView::build() {
    const float W = bounds().width();
    const float H = bounds().height();
    setBackgroundColor(Color::clear());
    setOpaque(false);
    auto dim = View::create({0, 0, W, H});
    dim->setBackgroundColor(Color::black().withAlpha(0.7f));
    addSubview(dim);
    // At a width of 320 the card spans 10 to 310, the left button 10 to 80, the title 90 to 230
    // and the right button 250 to 310.
    auto card = View::create({10, 40, W - 20, H - 80});
    card->setBackgroundColor(colorWithHexString("#EEEEEE"));
    addSubview(card);
    auto heading = ImageView::create({10, 37, W - 20, 50});
    heading->setImage(ViewEnvironment::imageNamed("float-title.png"));
    addSubview(heading);
    // The controls get the panel as a weak pointer; a strong one would form a cycle, since the
    // panel holds them.
    std::weak_ptr<HospitalSelectView> weak = std::static_pointer_cast<HospitalSelectView>(sharedView());
    leftButton_ = Button::buttonWithType(ButtonType::Custom);
    leftButton_->setFrame({10, 37, 70, 50});
    leftButton_->setAccessibilityLabel("返回上一级");
    leftButton_->setBackgroundImage(ViewEnvironment::imageNamed("float_back.png"), StateNormal);
    leftButton_->setTitleFont(Font::systemFontOfSize(14));
    leftButton_->setTitleEdgeInsets({0, 10, 0, 6});
    leftButton_->addAction(weak, &HospitalSelectView::hospitalBack);
    addSubview(leftButton_);
    title_ = Label::create({90, 37, W - 180, 50});
    title_->setBackgroundColor(Color::clear());
    title_->setFont(Font::systemFontOfSize(18));
    title_->setTextAlignment(TextAlignment::Center);
    addSubview(title_);
    rightButton_ = Button::buttonWithType(ButtonType::Custom);
    rightButton_->setFrame({W - 70, 37, 60, 50});
    rightButton_->setAccessibilityLabel("关闭");
    rightButton_->setTitleFont(Font::systemFontOfSize(14));
    // One button serves both cases: refresh and textChanged switch its selected state, which swaps
    // title and picture together.
    rightButton_->setTitle("取消", StateNormal);
    rightButton_->setTitle("确定", StateSelected);
    rightButton_->setBackgroundImage(ViewEnvironment::imageNamed("float_cancel.png"), StateNormal);
    rightButton_->setBackgroundImage(ViewEnvironment::imageNamed("float_OK.png"), StateSelected);
    rightButton_->addAction(weak, &HospitalSelectView::searchAction);
    addSubview(rightButton_);
    // The table ends at H - 40, level with the card's bottom. Its top at 132 reaches 10 points
    // under the search picture, which ends at 142 and is added later so that it lies above the
    // rows.
    tableview_ = TableView::initWithFrame({12, 132, W - 24, H - 172}, TableViewStyle::Grouped);
    tableview_->setBackgroundColor(Color::clear());
    tableview_->setRowHeight(35);
    tableview_->setDataSource(std::weak_ptr<TableViewDataSource>(weak.lock()));
    tableview_->setDelegate(std::weak_ptr<TableViewDelegate>(weak.lock()));
    addSubview(tableview_);
    emptyLabel_ = Label::create({30, 152, W - 60, 60});
    emptyLabel_->setAccessibilityLabel("没有条目");
    emptyLabel_->setBackgroundColor(Color::clear());
    emptyLabel_->setFont(Font::systemFontOfSize(15));
    emptyLabel_->setTextColor(colorWithHexString("#888888"));
    emptyLabel_->setTextAlignment(TextAlignment::Center);
    emptyLabel_->setNumberOfLines(2);
    emptyLabel_->setHidden(true);
    addSubview(emptyLabel_);
    auto searchPicture = ImageView::create({10, 92, W - 20, 50});
    if (auto picture = ViewEnvironment::imageNamed("SeacherTextImage1.png"))
        searchPicture->setImage(picture->stretchableImage(50, 20));
    addSubview(searchPicture);
    textField_ = QDVTextField::initWithFrame({35, 91, W - 60, 50});
    textField_->setAccessibilityLabel("医院名称");
    textField_->setFont(Font::systemFontOfSize(16));
    textField_->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    textField_->setBorderStyle(TextBorderStyle::None);
    textField_->setClearButtonMode(ViewMode::Always);
    textField_->setBackgroundColor(Color::clear());
    textField_->setDelegate(std::weak_ptr<TextFieldDelegate>(weak.lock()));
    textField_->addAction(weak, &HospitalSelectView::textChanged, EditingChanged);
    addSubview(textField_);
}

namespace {

// The back button names the whole province or city in the room its insets leave: a longer name in
// smaller type, a name too long for that on two lines.
void fitPlaceTitle(Button& button, const std::string& name) {
    // For a button 70 wide with insets of 10 and 6, the room is 54. The extra 0.01 lets a text of
    // exactly that width pass: four characters as wide as their type size take 56 at 14 points,
    // but 54 at 13.5, and fit.
    constexpr float kLargest = 14, kSmallestOnOneLine = 10.5f, kSmallest = 8;
    const EdgeInsets insets = button.titleEdgeInsets();
    const float room = button.bounds().width() - insets.left - insets.right + 0.01f;
    auto wide = [&](float size) { return TextMetrics::widthOfLine(name, Font::systemFontOfSize(size)); };
    float size = kLargest;
    while (size > kSmallestOnOneLine && wide(size) > room) size -= 0.5f;
    int lines = 1;
    // Reached when even 10.5 points is too wide for one line, as with six such characters (63).
    // The size starts again from 14, where three fit on a line and two lines hold all six. A name
    // that still needs more lines at 8 points stays at 8.
    if (wide(size) > room) {
        lines = 2;
        size = kLargest;
        auto taken = [&](float s) {
            return TextMetrics::lines(name, Font::systemFontOfSize(s), room, LineBreakMode::CharacterWrap).size();
        };
        while (size > kSmallest && taken(size) > 2) size -= 0.5f;
    }
    button.setTitleFont(Font::systemFontOfSize(size));
    button.titleLabel()->setNumberOfLines(lines);
    button.titleLabel()->setLineBreakMode(lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::CharacterWrap);
    button.setNeedsLayout();
}

}  // namespace

// Callers set the search field's text first, as the rows and the empty message are drawn from it.
void HospitalSelectView::refresh() {
    title_->setText(picker_.heading());
    leftButton_->setHidden(!picker_.leftButtonShown());
    leftButton_->setTitle(picker_.leftButtonTitle(), StateNormal);
    // Measured again on each refresh, because a short name may follow a long one and should get
    // its larger type back.
    fitPlaceTitle(*leftButton_, picker_.leftButtonTitle());
    textField_->setPlaceholder(picker_.placeholder());
    rightButton_->setSelected(picker_.rightButtonSelected());
    tableview_->reloadData();
    // A new list starts at its first row, wherever the last one was scrolled to.
    tableview_->setContentOffset({0, 0}, true);
    showEmptyWord();
}

// Typed text takes precedence over the opened place: a search without results offers the typed
// name, while an empty level names the place it belongs to.
void HospitalSelectView::showEmptyWord() {
    const bool hospitals = picker_.mode() == HospitalPicker::Mode::Hospital;
    emptyLabel_->setHidden(!picker_.rows().empty());
    if (!picker_.rows().empty()) return;
    if (!textField_->text().empty())
        emptyLabel_->setText(hospitals ? "没有找到这家医院\n点“确定”使用输入的名称"
                                       : "没有找到这所医学院\n点“确定”使用输入的名称");
    else if (!picker_.cityName().empty())
        emptyLabel_->setText((hospitals ? "“" + picker_.cityName() + "”还没有收录医院"
                                        : "“" + picker_.cityName() + "”还没有收录医学院") +
                             "\n可在上方输入名称");
    else
        emptyLabel_->setText(hospitals ? "还没有收录医院" : "还没有收录医学院");
}

void HospitalSelectView::show() {
    auto window = Application::shared().keyWindow();
    // Without a key window the panel isn't added and takes no focus.
    if (!window) return;
    window->addSubview(sharedView());
    // Ready for typing: the search field takes what is typed, wherever the panel was opened from.
    textField_->becomeFirstResponder();
}

void HospitalSelectView::overAction() {
    // A second call during the fade would start another animation, so the first one sets closing_
    // for good; a closed panel isn't shown again but created anew.
    if (closing_) return;
    closing_ = true;
    textField_->resignFirstResponder();
    // The animation's closures hold the view weakly and do nothing if it is gone by the time they
    // run.
    std::weak_ptr<View> weak = sharedView();
    Animation::animate(
        0.1, 0, AnimationCurve::EaseOut,
        [weak] {
            if (auto me = weak.lock()) me->setAlpha(0.1f);
        },
        [weak](bool) {
            if (auto me = weak.lock()) me->removeFromSuperview();
        });
}

void HospitalSelectView::hospitalBack() {
    // A new level: what was typed for the last one goes.
    textField_->setText("");
    picker_.back();
    refresh();
}

void HospitalSelectView::searchAction() {
    // Cancel and confirm both end here. The picker returns a text just when the button stood at
    // confirm and the field isn't empty; in other cases the panel closes without calling
    // onChoice_.
    if (auto typed = picker_.confirm(textField_->text()); typed && onChoice_) onChoice_(*typed);
    overAction();
}

// Typing doesn't change the placeholder, heading or left button, so this updates less than refresh
// does.
void HospitalSelectView::textChanged() {
    picker_.textChanged(textField_->text());
    rightButton_->setSelected(picker_.rightButtonSelected());
    tableview_->reloadData();
    tableview_->setContentOffset({0, 0}, true);
    showEmptyWord();
}

long HospitalSelectView::tableViewNumberOfRowsInSection(TableView&, long) {
    return long(picker_.rows().size());
}

std::shared_ptr<TableViewCell> HospitalSelectView::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                  const IndexPath& path) {
    // A reused cell still carries another row's name and colour, so both are set every time, black
    // included.
    auto cell = table.dequeueReusableCell("CellIdentify");
    if (!cell) cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "CellIdentify");
    const std::string name = picker_.rowName(std::size_t(path.row));
    cell->textLabel()->setText(name);
    cell->textLabel()->setFont(Font::systemFontOfSize(16));
    // A row named exactly as the search text is the one already written in the label.
    const bool same = greysChosenRow_ && picker_.mode() == HospitalPicker::Mode::Hospital && name == textField_->text();
    cell->textLabel()->setTextColor(same ? Color::gray() : Color::black());
    return cell;
}

void HospitalSelectView::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    // A tap during the fade would otherwise report a second choice.
    if (closing_) return;
    if (auto chosen = picker_.choose(std::size_t(path.row))) {
        if (onChoice_) onChoice_(*chosen);
        overAction();
        return;
    }
    // One level down: the search field starts empty for it.
    textField_->setText("");
    refresh();
}

void HospitalSelectView::scrollViewDidScroll(ScrollView& scrollView) {
    // Setting the offset in code also scrolls the table, and this happens on each keystroke; the
    // test for dragging keeps that from taking the keyboard away while the user types.
    if (scrollView.isDragging() && textField_->isFirstResponder()) textField_->resignFirstResponder();
}

bool HospitalSelectView::textFieldShouldReturn(TextField& field) {
    // The list already follows each change of the text, so the return key has nothing to search
    // for and just puts the keyboard away.
    field.resignFirstResponder();
    return false;
}

}  // namespace paperlark
