/*
 * Builds a table cell that holds a white card and lays it out once, in code. initWithStyle makes
 * the object and at once runs build, which takes the inset, font step and scale from metricsFor
 * and computes the frames from them and the screen width. Text frames are derived from the frames
 * of views placed earlier, so the order of the steps in build matters.
 */
#include "library/ArchiveTableViewCell.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Font.h"

namespace paperlark {

using namespace platform;

// The pixel size must match exactly; another size, or none, gets the defaults of Metrics: inset 0,
// font step 0, scale 1.
ArchiveTableViewCell::Metrics ArchiveTableViewCell::metricsFor(const std::optional<Size>& mode) {
    if (mode && mode->width == 750 && mode->height == 1334) return {3, 1, 1.1f};
    if (mode && mode->width == 1242 && mode->height == 2208) return {5, 2, 1.2f};
    return {};
}

// Has to leave room for the card of build, which starts at y 7 and is 2 * inset + 80 * scale high:
// 7 + 80 = 87 by default, 7 + 94 = 101 within 104.4, and 7 + 106 = 113 within 113.1.
float ArchiveTableViewCell::rowHeightFor(const std::optional<Size>& mode) {
    if (mode && mode->width == 750 && mode->height == 1334) return 104.4f;
    if (mode && mode->width == 1242 && mode->height == 2208) return 113.1f;
    return 87.0f;
}

std::shared_ptr<ArchiveTableViewCell> ArchiveTableViewCell::initWithStyle(TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier,
                                                                          const ViewDisplay& display) {
    // make_shared cannot reach the protected constructor; this local subclass can, and offers a
    // public one.
    struct Made : ArchiveTableViewCell {
        Made(TableViewCellStyle s, const std::string& id) : ArchiveTableViewCell(s, id) {}
    };
    auto cell = std::make_shared<Made>(style, reuseIdentifier);
    cell->build(display);
    return cell;
}

void ArchiveTableViewCell::build(const ViewDisplay& display) {
    const Metrics m = metricsFor(display.screenModePixels());
    const float H = m.inset, G = m.fontStep, F = m.scale;
    const float W = display.screenSize().width;
    setBackgroundColor(Color::clear());

    bgImage_ = ImageView::create({7, 7, W - 14, 2 * H + 80 * F});
    bgImage_->setBackgroundColor(colorWithHexString("#FFFFFF"));
    bgImage_->setUserInteractionEnabled(true);

    leftImage_ = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("placeholder_album.png"));
    leftImage_->setFrame({H + 5, H + 5, 100 * F, 70 * F});
    leftImage_->setBackgroundColor(Color::clear());
    // The card's own first picture, until the collection's cover is set.
    leftImage_->setImage(ViewEnvironment::imageNamed("archivesBg.gif"));
    bgImage_->addSubview(leftImage_);
    const Rect picture = leftImage_->frame();

    logoImage_ = ImageView::createWithImage(ViewEnvironment::imageNamed("icon_content_newbook_n.png"));
    logoImage_->setFrame({picture.maxX() - 35, picture.y(), 35, 35});
    logoImage_->setBackgroundColor(Color::clear());
    bgImage_->addSubview(logoImage_);

    // With default metrics on a 320-point screen the picture ends at 105, so the text starts at
    // 110, is 195 wide and ends at 305, one point inside the 306-point card.
    const float nameX = H + picture.maxX() + 5;
    const float nameWidth = W - picture.maxX() - 20 - 2 * H;
    titelLabel_ = Label::create({nameX, H, nameWidth, 24});
    titelLabel_->setFont(Font::boldSystemFontOfSize(14 + G));
    titelLabel_->setTextColor(colorWithHexString("#333333"));
    titelLabel_->setBackgroundColor(Color::clear());
    bgImage_->addSubview(titelLabel_);

    // The inset is added again for each label: the tops are H, 2 * H + 26 and 3 * H + 38, so 3, 32
    // and 47 with an inset of 3.
    PersonNum_ = Label::create({nameX, H + titelLabel_->frame().maxY() + 2, nameWidth, 12});
    PersonNum_->setTextColor(colorWithHexString("#AAAAAA"));
    PersonNum_->setFont(Font::systemFontOfSize(12 + G));
    PersonNum_->setBackgroundColor(Color::clear());
    bgImage_->addSubview(PersonNum_);

    contentLabel_ = Label::create({nameX, H + PersonNum_->frame().maxY(), nameWidth, 50});
    contentLabel_->setNumberOfLines(2);
    contentLabel_->setTextColor(colorWithHexString("#333333"));
    contentLabel_->setFont(Font::systemFontOfSize(12 + G));
    contentLabel_->setBackgroundColor(Color::clear());
    bgImage_->addSubview(contentLabel_);

    cellButton_ = Mybutton::buttonWithType(ButtonType::Custom);
    cellButton_->setFrame({0, 0, W - 14, 2 * H + 80 * F});
    if (auto pressed = ViewEnvironment::imageNamed("bg_speciality_p.png"))
        cellButton_->setBackgroundImage(pressed, StateHighlighted);
    cellButton_->setBackgroundColor(Color::clear());
    bgImage_->addSubview(cellButton_);
    // Added last, the button would draw its highlighted background over the pictures and labels;
    // at the back it lies beneath them.
    bgImage_->sendSubviewToBack(cellButton_);

    contentView()->addSubview(bgImage_);
}

}  // namespace paperlark
