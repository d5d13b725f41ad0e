/*
 * Builds the card of one group of disciplines from its JSON, measuring names and placing toggles
 * by hand. USpecialtiesCell::initWithData lays out the card and asks USpecialtiesOneView for a
 * toggle per discipline, collecting the ids checked at load on the way. Taps are not handled here:
 * the tags, an id on a toggle and the group's index on the select-all mark, tell the owner of the
 * card what was tapped.
 */
#include "usercenter/USpecialtiesCell.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

// The step from one row of toggles to the next; with toggles 27 high it leaves 10 between rows.
constexpr float kRow = 37;
constexpr float kItemHeight = 27;

// A picture that cannot be loaded leaves the button as it was for that state. With stretch it
// becomes a background that grows with the button, otherwise an icon at its own size.
void setPicture(Button& button, const char* picture, ControlState state, bool stretch) {
    auto image = ViewEnvironment::imageNamed(picture);
    if (!image) return;
    if (stretch)
        button.setBackgroundImage(image->stretchableImage(2, 2), state);
    else
        button.setImage(image, state);
}

}  // namespace

// One discipline.

std::shared_ptr<USpecialtiesOneView> USpecialtiesOneView::initWithData(const Json& item) {
    const std::string name = jsonText(item, "specialtyName").value_or("");
    // The text does not touch the chip's border.
    const float width = TextMetrics::widthOfLine(name, Font::systemFontOfSize(14)) + 2 * kChipPadding;
    // The view is 6 wider than the button, 3 on either side, and 3.5 + 20 + 3.5 makes up its
    // height of 27.
    auto view = std::shared_ptr<USpecialtiesOneView>(new USpecialtiesOneView(Rect{0, 0, width + 6, kItemHeight}));
    view->setBackgroundColor(Color::clear());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({3, 3.5f, width, 20});
    button->setTitle(name, StateNormal);
    button->setTitleFont(Font::systemFontOfSize(13));
    button->setTitleColor(Color::black(), StateNormal);
    button->setTitleColor(Color::white(), StateSelected);
    setPicture(*button, "bg_set_Spec_n.png", StateNormal, true);
    setPicture(*button, "bg_set_Spec_p.png", StateSelected, true);
    button->setTag(static_cast<long>(USpecialtiesCell::idOf(item)));
    button->setSelected(jsonBool(item, "isChecked"));
    view->addSubview(button);
    view->button_ = button;
    return view;
}

// One group's card.

std::shared_ptr<USpecialtiesCell> USpecialtiesCell::initWithData(const Json& group, long tag, float screenWidth) {
    auto card = std::shared_ptr<USpecialtiesCell>(new USpecialtiesCell(Rect{15, 0, screenWidth - 30, kRow}));
    card->setTag(tag);
    card->setBackgroundColor(Color::white());
    const std::string name = jsonText(group, "medialName").value_or("");
    const Font font = Font::systemFontOfSize(15);
    auto label = Label::create({15, 0, TextMetrics::widthOfLine(name, font), 35});
    label->setText(name);
    label->setFont(font);
    label->setBackgroundColor(Color::clear());
    card->addSubview(label);

    const Json& items = USpecialtiesCell::itemsOf(group);
    card->selectAll_ = Button::buttonWithType(ButtonType::Custom);
    // Ends at screenWidth - 36, which is 6 inside the right edge of a card screenWidth - 30 wide.
    card->selectAll_->setFrame({screenWidth - 63, 4, 27, 27});
    setPicture(*card->selectAll_, "icon_content_choice_n.png", StateNormal, false);
    setPicture(*card->selectAll_, "icon_content_choice_p.png", StateSelected, false);
    card->selectAll_->setTag(tag);
    card->addSubview(card->selectAll_);

    // height_ stays 0 in this case, so currentHeight gives 37, just the name's row.
    if (items.size() == 1) {
        // The mark stands for the group's one discipline.
        if (jsonBool(items[0], "isChecked")) card->SelectArray_.push_back(USpecialtiesCell::idOf(items[0]));
    } else {
        auto line = View::create({10, 34, screenWidth - 50, 1});
        line->setBackgroundColor(colorWithHexString("#d1d1d1"));
        card->addSubview(line);
        // On a screen 320 wide the limit is 270: toggles 100 wide go to x 10 and 120, and the
        // third, which would end at 330, starts a new row at y 82.
        float x = 10, y = 45;
        for (const auto& item : items) {
            auto one = USpecialtiesOneView::initWithData(item);
            const float w = one->currentWidth();
            if (x + w > screenWidth - 50) {
                y += kRow;
                x = 10;
            }
            one->setFrame({x, y, w, kItemHeight});
            x += w + 10;
            card->addSubview(one);
            card->items_.push_back(one);
            if (jsonBool(item, "isChecked")) card->SelectArray_.push_back(USpecialtiesCell::idOf(item));
        }
        // The top of the last row; currentHeight adds that row's own room.
        card->height_ = y;
    }
    // The mark is on when no discipline is left unchecked: two checked out of three leave it off.
    card->selectAll_->setSelected(card->SelectArray_.size() == items.size());
    return card;
}

// Each call adds a row to the stored height, so call it once per finished card and keep the
// result. One row of toggles gives 45 + 37 = 82.
float USpecialtiesCell::currentHeight() {
    height_ += kRow;
    return height_;
}

long long USpecialtiesCell::idOf(const Json& item) {
    return jsonIntValue(item.is_object() && item.contains("id") ? item["id"] : Json());
}

// The result refers into group, so group has to outlive its use.
const Json& USpecialtiesCell::itemsOf(const Json& group) {
    return jsonArray(group, "specialties");
}

}  // namespace paperlark
