/*
 * Keeps a table row's state and turns it into subviews and frames. Setters store their value, then
 * call syncSubviews, which puts the row's parts in stacking order, or updateHighlight, which also
 * recolours them, and ask for a layout. layoutSubviews first fits the editing control, accessory
 * and delete button around the content view, then hands what is left to layoutLabels. The labels
 * and image view are made when first asked for, so code here tests the members for null and avoids
 * the public getters, which would create them. Taps on the two buttons go to the table found
 * through the superview.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TableView.h"

namespace platform {

namespace {
// Serves both as the content's shift to the right and as the strip the editing control is centred
// in, which leaves (38 - 22) / 2 = 8 points on each side of the control.
constexpr float kEditingIndent = 38;
constexpr float kEditingControlSize = 22;
constexpr float kMinDeleteButtonWidth = 70;
constexpr float kValue2TitleWidth = 67;
constexpr float kHairline = 0.5f;

// Gray and Default share the gray colour. None never gets this far, because isLit is false for it.
const Color& selectionColor(TableViewCellSelectionStyle style) {
    static const Color blue = Color::rgba(0.016f, 0.478f, 0.988f);
    static const Color gray = Color::white(0.85f, 1);
    return style == TableViewCellSelectionStyle::Blue ? blue : gray;
}
}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::initWithStyle(TableViewCellStyle style,
                                                            const std::string& reuseIdentifier) {
    return std::shared_ptr<TableViewCell>(new TableViewCell(style, reuseIdentifier));
}

// The content view is made here but not inserted: syncSubviews does that once a shared_ptr owns
// the cell. The separator is a plain layer, so it takes no part in the subview order.
TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : View({0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(reuseIdentifier),
      contentView_(View::create({0, 0, 320, 44})) {
    setBackgroundColor(Color::white());
    contentView_->setBackgroundColor(Color::clear());
    contentView_->setOpaque(false);
    separator_ = Layer::create();
    separator_->setHidden(true);
    layer()->addSublayer(separator_);
}

std::string TableViewCell::dumpState() const {
    std::string s;
    auto add = [&](const char* word) { s += s.empty() ? word : std::string(",") + word; };
    if (selected_) add("selected");
    if (highlighted_) add("highlighted");
    if (editing_) add("editing");
    if (deleteButton_) add("confirming-delete");
    return s;
}

// ---- parts made on first use

const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::create();
        textLabel_->setBackgroundColor(Color::clear());
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setFont(Font::boldSystemFontOfSize(12));
            textLabel_->setTextColor(Color::rgba(0.32f, 0.4f, 0.57f));
            textLabel_->setTextAlignment(TextAlignment::Right);
        } else {
            textLabel_->setFont(Font::systemFontOfSize(18));
        }
        contentView_->addSubview(textLabel_);
        // A label made while the row is already selected must pick up the highlight at once. This
        // call also asks for the layout that gives the label its frame.
        updateHighlight();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = Label::create();
        detailTextLabel_->setBackgroundColor(Color::clear());
        switch (style_) {
            case TableViewCellStyle::Value1:
                detailTextLabel_->setFont(Font::systemFontOfSize(17));
                detailTextLabel_->setTextColor(Color::rgba(0.56f, 0.56f, 0.58f));
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                break;
            case TableViewCellStyle::Value2:
                detailTextLabel_->setFont(Font::boldSystemFontOfSize(15));
                break;
            // Reached by Subtitle alone, since Default has already returned null above.
            default:
                detailTextLabel_->setFont(Font::systemFontOfSize(12));
                break;
        }
        contentView_->addSubview(detailTextLabel_);
        updateHighlight();
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        // Index 0 keeps the image beneath the labels, even when they were made first.
        contentView_->insertSubview(imageView_, 0);
        updateHighlight();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View>& view) {
    if (accessoryView_ == view) return;
    // syncSubviews knows only the current members, so the old view has to leave the hierarchy
    // before its pointer is overwritten.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = view;
    syncSubviews();
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(const std::shared_ptr<View>& view) {
    if (backgroundView_ == view) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    syncSubviews();
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view) {
    if (selectedBackgroundView_ == view) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    // Goes through updateHighlight because having this view or not also decides whether the cell's
    // own layer shows the selection colour.
    updateHighlight();
}

// ---- state

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateHighlight();
}

// Brings everything that depends on isLit in line: label and image highlights, the layer colour
// and the presence of the selected background. Code that changes the selected or highlighted flag
// must call it afterwards.
void TableViewCell::updateHighlight() {
    bool lit = isLit();
    if (textLabel_) textLabel_->setHighlighted(lit);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(lit);
    if (imageView_) imageView_->setHighlighted(lit);
    // Without a selected background view the cell itself shows the selection colour.
    layer()->setBackgroundColor(lit && !selectedBackgroundView_ ? selectionColor(selectionStyle_) : Color::clear());
    syncSubviews();
    setNeedsLayout();
}

bool TableViewCell::isLit() const {
    return (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
}

void TableViewCell::syncSubviews() {
    // Subclass constructors may set parts before the cell is owned; they are placed later.
    if (weak_from_this().expired()) return;
    // index is the slot the next present part should occupy. With a background at 0 and the
    // content at 1, lighting the row inserts the selected background at 1, and the content is then
    // found at 2 without being moved.
    std::size_t index = 0;
    auto place = [&](const std::shared_ptr<View>& view, bool wanted) {
        if (!view) return;
        if (!wanted) {
            // The parent is checked so that a view which has since been put elsewhere is not
            // pulled out of its new place.
            if (view->superview().get() == this) view->removeFromSuperview();
            return;
        }
        // Inserts only when the slot holds something else, so the repeated calls from
        // layoutSubviews leave an ordered hierarchy untouched.
        if (view->superview().get() != this || index >= subviews().size() || subviews()[index] != view)
            insertSubview(view, index);
        ++index;
    };
    place(backgroundView_, true);
    place(selectedBackgroundView_, isLit());
    place(contentView_, true);
    place(accessoryView_, true);
    place(editingControl_, true);
    place(deleteButton_, true);
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    // Leaving editing also withdraws an open delete confirmation.
    if (!editing) hideDeleteConfirmation();
    // Reads the style stored by setEditingStyle, so that call has to come before this one. With
    // style None the row is in editing mode but has no control.
    bool showsControl = editing && editingStyle_ != TableViewCellEditingStyle::None;
    if (showsControl && !editingControl_) {
        editingControl_ = Button::buttonWithType(ButtonType::Custom);
        // The cell owns the button and the button keeps the handler, so a strong pointer in the
        // lambda would form a cycle. The locked pointer inside keeps the cell alive while the
        // table handles the tap.
        std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(sharedView());
        editingControl_->addHandler(
            weak,
            [weak](Control&) {
                auto self = weak.lock();
                if (!self) return;
                if (auto t = self->table()) t->editingControlTapped(self);
            },
            TouchUpInside);
    } else if (!showsControl && editingControl_) {
        // Removed by hand because syncSubviews skips null members and would leave the button on
        // screen.
        editingControl_->removeFromSuperview();
        editingControl_.reset();
    }
    syncSubviews();
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<Button> TableViewCell::editingControl() const {
    return editingControl_;
}

// Only stores the values: setEditing reads the style when it decides on the control, and
// layoutSubviews reads both for the indent.
void TableViewCell::setEditingStyle(TableViewCellEditingStyle style, bool indents) {
    editingStyle_ = style;
    indentsWhileEditing_ = indents;
}

void TableViewCell::showDeleteConfirmation(const std::string& title) {
    // A repeated call replaces the button, so there is at most one and it carries the latest
    // title.
    hideDeleteConfirmation();
    deleteButton_ = Button::buttonWithType(ButtonType::Custom);
    deleteButton_->setTitle(title, StateNormal);
    deleteButton_->setTitleColor(Color::white(), StateNormal);
    deleteButton_->setBackgroundColor(Color::rgba(1, 0.231f, 0.188f));
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(sharedView());
    deleteButton_->addHandler(
        weak,
        [weak](Control&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto t = self->table()) t->deleteConfirmed(self);
        },
        TouchUpInside);
    syncSubviews();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const Color& color) {
    // Every style other than None draws the same single line.
    separator_->setHidden(style == TableViewCellSeparatorStyle::None);
    separator_->setBackgroundColor(color);
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

// Content, accessory and editing mode stay as they were, so whoever reuses the cell has to set
// them again. The two setters are virtual, so a subclass's overrides run too.
void TableViewCell::prepareForReuse() {
    setHighlighted(false);
    setSelected(false);
    hideDeleteConfirmation();
}

// Null while the cell has no superview or sits directly in something other than a table; the
// button handlers then do nothing.
std::shared_ptr<TableView> TableViewCell::table() const {
    return std::dynamic_pointer_cast<TableView>(superview());
}

// ---- layout

float TableViewCell::accessoryWidth() const {
    if (editing_) return 0;  // accessories make room for editing
    // A custom view takes precedence over the type: one 20 points wide reserves 20 + 15 = 35.
    if (accessoryView_) return accessoryView_->frame().width() + kMargin;
    switch (accessoryType_) {
        case TableViewCellAccessoryType::None:
            return 0;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            return 53;
        default:
            return 33;
    }
}

// Parts set in a constructor were skipped by syncSubviews, as no shared_ptr owned the cell then;
// they are placed here.
void TableViewCell::didMoveToSuperview() {
    syncSubviews();
}

void TableViewCell::layoutSubviews() {
    syncSubviews();
    Rect b = bounds();
    float w = b.width(), h = b.height();
    if (backgroundView_) backgroundView_->setFrame({0, 0, w, h});
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame({0, 0, w, h});

    float left =
        editing_ && editingStyle_ != TableViewCellEditingStyle::None && indentsWhileEditing_ ? kEditingIndent : 0;
    float right = accessoryWidth();
    if (editingControl_)
        editingControl_->setFrame({(kEditingIndent - kEditingControlSize) / 2, (h - kEditingControlSize) / 2,
                                   kEditingControlSize, kEditingControlSize});
    if (accessoryView_) {
        Rect a = accessoryView_->frame();
        // Hidden to match accessoryWidth, which reserves nothing for it while editing.
        accessoryView_->setHidden(editing_);
        accessoryView_->setFrame({w - kMargin - a.width(), (h - a.height()) / 2, a.width(), a.height()});
    }
    if (deleteButton_) {
        // A title 60 points wide gives 60 + 30 = 90, while one of 40 points or less gets the
        // minimum of 70.
        float bw = std::max(kMinDeleteButtonWidth, deleteButton_->sizeThatFits({w, h}).width + 2 * kMargin);
        deleteButton_->setFrame({w - bw, 0, bw, h});
        // Replaces the accessory's width instead of adding to it, since the button lies over the
        // accessory. In a row 320 wide, a button of 90 leaves the content 230.
        right = bw;
    }
    contentView_->setFrame({left, 0, std::max(0.f, w - left - right), h});
    layoutLabels(contentView_->bounds().size);

    separator_->setFrame({separatorInset_.left, h - kHairline,
                          std::max(0.f, w - separatorInset_.left - separatorInset_.right), kHairline});
}

// Works in the content view's coordinates, so indent and accessory are already taken off size.
void TableViewCell::layoutLabels(Size size) {
    float cw = size.width, ch = size.height;
    float x = kMargin;
    if (imageView_) {
        Size is = imageView_->image() ? imageView_->sizeThatFits({cw, ch}) : Size{};
        imageView_->setHidden(!imageView_->image());
        imageView_->setFrame({kMargin, (ch - is.height) / 2, is.width, is.height});
        // An image 29 points wide moves the text to 15 + 29 + 15 = 59. Without an image the size
        // is zero and the text stays at the margin.
        if (is.width > 0 && style_ != TableViewCellStyle::Value2) x = kMargin + is.width + kMargin;
    }
    auto fits = [](const std::shared_ptr<Label>& l) { return l ? l->sizeThatFits({1e6f, 1e6f}) : Size{}; };
    auto rest = [&](float from) { return std::max(0.f, cw - from - kMargin); };
    switch (style_) {
        case TableViewCellStyle::Default:
            if (textLabel_) textLabel_->setFrame({x, 0, rest(x), ch});
            break;
        case TableViewCellStyle::Value1: {
            Size d = detailTextLabel_ && !detailTextLabel_->text().empty() ? fits(detailTextLabel_) : Size{};
            // The detail text gets its width first and the title takes the rest. With cw 320, x 15
            // and a detail of 50, the detail starts at 255 and the title is 235 wide, ending 5
            // points before it.
            float dw = std::min(d.width, rest(x));
            if (detailTextLabel_) detailTextLabel_->setFrame({cw - kMargin - dw, 0, dw, ch});
            if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.f, cw - kMargin - dw - x - (dw > 0 ? 5 : 0)), ch});
            break;
        }
        case TableViewCellStyle::Value2: {
            float dx = kMargin + kValue2TitleWidth + 6;
            if (textLabel_) textLabel_->setFrame({kMargin, 0, kValue2TitleWidth, ch});
            if (detailTextLabel_) detailTextLabel_->setFrame({dx, 0, rest(dx), ch});
            break;
        }
        case TableViewCellStyle::Subtitle: {
            float th = textLabel_ ? fits(textLabel_).height : 0;
            float dh = detailTextLabel_ && !detailTextLabel_->text().empty() ? fits(detailTextLabel_).height : 0;
            // Centres both lines as one block: heights 22 and 15 in 44 points give a top of 3.5
            // and put the detail at 25.5. An empty detail counts as 0, which centres the title
            // alone.
            float top = (ch - th - dh) / 2;
            if (textLabel_) textLabel_->setFrame({x, top, rest(x), th});
            if (detailTextLabel_) detailTextLabel_->setFrame({x, top + th, rest(x), dh});
            break;
        }
    }
}

}  // namespace platform
