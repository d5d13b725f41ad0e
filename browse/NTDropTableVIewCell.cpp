/*
 * Lays out a list row from the width given at creation and keeps its background in step with its
 * state. A new colour, a selection change and a highlight change all end in showContentColour,
 * which works from the stored colour and current state.
 */
#include "browse/NTDropTableVIewCell.h"

#include "core/views/ColorUtils.h"

namespace paperlark {

using platform::Color;

std::shared_ptr<NTDropTableVIewCell> NTDropTableVIewCell::initWithStyle(platform::TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier,
                                                                        float weight) {
    // The constructor is protected, which make_shared cannot reach; this local subclass opens it.
    struct Made : NTDropTableVIewCell {
        Made(platform::TableViewCellStyle s, const std::string& id) : NTDropTableVIewCell(s, id) {}
    };
    auto cell = std::make_shared<Made>(style, reuseIdentifier);
    cell->build(weight);
    return cell;
}

void NTDropTableVIewCell::build(float w) {
    headImage_ = platform::ImageView::create({0, 0, 44, 44});
    headImage_->setBackgroundColor(Color::clear());
    titleLabel_ = platform::Label::create({44, 0, w - 50, 44});
    titleLabel_->setBackgroundColor(Color::clear());
    // With w = 160 the picture spans 145 to 155, which leaves 5 points free at the right edge.
    endImage_ = platform::ImageView::create({w - 15, 0, 10, 44});
    endImage_->setBackgroundColor(Color::clear());
    separator_ = platform::View::create({0, 43.5f, w, 0.5f});
    separator_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    contentView()->addSubview(headImage_);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(endImage_);
    contentView()->addSubview(separator_);
}

void NTDropTableVIewCell::setContentColour(const Color& colour) {
    contentColour_ = colour;
    showContentColour();
}

void NTDropTableVIewCell::setSelected(bool selected, bool animated) {
    // The base class goes first, because showContentColour reads isSelected() and not the
    // argument.
    TableViewCell::setSelected(selected, animated);
    showContentColour();
}

void NTDropTableVIewCell::setHighlighted(bool highlighted, bool animated) {
    TableViewCell::setHighlighted(highlighted, animated);
    showContentColour();
}

void NTDropTableVIewCell::showContentColour() {
    // Either state is enough to clear the colour, so a selected row stays clear when its highlight
    // ends.
    if (auto content = contentView())
        content->setBackgroundColor(isSelected() || isHighlighted() ? Color::clear() : contentColour_);
}

}  // namespace paperlark
