/*
 * Lays out a row of two cover cards and records where a long press begins and ends. initWithStyle
 * constructs the cell and then runs build, which calls makeCard once per side with a horizontal
 * offset and attaches a single long-press recogniser. The recogniser reports to pressedLong, which
 * stores the location that point returns.
 */
#include "browse/JournalTableViewCell.h"

#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/LongPressGestureRecognizer.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<JournalTableViewCell> JournalTableViewCell::initWithStyle(TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier) {
    struct Made : JournalTableViewCell {
        Made(TableViewCellStyle s, const std::string& id) : JournalTableViewCell(s, id) {}
    };
    auto cell = std::make_shared<Made>(style, reuseIdentifier);
    // This can't move into the constructor: build calls weak_from_this, which is still empty until
    // make_shared has finished.
    cell->build();
    return cell;
}

// Only views added straight to the cell take dx; those inside imageView use its coordinates and
// move with it. For the right card, dx 160 puts imageView at 160, the new mark at 258 and the name
// at 180.
JournalTableViewCell::Card JournalTableViewCell::makeCard(float dx) {
    Card card;
    card.imageView = ImageView::create({dx, 10, 160, 175});
    card.imageView->setImage(ViewEnvironment::imageNamed("shadow_layer.png"));
    // Turned on so that touches get through the image view to the buttons placed inside it.
    card.imageView->setUserInteractionEnabled(true);
    addSubview(card.imageView);

    card.image = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("placeholder_pic.png"));
    card.image->setFrame({25, 12.5f, 110, 150});
    card.imageView->addSubview(card.image);
    card.btn = Mybutton::buttonWithType(ButtonType::Custom);
    // The same frame as the cover, and added after it, so the button takes the touches and its
    // highlighted picture covers the cover exactly.
    card.btn->setFrame({25, 12.5f, 110, 150});
    card.btn->setImage(ViewEnvironment::imageNamed("faceBg.png"), StateHighlighted);
    card.imageView->addSubview(card.btn);
    card.upImage = ImageView::create({0, 0, 160, 175});
    card.upImage->setImage(ViewEnvironment::imageNamed("pin_layer.png"));
    card.imageView->addSubview(card.upImage);

    card.isNewImage = ImageView::create({98 + dx, 15, 45, 45});
    card.isNewImage->setBackgroundColor(Color::clear());
    addSubview(card.isNewImage);

    card.deleBtn = Button::buttonWithType(ButtonType::Custom);
    // The button is 44 wide from 3, so its centre lies at 25, the left edge of the cover.
    card.deleBtn->setFrame({3, -8, 44, 44});
    card.deleBtn->setImage(ViewEnvironment::imageNamed("unsubscribe_btn.png"), StateNormal);
    card.imageView->addSubview(card.deleBtn);

    card.updataNum = ImageView::createWithImage(ViewEnvironment::imageNamed("bubble_btn.png"));
    // The mirror of the remove button: 25 + 110 is the cover's right edge, and going back 22, half
    // the bubble's width, centres the bubble on it.
    card.updataNum->setFrame({25 + 110 - 22, -8, 44, 44});
    card.updataNum->setBackgroundColor(Color::clear());
    card.imageView->addSubview(card.updataNum);
    // 15 + 14 + 15 makes 44, so the number sits in the middle of the bubble.
    card.upadaLabel = Label::create({15, 15, 14, 14});
    card.upadaLabel->setBackgroundColor(Color::clear());
    card.upadaLabel->setTextColor(Color::white());
    card.upadaLabel->setFont(Font::boldSystemFontOfSize(14));
    card.upadaLabel->setTextAlignment(TextAlignment::Center);
    card.updataNum->addSubview(card.upadaLabel);

    card.label = Label::create({20 + dx, 170, 120, 40});
    card.label->setBackgroundColor(Color::clear());
    card.label->setShadowColor(Color::black());
    card.label->setShadowOffset({0, 1});
    addSubview(card.label);
    return card;
}

void JournalTableViewCell::build() {
    left_ = makeCard(0);
    right_ = makeCard(160);
    // One recogniser: attached to the left cover button and then to the right one, where it stays.
    press_ = LongPressGestureRecognizer::create(weak_from_this(), [this](GestureRecognizer& r) { pressedLong(r); });
    left_.btn->addGestureRecognizer(press_);
    left_.btn->removeGestureRecognizer(press_);
    right_.btn->addGestureRecognizer(press_);
}

void JournalTableViewCell::pressedLong(GestureRecognizer& recognizer) {
    auto self = std::static_pointer_cast<const View>(sharedView());
    // Only the start and the end of a press move point_; a failed press or another state is logged
    // and leaves the last location as it was.
    switch (recognizer.state()) {
        case GestureState::Began:
            point_ = recognizer.locationInView(self);
            log("press long began");
            break;
        case GestureState::Ended:
            point_ = recognizer.locationInView(self);
            log("press long ended");
            break;
        case GestureState::Failed:
            log("press long failed");
            break;
        default:
            log("press long else");
            break;
    }
}

}  // namespace paperlark
