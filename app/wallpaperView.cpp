/*
 * Shows a picture over the key window and takes it away again, either when a one-shot timer fires
 * or when the picture is tapped. Both ways meet in overAction, which stops the timer and starts
 * the fade, and stopImage detaches the view when the fade ends. A tap then goes on to look up the
 * stored item by nameID_ and acts on its kind, so nameID_ has to be set before the tap arrives.
 */
#include "app/wallpaperView.h"

#include "app/LaunchPictureStore.h"
#include "core/data/Notifications.h"
#include "core/screens/WebAddress.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace paperlark {

std::shared_ptr<wallpaperView> wallpaperView::initWithFrame(const platform::Rect& frame,
                                                            std::function<void(long)> setJumpIndex) {
    // Made gives make_shared a public constructor to call.
    struct Made : wallpaperView {
        explicit Made(const platform::Rect& f) : wallpaperView(f) {}
    };
    auto view = std::make_shared<Made>(frame);
    view->setJumpIndex_ = std::move(setJumpIndex);
    view->imageview_ = platform::ImageView::create({{0, 0}, frame.size});
    view->imageview_->setUserInteractionEnabled(true);
    // The view owns imageview_, so a strong capture in a handler attached to it could keep the
    // view alive through itself.
    std::weak_ptr<wallpaperView> weak = view;
    auto tap = platform::TapGestureRecognizer::create(std::weak_ptr<void>(view), [weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->imageAction();
    });
    view->imageview_->addGestureRecognizer(tap);
    view->addSubview(view->imageview_);
    view->setBackgroundColor(platform::Color::gray());
    return view;
}

void wallpaperView::setIimage(std::shared_ptr<const platform::Image> image) {
    imageview_->setImage(std::move(image));
}
std::shared_ptr<const platform::Image> wallpaperView::iimage() const {
    return imageview_->image();
}

void wallpaperView::show() {
    if (auto window = platform::Application::shared().keyWindow())
        window->addSubview(std::static_pointer_cast<platform::View>(shared_from_this()));
    std::weak_ptr<wallpaperView> weak = std::static_pointer_cast<wallpaperView>(shared_from_this());
    timer_ = platform::Timer::scheduledTimer(kShowSeconds, false, [weak] {
        if (auto self = weak.lock()) self->overAction();
    });
}

void wallpaperView::overAction() {
    // Stopped first, so a tap after 1 s leaves no timer to fire at 3 s.
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (closing_) return;
    closing_ = true;
    // The strong capture keeps the view alive until the fade has ended.
    auto self = std::static_pointer_cast<wallpaperView>(shared_from_this());
    platform::Animation::animate(
        kFadeSeconds, 0, platform::AnimationCurve::EaseOut, [self] { self->setAlpha(0.1f); },
        [self](bool) { self->stopImage(); });
}

void wallpaperView::stopImage() {
    removeFromSuperview();
}

void wallpaperView::imageAction() {
    overAction();
    auto item = LaunchPictureStore::item(nameID_);
    if (!item.is_object()) return;
    auto kind = platform::jsonText(item, "itemObject").value_or("");
    auto link = platform::jsonText(item, "fullLink").value_or("");
    auto center = platform::NotificationCenter::defaultCenter();
    if (kind == "journal" || kind == "literaturegroup") {
        // The index is handed over before the post, so an observer that reads it finds the new
        // tab.
        if (setJumpIndex_) setJumpIndex_(kind == "journal" ? 1 : 2);
        center->post(notifications::kJumpAction);
    } else if (kind == "URL") {
        WebAddress::openOutside(link);
    } else if (kind == "URL_INNER") {
        if (auto address = WebAddress::openable(link))
            center->post(notifications::kJumpURLAction, *address);
        else
            WebAddress::tellCannotOpen();
    }
}

}  // namespace paperlark
