/*
 * Builds a notice window and runs it through a chain of timed steps: showWithMessage fades the
 * strip in, the end of that fade calls stop, a timer then starts the fade out, and its end calls
 * dismiss. With the set times the whole run takes about 0.5 + 2 + 0.5 = 3 seconds. Each delayed
 * step holds the window weakly, so the caller must keep it alive; if it is released early, the
 * remaining steps do nothing.
 */
#include "core/views/NetworkAlert.h"

#include "core/views/ViewEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<NetworkAlert> NetworkAlert::init(float screenWidth) {
    Rect frame{0, 0, screenWidth, Application::shared().statusBarHeight()};
    auto alert = std::shared_ptr<NetworkAlert>(new NetworkAlert(frame));
    // Built after construction, once the window is already held by a shared pointer.
    alert->build();
    return alert;
}

std::shared_ptr<NetworkAlert> NetworkAlert::self() {
    return std::static_pointer_cast<NetworkAlert>(shared_from_this());
}

void NetworkAlert::build() {
    setWindowLevel(kWindowLevelAlert);
    setBackgroundColor(Color::clear());
    view_ = View::create(frame());
    view_->setBackgroundColor(Color::white());
    // Starts transparent so that the first fade has something to change; the window around it
    // stays clear throughout.
    view_->setAlpha(0);
    float height = view_->frame().height();
    tipView_ = ImageView::createWithImage(ViewEnvironment::imageNamed("alertTip.png"));
    // Centred vertically: a strip 20 points tall puts the icon at y = 2.5. It ends at x = 22,
    // which leaves 8 points before the text.
    tipView_->setFrame({7, (height - 15) / 2, 15, 15});
    tipView_->setBackgroundColor(Color::clear());
    tipView_->setAccessibilityLabel("网络提示图标");
    view_->addSubview(tipView_);
    message_ = Label::create({30, 0, kLabelWidth, height});
    message_->setBackgroundColor(Color::clear());
    message_->setTextAlignment(TextAlignment::Left);
    message_->setTextColor(Color::black());
    message_->setFont(Font::boldSystemFontOfSize(12));
    view_->addSubview(message_);
    addSubview(view_);
}

void NetworkAlert::showWithMessage(const std::string& text) {
    auto keep = self();
    auto key = Application::shared().keyWindow();
    // Read before this window becomes key, and skipped if it already is, so that it never records
    // itself as the window to go back to.
    if (key.get() != this) previousKey_ = key;
    makeKeyAndVisible();
    message_->setText(text);
    std::weak_ptr<NetworkAlert> weak = keep;
    Animation::animate(
        kFade, 0, AnimationCurve::EaseInOut, [this] { view_->setAlpha(1); },
        [weak](bool) {
            if (auto alert = weak.lock()) alert->stop();
        });
}

void NetworkAlert::stop() {
    std::weak_ptr<NetworkAlert> weak = self();
    // The fade starts only when the notice's time is up, so it stays readable until then.
    RunLoop::main().schedule(kShown, [weak] {
        auto alert = weak.lock();
        if (!alert) return;
        Animation::animate(
            kFade, 0, AnimationCurve::EaseInOut, [&] { alert->view_->setAlpha(0); },
            [weak](bool) {
                if (auto gone = weak.lock()) gone->dismiss();
            });
    });
}

void NetworkAlert::dismiss() {
    auto keep = self();
    view_->removeFromSuperview();
    setHidden(true);
    // A hidden key window would take the next taps; the window that was key before gets them back.
    if (isKeyWindow()) {
        if (auto previous = previousKey_.lock(); previous && !previous->isHidden()) previous->makeKeyWindow();
    }
}

}  // namespace paperlark
