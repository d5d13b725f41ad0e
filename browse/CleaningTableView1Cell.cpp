/*
 * Makes a compact article row without needing a context: initTableCell constructs the cell and
 * build then adds its views, so colours are given as plain values and the selected background has
 * a fixed size. The views get no frames or contents here; whoever uses the cell sets them through
 * its accessors.
 */
#include "browse/CleaningTableView1Cell.h"

namespace paperlark {

using namespace platform;

// build fills the members the accessors return, so it has to run before the cell is given out.
std::shared_ptr<CleaningTableView1Cell> CleaningTableView1Cell::initTableCell() {
    auto cell = std::shared_ptr<CleaningTableView1Cell>(new CleaningTableView1Cell());
    cell->build();
    return cell;
}

void CleaningTableView1Cell::build() {
    const auto& content = contentView();
    const Color gray = Color::gray();

    titleLabel_ = Label::create();
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setFont(Font::boldSystemFontOfSize(16));
    // 0.2 of 255 is 51, hexadecimal 33: the same dark grey as the "#333333" title of
    // CleaningTableView0Cell.
    titleLabel_->setTextColor(Color::rgba(0.2f, 0.2f, 0.2f));
    content->addSubview(titleLabel_);

    collectImage_ = ImageView::create();
    collectImage_->setBackgroundColor(Color::clear());
    content->addSubview(collectImage_);

    collectNumLabel_ = Label::create();
    collectNumLabel_->setTextColor(gray);
    collectNumLabel_->setFont(Font::systemFontOfSize(13));
    collectNumLabel_->setTextAlignment(TextAlignment::Center);
    content->addSubview(collectNumLabel_);

    lastTime_ = Label::create();
    lastTime_->setTextColor(gray);
    lastTime_->setFont(Font::systemFontOfSize(11));
    content->addSubview(lastTime_);

    lastPerson_ = Label::create();
    lastPerson_->setTextColor(gray);
    lastPerson_->setFont(Font::systemFontOfSize(11));
    content->addSubview(lastPerson_);

    content->setBackgroundColor(Color::white());
    // Fixed at 320 by 80 points, as no screen size is available here.
    auto selected = View::create({0, 0, 320, 80});
    selected->setBackgroundColor(Color::rgba(0.9f, 0.9f, 0.9f));
    setSelectedBackgroundView(selected);
}

}  // namespace paperlark
