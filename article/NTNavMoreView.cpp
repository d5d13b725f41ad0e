/*
 * Builds a small menu over a window in one of two forms: font size and brightness, or share and
 * feedback. Each factory lays a veil over the whole view first and the box on top of it, so
 * touches beside the box reach the veil and close the menu. Choices go to the delegate, and
 * brightness is also applied to the screen directly. Closing just hides the view, so
 * showTheNavMoreView can bring the same one back. Handlers capture the view weakly, because the
 * view owns the controls that hold them.
 */
#include "article/NTNavMoreView.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using namespace platform;

NTNavMoreView::NTNavMoreView(const std::shared_ptr<View>& window, Size screen)
    : View(window ? window->frame() : Rect{{0, 0}, screen}), window_(window), screen_(screen) {}

std::shared_ptr<NTNavMoreView> NTNavMoreView::initOnTheWindowForTheNavWithDelegate(
    const std::shared_ptr<View>& window, Size screen, std::weak_ptr<NTNavMoreViewDelegate> delegate) {
    auto view = std::shared_ptr<NTNavMoreView>(new NTNavMoreView(window, screen));
    view->delegate_ = std::move(delegate);
    view->setBackgroundColor(Color::clear());
    view->buildVeil();
    view->buildSettings();
    return view;
}

std::shared_ptr<NTNavMoreView> NTNavMoreView::initOnTheWindowForToolBarWithDelegate(
    const std::shared_ptr<View>& window, Size screen, std::weak_ptr<NTNavMoreViewDelegate> delegate,
    const std::string&) {
    auto view = std::shared_ptr<NTNavMoreView>(new NTNavMoreView(window, screen));
    view->delegate_ = std::move(delegate);
    view->buildVeil();
    view->buildShare();
    return view;
}

void NTNavMoreView::buildVeil() {
    auto veil = View::create(bounds());
    veil->setBackgroundColor(Color::white(0.2f, 0.1f));
    std::weak_ptr<NTNavMoreView> weak = std::static_pointer_cast<NTNavMoreView>(sharedView());
    // One closure serves the tap and both swipes, so every way of dismissing the menu goes through
    // closeTheNav.
    auto close = [weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->closeTheNav();
    };
    veil->addGestureRecognizer(TapGestureRecognizer::create(weak, close));
    auto up = SwipeGestureRecognizer::create(weak, close);
    up->setDirection(SwipeUp);
    veil->addGestureRecognizer(up);
    auto down = SwipeGestureRecognizer::create(weak, close);
    down->setDirection(SwipeDown);
    veil->addGestureRecognizer(down);
    addSubview(veil);
}

void NTNavMoreView::buildSettings() {
    const Rect screen{{0, 0}, screen_};
    // Placed from the right edge: on a screen 320 wide the box starts at 119.7 and ends at 319.7.
    // Its height of 88 holds two rows of 44.
    box_ = View::create({screen.size.width - 200.3f, 64, 200, 88});
    box_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    box_->layer()->setBorderWidth(0.5f);
    box_->layer()->setBorderColor(colorWithHexString("#DDDDDD"));
    box_->setClipsToBounds(true);
    addSubview(box_);
    std::weak_ptr<NTNavMoreView> weak = std::static_pointer_cast<NTNavMoreView>(sharedView());
    const struct {
        Rect frame;
        const char* picture;
        long tag;
    } sizes[] = {{{0.5f, 0, 99, 44}, "icon_float_size_n_1.png", 1024},
                 {{100.5f, 0, 99, 44}, "icon_float_size_n_2.png", 2046}};
    for (const auto& s : sizes) {
        auto button = Button::create(s.frame);
        button->setBackgroundColor(colorWithHexString("#FDFEFC"));
        button->setImage(ViewEnvironment::imageNamed(s.picture), StateNormal);
        // The tag is what fontAction receives, and its test for 1024 must stay in step with this
        // table.
        button->setTag(s.tag);
        button->addAction(weak, &NTNavMoreView::fontAction);
        box_->addSubview(button);
    }
    auto row = View::create({0, 44, 200, 44});
    row->setBackgroundColor(colorWithHexString("#F3F3F3"));
    auto line = View::create({0, 0, 200, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    row->addSubview(line);
    auto low = ImageView::create({0, 0, 25, 44});
    low->setImage(ViewEnvironment::imageNamed("icon_float_light_n_1.png"));
    low->setContentMode(ContentMode::Center);
    row->addSubview(low);
    auto high = ImageView::create({175, 0, 25, 44});
    high->setImage(ViewEnvironment::imageNamed("icon_float_light_n_2.png"));
    high->setContentMode(ContentMode::Center);
    row->addSubview(high);
    // Fits between the two pictures: 25 + 150 + 25 fills the row's 200.
    slider_ = Slider::create({25, 0, 150, 44});
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(1);
    // The current brightness is set before the handler is added, so opening the menu does not
    // report a change.
    slider_->setValue(Screen::main().brightness());
    slider_->addHandler(
        weak,
        [weak](Control& sender) {
            if (auto self = weak.lock()) self->ChangeValue(static_cast<Slider&>(sender).value());
        },
        ValueChanged);
    row->addSubview(slider_);
    box_->addSubview(row);
}

void NTNavMoreView::buildShare() {
    const Rect screen{{0, 0}, screen_};
    // Placed from the bottom right: on a screen 480 high the box runs from 347.3 to 435.3, leaving
    // 44.7 free below it.
    box_ = View::create({screen.size.width - 180, screen.size.height - 132.7f, 180, 88});
    box_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    addSubview(box_);
    std::weak_ptr<NTNavMoreView> weak = std::static_pointer_cast<NTNavMoreView>(sharedView());
    const struct {
        Rect frame;
        const char* title;
        Rect pictureFrame;
        const char* picture;
        // The first row ends at 43.9 and the second starts at 44.4, so half a point of the box's
        // grey separates them. The share flag picks the handler's action.
        bool share;
    } rows[] = {{{0.5f, 0.5f, 179, 43.4f}, "分享", {10, 0, 44, 44}, "icon_float_share_n.png", true},
                {{0.5f, 44.4f, 179, 43.4f}, "产品反馈", {10, 44, 44, 44}, "icon_bar_message_n.png", false}};
    for (const auto& r : rows) {
        auto button = Button::create(r.frame);
        button->setBackgroundColor(colorWithHexString("#FFFFFF"));
        button->setTitle(r.title, StateNormal);
        button->setTitleColor(Color::black(), StateNormal);
        button->setContentEdgeInsets({0, 20, 0, 0});
        button->setBackgroundImage(ViewEnvironment::imageNamed("bg_speciality_p.png"), StateHighlighted);
        // Copied out of the row, because the handler outlives this local table.
        const bool share = r.share;
        button->addHandler(
            weak,
            [weak, share](Control&) {
                if (auto self = weak.lock()) share ? self->shareAction() : self->feedbackAction();
            },
            TouchUpInside);
        box_->addSubview(button);
        auto picture = ImageView::create(r.pictureFrame);
        picture->setImage(ViewEnvironment::imageNamed(r.picture));
        picture->setContentMode(ContentMode::Center);
        // The picture lies over its button as a sibling, so it must let touches through or taps on
        // it would miss the button.
        picture->setUserInteractionEnabled(false);
        box_->addSubview(picture);
    }
}

void NTNavMoreView::showTheNavMoreView() {
    // Unhidden first, since an earlier closeTheNav leaves the view hidden. If the window is gone,
    // the view is not added anywhere.
    setHidden(false);
    if (auto window = window_.lock()) window->addSubview(sharedView());
}

void NTNavMoreView::closeTheNav() {
    setHidden(true);
}

void NTNavMoreView::fontAction(long tag) {
    // Tag 1024 sends 0 and any other tag sends 1. The menu stays open, so the size can be changed
    // again.
    if (auto d = delegate()) d->ControllerFontSizeWithSize(tag == 1024 ? 0 : 1);
}

void NTNavMoreView::ChangeValue(float value) {
    // The screen is changed before the delegate is told, so a delegate that reads the brightness
    // gets the new value.
    Screen::main().setBrightness(value);
    if (auto d = delegate()) d->brightnessChosen();
}

void NTNavMoreView::shareAction() {
    // The menu is hidden before the delegate acts, so it does not cover what the delegate may
    // show; feedbackAction keeps the same order.
    closeTheNav();
    if (auto d = delegate()) d->shareAction();
}

void NTNavMoreView::feedbackAction() {
    closeTheNav();
    if (auto d = delegate()) d->feedbackActionAction();
}

}  // namespace paperlark
