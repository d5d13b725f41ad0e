/*
 * Shows overlays on the key window and takes them off again: gesture help, a rate prompt and a
 * random picture wall. An overlay is built once from its type, put up by show, and leaves either
 * by a push after a swipe or by a fade after a button. The delegate is told before the overlay
 * starts to leave. The wall acts as the delegate of the help it opens, so a swipe on that help
 * sends both away. Callbacks of gestures, buttons and transitions hold their view weakly, so they
 * don't keep it alive.
 */
#include "library/AllHelpView.h"

#include <random>

#include "core/data/ApplicationConfig.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace paperlark {

using platform::Color;

namespace {

// A phone screen of 320 by 568 points (640 by 1136 pixels).
bool isTall(platform::Size screen) {
    return screen.height >= 568;
}

// Without a key window nothing is added and the caller isn't told.
void addToKeyWindow(const std::shared_ptr<platform::View>& view) {
    if (auto window = platform::Application::shared().keyWindow()) window->addSubview(view);
}

// Fades view out over 0.3 s after 0.1 s, then takes it off its window.
void fadeAway(const std::shared_ptr<platform::View>& view) {
    std::weak_ptr<platform::View> weak = view;
    platform::Animation::animate(
        0.3, 0.1, platform::AnimationCurve::EaseInOut, [view] { view->setAlpha(0); },
        [weak](bool) {
            // The view may already be gone when the fade ends, so removal depends on the weak
            // reference still locking.
            if (auto gone = weak.lock()) gone->removeFromSuperview();
        });
}

// The type doubles as the picture's image name, so an entry's text must match both the caller's
// type and the image.
struct HelpPicture {
    const char* type;
    // A bit mask of swipe directions that dismiss the help; 0 means no swipe does, as for "list",
    // which gets a button instead.
    unsigned swipe;
    platform::Rect frame;
};

const HelpPicture kPictures[] = {
    {"cleaning", platform::SwipeRight, {27, 109, 266.5f, 262.5f}},
    {"wall", platform::SwipeLeft, {62, 116, 196.5f, 248}},
    {"list", 0, {83, 30, 230.5f, 310}},
    {"cyclecontent", platform::SwipeLeft | platform::SwipeRight, {27, 104, 226, 272}},
};

}  // namespace

namespace HelpSliding {

// The push lasts 0.3 s, but the view fades to nothing in its first 0.1 s. The view has to stay in
// its window until the transition stops, so removal waits for the stop callback.
void pushOut(const std::shared_ptr<platform::View>& view, bool fromLeft) {
    auto transition = platform::LayerAnimation::transition(
        platform::TransitionType::Push,
        fromLeft ? platform::TransitionSubtype::FromLeft : platform::TransitionSubtype::FromRight, 0.3);
    transition->setRemovedOnCompletion(false);
    std::weak_ptr<platform::View> weak = view;
    transition->setOnStart([weak] {
        auto shown = weak.lock();
        if (!shown) return;
        // Full opacity first, so the fade has the same start whatever alpha the view had.
        shown->setAlpha(1);
        platform::Animation::animate(0.1, 0, platform::AnimationCurve::EaseInOut, [shown] { shown->setAlpha(0); });
    });
    // The flag is ignored: the view is removed however the transition ended.
    transition->setOnStop([weak](bool) {
        if (auto gone = weak.lock()) gone->removeFromSuperview();
    });
    view->layer()->addAnimation(transition, "push");
}

}  // namespace HelpSliding

// --- The help overlay.

std::shared_ptr<AllHelpView> AllHelpView::initWithFrame(platform::Size screen, const std::string& type,
                                                        std::shared_ptr<AllHelpViewDelegate> delegate) {
    // The width is fixed at 320 and the height has two values: a screen height of 568 or more
    // gives 568, a smaller one such as 480 gives 480.
    const platform::Rect frame{0, 0, 320, isTall(screen) ? 568.0f : 480.0f};
    // The constructor is protected, so make_shared could not call it.
    auto help = std::shared_ptr<AllHelpView>(new AllHelpView(frame));
    help->screen_ = screen;
    help->type_ = type;
    help->delegate_ = std::move(delegate);
    // Must come last: build picks its content by type_ and takes weak references through
    // sharedView, which needs the owning pointer made above.
    help->build();
    return help;
}

// The rate prompt is handled apart, as it has no entry in kPictures. A type that matches neither
// leaves just the translucent white background.
void AllHelpView::build() {
    setBackgroundColor(Color::white(1, 0.7f));
    if (type_ == "evaluate") {
        buildRatePrompt();
        return;
    }
    for (const auto& picture : kPictures) {
        if (type_ != picture.type) continue;
        auto image = platform::ImageView::create(picture.frame);
        image->setBackgroundColor(Color::clear());
        image->setImage(ViewEnvironment::imageNamed(type_));
        addSubview(image);
        if (picture.swipe) addSwipe(picture.swipe);
        if (type_ == "list") {
            auto control = platform::Button::buttonWithType(platform::ButtonType::Custom);
            control->setFrame({260, 15, 60, 50});
            control->setBackgroundColor(Color::clear());
            // The overlay owns the button, so a strong reference in the button's action would keep
            // both alive.
            std::weak_ptr<AllHelpView> weak = std::static_pointer_cast<AllHelpView>(sharedView());
            control->addAction(weak, &AllHelpView::setAction);
            addSubview(control);
        }
    }
}

// "cyclecontent" sets both bits and gets two recognisers; "cleaning" gets one, for the right.
void AllHelpView::addSwipe(unsigned directions) {
    std::weak_ptr<AllHelpView> weak = std::static_pointer_cast<AllHelpView>(sharedView());
    // One recogniser a direction: each reports only its own.
    for (unsigned direction : {platform::SwipeLeft, platform::SwipeRight}) {
        if (!(directions & direction)) continue;
        auto swipe = platform::SwipeGestureRecognizer::create(weak, [weak](platform::GestureRecognizer&) {
            if (auto self = weak.lock()) self->handleSwipeFrom();
        });
        swipe->setDirection(direction);
        addGestureRecognizer(swipe);
    }
}

void AllHelpView::buildRatePrompt() {
    const bool tall = isTall(screen_);
    const auto screen = screen_;
    setBackgroundColor(Color::fromHex("#FDF3D0"));
    setAlpha(1);
    auto picture = platform::ImageView::create({0, 20, screen.width, screen.height});
    picture->setBackgroundColor(Color::white());
    // A missing image leaves the plain white panel.
    if (auto image = ViewEnvironment::imageNamed("evaluate.png")) picture->setImage(image->stretchableImage(2, 100));
    addSubview(picture);
    auto text = platform::Label::create({20, tall ? 150.0f : 130.0f, 280, 80});
    text->setBackgroundColor(Color::clear());
    text->setTextColor(Color::fromHex("#9F8D80"));
    text->setNumberOfLines(0);
    text->setLineBreakMode(platform::LineBreakMode::WordWrap);
    text->setFont(platform::Font::systemFontOfSize(tall ? 14 : 12));
    text->setText("喜欢Paperlark吗？花一分钟写个评论吧，您的鼓励是我们把每一篇文献做得更好的动力。");
    addSubview(text);
    std::weak_ptr<AllHelpView> weak = std::static_pointer_cast<AllHelpView>(sharedView());
    // The lower two buttons share a row: 20 to 155 and 165 to 300, the same outer edges as the
    // button above. The rows are 10 points apart, for example 468 + 35 = 503 against 513 on a tall
    // screen.
    const struct {
        const char* title;
        platform::Rect frame;
        void (AllHelpView::*action)();
    } buttons[] = {
        {"写评论", {20, tall ? 468.0f : 380.0f, 280, 35}, &AllHelpView::evaluateAction},
        {"下次再说", {20, tall ? 513.0f : 425.0f, 135, 35}, &AllHelpView::closeAction},
        {"不再提示", {165, tall ? 513.0f : 425.0f, 135, 35}, &AllHelpView::neverShow},
    };
    for (const auto& entry : buttons) {
        auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
        button->setFrame(entry.frame);
        button->setBackgroundColor(Color::fromHex("#F7971C"));
        button->setTitle(entry.title, platform::StateNormal);
        button->setTitleColor(Color::white(), platform::StateNormal);
        button->addAction(weak, entry.action);
        addSubview(button);
    }
}

void AllHelpView::show() {
    addToKeyWindow(sharedView());
}

// The recogniser's direction isn't passed on, so the side comes from the tracked touch: from x 250
// to 90 is -160, which pushes from the right. Equal points also count as from the right. For
// "cyclecontent" the delegate isn't told.
void AllHelpView::handleSwipeFrom() {
    if (type_ != "cyclecontent" && delegate_) delegate_->handleSwipe();
    HelpSliding::pushOut(sharedView(), endPoint_ - beginPoint_ > 0);
}

void AllHelpView::closeAction() {
    fadeAway(sharedView());
}

// The "list" button reports to the delegate just as a swipe does, but the overlay fades instead of
// being pushed out.
void AllHelpView::setAction() {
    if (type_ != "cyclecontent" && delegate_) delegate_->handleSwipe();
    closeAction();
}

void AllHelpView::evaluateAction() {
    if (delegate_) delegate_->evaluate();
    closeAction();
}

void AllHelpView::neverShow() {
    // Only an existing settings file takes the answer.
    ApplicationConfig::set("neverShow", "yes", false);
    // The prompt closes whether or not the answer was stored.
    closeAction();
}

// Only the first touch counts, and an empty set keeps the earlier point. The x values recorded
// here and in touchesMoved decide the side in handleSwipeFrom.
void AllHelpView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    if (!touches.empty()) beginPoint_ = touches.front()->locationInView(sharedView()).x;
}

void AllHelpView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    if (!touches.empty()) endPoint_ = touches.front()->locationInView(sharedView()).x;
}

// --- The picture wall.

std::shared_ptr<WallView> WallView::initWithFrame(const platform::Rect& frame, const std::shared_ptr<platform::View>&) {
    auto wall = std::shared_ptr<WallView>(new WallView(frame));
    // Seeded once and shared by later walls, so each new wall draws the next number of one
    // sequence.
    static std::mt19937 random{std::random_device{}()};
    // The mask keeps the low three bits, 0 to 7, and adding 1 gives 1 to 8: a draw of 13 gives 5,
    // then "6.jpg".
    const unsigned n = (random() & 7u) + 1;
    wall->pictureName_ = std::to_string(n) + ".jpg";
    wall->imageView_ = platform::ImageView::create({0, 0, 320, 480});
    wall->imageView_->setImage(ViewEnvironment::imageNamed(wall->pictureName_));
    wall->addSubview(wall->imageView_);
    std::weak_ptr<WallView> weak = wall;
    auto swipe = platform::SwipeGestureRecognizer::create(weak, [weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleSwipeFrom();
    });
    swipe->setDirection(platform::SwipeLeft);
    wall->addGestureRecognizer(swipe);
    return wall;
}

void WallView::show() {
    auto transition = platform::LayerAnimation::transition(platform::TransitionType::MoveIn,
                                                           platform::TransitionSubtype::FromLeft, 0.3);
    transition->setRemovedOnCompletion(false);
    layer()->addAnimation(transition, "movein");
    addToKeyWindow(sharedView());
    // The version is part of the key, so a new version shows the help again: version 2.1 would use
    // "wall2.1". Without a settings file the help stays away, since its showing could not be
    // remembered.
    const std::string key = "wall" + platform::Bundle::main().shortVersion();
    if (ApplicationConfig::exists() && ApplicationConfig::value(key).is_null()) {
        ApplicationConfig::set(key, "1", false);
        // Added after the wall, so the help lies above it. Passing the wall as delegate lets a
        // swipe on the help reach handleSwipe below.
        AllHelpView::initWithFrame(bounds().size, "wall", std::static_pointer_cast<WallView>(sharedView()))->show();
    }
}

// Pushes from the right, which matches the left swipe that is the wall's only gesture.
void WallView::handleSwipeFrom() {
    HelpSliding::pushOut(sharedView(), false);
}

void WallView::handleSwipe() {
    handleSwipeFrom();
}

}  // namespace paperlark
