/*
 * Builds one reusable table row from three subviews and refills it from a JSON row. A cell comes
 * ready from make, which adds the views and hands the picture its device before anyone can call
 * show. Each show then overwrites both texts and the picture address, so that nothing of the row
 * shown before remains.
 */
#include "core/screens/tests/SampleArticleCell.h"

#include "core/views/ViewEnvironment.h"

namespace screenstest {

using namespace platform;

SampleArticleCell::SampleArticleCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<SampleArticleCell> SampleArticleCell::make(std::weak_ptr<paperlark::DeviceState> device) {
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    auto cell = std::shared_ptr<SampleArticleCell>(new SampleArticleCell());
    cell->build();
    cell->picture_->setDevice(std::move(device));
    return cell;
}

void SampleArticleCell::build() {
    picture_ =
        paperlark::RemoteImageView::initWithPlaceholderImage(paperlark::ViewEnvironment::imageNamed("pic_default"));
    picture_->setFrame({10, 13, 60, 50});
    picture_->setContentMode(ContentMode::ScaleAspectFill);
    picture_->setClipsToBounds(true);
    contentView()->addSubview(picture_);

    titleLabel_ = Label::create({80, 8, 230, 40});
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setFont(Font::boldSystemFontOfSize(15));
    contentView()->addSubview(titleLabel_);

    sourceLabel_ = Label::create({80, 52, 230, 16});
    sourceLabel_->setFont(Font::systemFontOfSize(12));
    sourceLabel_->setTextColor(Color::gray());
    contentView()->addSubview(sourceLabel_);
}

void SampleArticleCell::show(const Json& row) {
    titleLabel_->setText(jsonText(row, "itemName").value_or(""));
    std::string source = jsonText(row, "itemGroupName").value_or("");
    std::string date = jsonText(row, "showDate").value_or("");
    // The two spaces go in only with a date: "Nature" alone stays "Nature".
    sourceLabel_->setText(date.empty() ? source : source + "  " + date);
    picture_->setImageURL(jsonText(row, "picUrl").value_or(""));
}

}  // namespace screenstest
