/*
 * Builds a journal row once and restyles its subscribe button for each journal shown in it.
 * initTableCellWithStyle constructs the cell and runs build, which creates the views at fixed
 * places with widths taken from the screen. showSubscription has to run for each row displayed,
 * since a reused cell still carries the title, colours and handler of its former row.
 */
#include "browse/JournalSubscriptionCell.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Font.h"

namespace paperlark {

using platform::Color;
using platform::Font;

std::shared_ptr<JournalSubscriptionCell> JournalSubscriptionCell::initTableCellWithStyle(
    platform::TableViewCellStyle style, const std::string& reuseIdentifier, float screenWidth) {
    // The constructor is protected and make_shared needs a public one; this local subclass can
    // reach it and opens it up.
    struct Made : JournalSubscriptionCell {
        Made(platform::TableViewCellStyle s, const std::string& id) : JournalSubscriptionCell(s, id) {}
    };
    auto cell = std::make_shared<Made>(style, reuseIdentifier);
    cell->build(screenWidth);
    return cell;
}

void JournalSubscriptionCell::build(float screenWidth) {
    const float w = screenWidth;
    auto label = [](const platform::Rect& frame, const char* colour, const Font& font) {
        auto made = platform::Label::create(frame);
        made->setBackgroundColor(Color::clear());
        made->setTextColor(colorWithHexString(colour));
        made->setFont(font);
        return made;
    };
    journalPicture_ = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("journal_layer.png"));
    journalPicture_->setFrame({10, 10, 44, 60});
    journalPicture_->setBackgroundColor(Color::clear());
    // On a screen 320 wide the title runs from 64 to 244 and the button from 245 to 305, which
    // leaves a margin of 15. Changing one of these widths means checking the other.
    titleLabel_ = label({64, 10, w - 140, 20}, "#333333", Font::boldSystemFontOfSize(16));
    influenceNumber_ = label({64, 35, w - 120, 20}, "#AAAAAA", Font::systemFontOfSize(12));
    subscriptionLabel_ = label({64, 52, w - 120, 20}, "#AAAAAA", Font::systemFontOfSize(12));
    subscriptionButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    subscriptionButton_->setFrame({w - 75, 24.5f, 60, 25});
    subscriptionButton_->setTitleFont(Font::systemFontOfSize(12));
    // The badge ends at 54, the right edge of the cover (10 + 44), and is added after the cover so
    // that it is drawn on top.
    backgroundImage_ = platform::ImageView::create({24, 10, 30, 30});
    backgroundImage_->setBackgroundColor(Color::clear());
    // Half a point high at 79.5, so the separator ends exactly at the row height of 80.
    auto line = platform::View::create({0, 79.5f, w, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));

    contentView()->setBackgroundColor(colorWithHexString("#FFFFFF"));
    contentView()->addSubview(journalPicture_);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(influenceNumber_);
    contentView()->addSubview(subscriptionLabel_);
    contentView()->addSubview(subscriptionButton_);
    contentView()->addSubview(backgroundImage_);
    contentView()->addSubview(line);
    auto selected = platform::View::create({0, 0, w, 90});
    selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    setSelectedBackgroundView(selected);
}

void JournalSubscriptionCell::setBackgroundImage(std::shared_ptr<platform::ImageView> view) {
    // Giving the view already in place is a no-op; a null view just takes the badge away.
    if (backgroundImage_ == view) return;
    if (backgroundImage_) backgroundImage_->removeFromSuperview();
    backgroundImage_ = std::move(view);
    if (backgroundImage_) contentView()->addSubview(backgroundImage_);
}

void JournalSubscriptionCell::showSubscription(long row, bool subscribed, const char* subscribedColour,
                                               const std::weak_ptr<void>& owner, platform::Control::Handler onTap) {
    auto& button = subscriptionButton_;
    button->setTag(row);
    // Without this a reused button would also fire the handlers of the rows it served before. A
    // subscribed row gets no new handler, so tapping its button does nothing.
    button->removeAllTargets();
    button->setSelected(false);
    if (!subscribed) {
        auto picture = ViewEnvironment::imageNamed("btn_bg_n_3.png");
        // The caps of 2 keep the picture's edges unstretched while its middle fills the button; a
        // picture that can't be loaded leaves the button without one.
        button->setBackgroundImage(picture ? picture->stretchableImage(2, 2) : nullptr, platform::StateNormal);
        button->setBackgroundColor(platform::Color::clear());
        button->setTitle("免费订阅", platform::StateNormal);
        button->setTitleColor(colorWithHexString("#FFFFFF"), platform::StateNormal);
        button->addHandler(owner, std::move(onTap), platform::TouchUpInside);
    } else {
        button->setBackgroundImage(nullptr, platform::StateNormal);
        button->setTitle("已订阅", platform::StateNormal);
        button->setTitleColor(platform::Color::gray(), platform::StateNormal);
        // Each branch sets picture, title, title colour and background, because the row before may
        // have taken the other branch.
        button->setBackgroundColor(colorWithHexString(subscribedColour));
    }
}

}  // namespace paperlark
