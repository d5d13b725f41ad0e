/*
 * Assembles a tile in layers and turns its taps and long presses into calls on a weakly held
 * delegate. Both factories run buildBox first, then buildJournal or buildMore fills the shared
 * imageView_. The more tile gets no delete button, badge, name label or long press, so those
 * members stay null there and the methods that use them check more_ or the pointer first. A long
 * press only tells the grid; the shaking edit state is switched through enableEditing and
 * hiddenAction.
 */
#include "browse/oneOfJournal.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/LongPressGestureRecognizer.h"

namespace paperlark {

using platform::Color;
using platform::Font;

oneOfJournal::oneOfJournal() : View({}) {}

std::optional<std::string> oneOfJournal::badgeText(const std::optional<std::string>& text) {
    // Besides a missing value, the texts "0", "(null)" and "null" count as no updates. The limit
    // is exclusive: "9" is shown as it is, while "10" and "12" both become "N", which fits the
    // 14-point label.
    if (!text || *text == "0" || *text == "(null)" || *text == "null") return std::nullopt;
    return platform::jsonIntValue(*text) < 10 ? *text : std::string("N");
}

std::shared_ptr<oneOfJournal> oneOfJournal::initWithTitle(const std::string& title, const std::string& imageName,
                                                          long index, std::optional<std::string> updateNum,
                                                          bool isRecommend, float screenWidth,
                                                          std::weak_ptr<DeviceState> device) {
    // The constructor is protected, so make_shared cannot call it; this local subclass has a
    // public one that it can.
    struct Made : oneOfJournal {};
    auto tile = std::make_shared<Made>();
    // Layout numbers are written for a 320-point screen. A width of 375 gives a scale of about
    // 1.17, so the 98 x 144 tile becomes roughly 115 x 169.
    tile->scale_ = screenWidth / 320.f;
    tile->index_ = index;
    tile->updateNum_ = std::move(updateNum);
    // Scale and badge text must be set before the build calls read them, and buildBox must come
    // before buildJournal because it creates imageView_. None of this can move into the
    // constructor: weak_from_this has no owner to refer to until make_shared returns.
    tile->buildBox();
    tile->buildJournal(std::move(device), title, imageName, isRecommend);
    return tile;
}

std::shared_ptr<oneOfJournal> oneOfJournal::initWithTheLastMoreJournal(float screenWidth) {
    struct Made : oneOfJournal {};
    auto tile = std::make_shared<Made>();
    tile->scale_ = screenWidth / 320.f;
    tile->more_ = true;
    tile->buildBox();
    tile->buildMore();
    return tile;
}

void oneOfJournal::buildBox() {
    const float s = scale_;
    // The box and cover take the upper 130 units; the remaining 14 are for the name under it.
    setFrame({0, 0, 98 * s, 144 * s});
    setBackgroundColor(Color::clear());
    auto box = platform::View::create({0, 0, 98 * s, 130 * s});
    box->setBackgroundColor(colorWithHexString("#EEEEEE"));
    box->layer()->setBorderWidth(0.5f);
    box->layer()->setBorderColor(colorWithHexString("#C8C8C8"));
    addSubview(box);
    imageView_ = platform::ImageView::create({0, 0, 98 * s, 130 * s});
    imageView_->setBackgroundColor(Color::clear());
    // The buttons are children of this image view, so it has to accept touches for them to be
    // reached.
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
}

void oneOfJournal::buildJournal(std::weak_ptr<DeviceState> device, const std::string& title,
                                const std::string& imageName, bool isRecommend) {
    const float s = scale_;
    image_ = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("placeholder_pic.png"));
    image_->setFrame({5 * s, 5 * s, 88 * s, 120 * s});
    image_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    imageView_->addSubview(image_);
    // The device goes in before the URL, so it is already known when the cover learns what to
    // load.
    image_->setDevice(std::move(device));
    image_->setImageURL(imageName);
    if (isRecommend) {
        // The mark keeps a fixed 45-point size and only its position follows the scale: its right
        // edge stays 5 points inside the box, so x is 48 at scale 1.
        recommend_ = platform::ImageView::create({98 * s - 50, 5, 45, 45});
        recommend_->setImage(ViewEnvironment::imageNamed("icon_content_recommend.png"));
        recommend_->setBackgroundColor(Color::clear());
        imageView_->addSubview(recommend_);
    }
    btn_ = Mybutton::buttonWithType(platform::ButtonType::Custom);
    btn_->setFrame({5 * s, 5 * s, 88 * s, 120 * s});
    btn_->setBackgroundImage(ViewEnvironment::imageNamed("faceBg.png"), platform::StateHighlighted);
    // The lambda holds a bare this, hence the tile's weak pointer beside it. Capturing a shared
    // pointer would form a cycle, since the tile owns the button that owns the handler.
    btn_->addHandler(
        weak_from_this(), [this](platform::Control&) { didselect(); }, platform::TouchUpInside);
    imageView_->addSubview(btn_);

    // Added after btn_, so it lies on top where the two overlap and takes the tap in that corner.
    // It stays hidden until enableEditing.
    deleBtn_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    deleBtn_->setFrame({-4, -4, 50, 50});
    deleBtn_->setImage(ViewEnvironment::imageNamed("icon_float_delete_n.png"), platform::StateNormal);
    // A finger's room to tap, the disc on the tile's corner: the cover (and the name printed on it) shows.
    deleBtn_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
    deleBtn_->setContentVerticalAlignment(platform::ContentVerticalAlignment::Top);
    deleBtn_->setHidden(true);
    deleBtn_->addHandler(
        weak_from_this(), [this](platform::Control&) { dele(); }, platform::TouchUpInside);
    imageView_->addSubview(deleBtn_);

    // The cover's right edge is at 93 * s, and the badge sticks out 10 points beyond it and 7.5
    // above the tile. At scale 1 it spans 78 to 103 on a tile 98 wide, so clipping the tile to its
    // bounds would cut it.
    updataNum_ = platform::ImageView::create({93 * s - 15, -7.5f, 25, 25});
    updataNum_->setImage(ViewEnvironment::imageNamed("icon_footer_sign_n.png"));
    updataNum_->setBackgroundColor(Color::clear());
    upadaLabel_ = platform::Label::create({6, 5, 14, 14});
    upadaLabel_->setTextColor(Color::white());
    upadaLabel_->setFont(Font::boldSystemFontOfSize(14));
    upadaLabel_->setTextAlignment(platform::TextAlignment::Center);
    upadaLabel_->setBackgroundColor(Color::clear());
    updataNum_->addSubview(upadaLabel_);
    imageView_->addSubview(updataNum_);
    // Only the label gets the shortened text; updateNum_ keeps the full value, which didselect
    // reads as a number later.
    const auto badge = badgeText(updateNum_);
    updataNum_->setHidden(!badge);
    upadaLabel_->setText(badge.value_or(""));

    label_ = platform::Label::create({5 * s, 130 * s, 88 * s, 14 * s});
    label_->setFont(Font::systemFontOfSize(10 * s));
    label_->setTextColor(Color::black());
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    label_->setBackgroundColor(Color::clear());
    label_->setText(title);
    addSubview(label_);

    // The recognizer sits on the whole tile, not on btn_, so a press on the name counts too.
    auto press = platform::LongPressGestureRecognizer::create(
        weak_from_this(), [this](platform::GestureRecognizer& recognizer) { pressedLong(recognizer); });
    addGestureRecognizer(press);
}

void oneOfJournal::buildMore() {
    const float s = scale_;
    // No URL is set here, so the add icon given as placeholder remains the picture.
    image_ = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("icon_content_add_n.png"));
    image_->setFrame({5 * s, 5 * s, 88 * s, 120 * s});
    image_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    imageView_->addSubview(image_);
    btn_ = Mybutton::buttonWithType(platform::ButtonType::Custom);
    btn_->setFrame({5 * s, 5 * s, 88 * s, 120 * s});
    btn_->setTitle("订阅", platform::StateNormal);
    btn_->setTitleColor(colorWithHexString("#333333"), platform::StateNormal);
    btn_->setTitleFont(Font::systemFontOfSize(14));
    // The top inset pushes the title below the middle: at scale 1 a centred title moves from 60 to
    // 82 in the 120-point button.
    btn_->setContentEdgeInsets({44, 0, 0, 0});
    btn_->addHandler(
        weak_from_this(), [this](platform::Control&) { MoreJournalAction(); }, platform::TouchUpInside);
    imageView_->addSubview(btn_);
}

void oneOfJournal::pressedLong(platform::GestureRecognizer& recognizer) {
    auto grid = delegate();
    if (more_ || !grid || !grid->mayEditTiles()) return;
    switch (recognizer.state()) {
        // Only the start of a press acts. The later states are just logged, so moving or lifting
        // the finger does not ask the grid to enter editing again.
        case platform::GestureState::Began:
            platform::log("press long began");
            grid->gridItemDidEnterEditingMode(*this);
            setAlpha(1);
            break;
        case platform::GestureState::Changed:
            platform::log("press long changed");
            break;
        case platform::GestureState::Ended:
            platform::log("press long ended");
            break;
        case platform::GestureState::Failed:
            platform::log("press long failed");
            break;
        default:
            platform::log("press long else");
            break;
    }
}

// The more tile has no deleBtn_, so it must return before the lines below. Turning btn_ off keeps
// a tap on the cover from opening the journal while tiles are being edited.
void oneOfJournal::enableEditing() {
    if (more_) return;
    editing_ = true;
    deleBtn_->setHidden(false);
    btn_->setEnabled(false);
    // Swings 0.03 radians, about 1.7 degrees, to each side. One sweep takes 0.13 seconds and is
    // played back in reverse, repeating until hiddenAction removes it by kShakeKey.
    auto shake = platform::LayerAnimation::property("transform.rotation.z", {-0.03, 0.03}, 0.13,
                                                    platform::LayerAnimation::kForever);
    shake->setAutoreverses(true);
    shake->setRemovedOnCompletion(false);
    layer()->addAnimation(shake, kShakeKey);
}

void oneOfJournal::hiddenAction() {
    if (more_) return;
    editing_ = false;
    layer()->removeAnimationForKey(kShakeKey);
    btn_->setEnabled(true);
    deleBtn_->setHidden(true);
}

// The tile does not remove itself; the grid does what is needed. index_ is read at the moment of
// the tap, so tiles that move up after a deletion need setIndex to report their new place.
void oneOfJournal::dele() {
    if (auto grid = delegate()) grid->gridItemDidDeleted(*this, index_);
}

void oneOfJournal::didselect() {
    // The grid may let go of this tile while handling the click, and the badge is still touched
    // afterwards, so a reference is held until the end.
    auto keep = sharedView();
    if (auto grid = delegate()) grid->gridItemDidClicked(*this, index_);
    // Hides the badge once the journal is opened, with or without a delegate. updateNum_ is left
    // unchanged, so updateNum() still returns the old count.
    if (updataNum_ && updateNum_ && platform::jsonIntValue(*updateNum_) != 0) updataNum_->setHidden(true);
}

void oneOfJournal::MoreJournalAction() {
    if (auto grid = delegate()) grid->LookMoreJournalAction();
}

}  // namespace paperlark
