/*
 * Puts two kinds of floating view on the application's key window: a menu card and a hint bubble.
 * initWithFrame makes a clear, empty view; show or flickerWithText then sizes it from its picture,
 * adds the subviews and attaches it. Neither removes subviews added earlier, so a new view for
 * each use keeps pictures from stacking. Card buttons call back into the view itself, and only
 * titleAction passes the tap on to the delegate.
 */
#include "library/PopView.h"

#include "core/views/ViewEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr float kScreenWidth = 320;

std::shared_ptr<View> activeWindow() {
    return Application::shared().keyWindow();
}

}  // namespace

std::shared_ptr<PopView> PopView::initWithFrame(const Rect& frame) {
    // PopView's constructor is protected, so make_shared can't call it; this local subclass opens
    // it up while the caller still gets a plain PopView pointer.
    struct Made : PopView {
        explicit Made(const Rect& f) : PopView(f) {}
    };
    auto view = std::make_shared<Made>(frame);
    view->setBackgroundColor(Color::clear());
    return view;
}

std::shared_ptr<Button> PopView::cardButton(const Rect& frame, const std::string& picture,
                                            void (PopView::*action)(Button&)) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(Color::clear());
    button->setImage(ViewEnvironment::imageNamed(picture), StateNormal);
    // The button becomes a subview of this view, so a strong target here would make the two keep
    // each other alive.
    std::weak_ptr<PopView> weak = std::static_pointer_cast<PopView>(sharedView());
    button->addAction(weak, action);
    addSubview(button);
    return button;
}

void PopView::show() {
    auto card = ViewEnvironment::imageNamed(hasTitle_ ? "floatDiv3.png" : "floatDiv2.png");
    const float W = card ? card->size().width : 0;
    const float H = card ? card->size().height : 0;
    setFrame({kScreenWidth - W - 10, 50, W, H});
    auto back = ImageView::createWithImage(card);
    back->setFrame({0, 0, W, H});
    addSubview(back);
    if (hasTitle_) {
        // The card's top 10 points stay free of buttons. With H = 110, top is 50: the outline
        // button covers 10 to 60, and the two half-width buttons share 60 to 110.
        const float top = (H - 10) / 2;
        cardButton({0, 10, W, top}, "floatBtn1.png", &PopView::outlineAction);
        cardButton({0, 10 + top, W / 2, H - 10 - top}, "floatBtn2.png", &PopView::titleAction);
        cardButton({W / 2, 10 + top, W / 2, H - 10 - top}, "floatBtn3.png", &PopView::careAction);
    } else {
        auto toggle = cardButton({0, 10, W, H - 10}, "floatBtn2_1.png", &PopView::titleAction);
        toggle->setImage(ViewEnvironment::imageNamed("floatBtn2_2.png"), StateHighlighted);
    }
    if (auto window = activeWindow()) window->addSubview(sharedView());
}

void PopView::hidden() {
    Animation::animate(0.3, 0, AnimationCurve::EaseInOut, [this] { setAlpha(0.2f); });
    removeFromSuperview();
}

void PopView::titleAction(Button& sender) {
    sender.setSelected(!sender.isSelected());
    if (del_) del_->titleAction();
}

void PopView::journalAction(Button& sender) {
    sender.setSelected(!sender.isSelected());
}

void PopView::flickerWithText(const std::string& text, const std::string& type) {
    std::shared_ptr<const Image> picture;
    if (type == "keywordset") picture = ViewEnvironment::imageNamed("flicker2.png");
    if (type == "literatureset") picture = ViewEnvironment::imageNamed("flicker1.png");
    if (picture) {
        const float w = picture->size().width, h = picture->size().height;
        // The right margin depends on the type: a picture 100 points wide starts at x = 200 for
        // "keywordset" and at 185 for "literatureset".
        setFrame({kScreenWidth - w - (type == "keywordset" ? 20.f : 35.f), 50, w, h});
        auto image = ImageView::createWithImage(picture);
        image->setFrame({0, 0, w, h});
        image->setBackgroundColor(Color::clear());
        addSubview(image);
        auto label = Label::create({0, 4, w, h});
        label->setText(text);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(Color::white());
        label->setFont(Font::boldSystemFontOfSize(12));
        label->setShadowColor(Color::black());
        label->setNumberOfLines(2);
        label->setBackgroundColor(Color::clear());
        addSubview(label);
    }
    auto window = activeWindow();
    // Without a key window no timer is started either, so the bubble lives only as long as its
    // caller holds it.
    if (!window) return;
    window->addSubview(sharedView());
    // The bubble stays whole for the delay, then fades and goes.
    std::weak_ptr<View> weak = sharedView();
    // The timer holds the view weakly: a bubble released before the delay ends is simply skipped.
    // The fade block then holds it strongly, while the completion goes back to the weak pointer.
    RunLoop::main().schedule(kHintDelay, [weak] {
        auto view = weak.lock();
        if (!view) return;
        Animation::animate(
            kHintFade, 0, AnimationCurve::EaseInOut, [view] { view->setAlpha(0.001f); },
            [weak](bool) {
                if (auto gone = weak.lock()) gone->removeFromSuperview();
            });
    });
}

}  // namespace paperlark
