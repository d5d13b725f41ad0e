#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewController.h"

namespace platform {

std::shared_ptr<Window> Window::create() {
    return create(Screen::main().bounds());
}

std::shared_ptr<Window> Window::create(const Rect& frame) {
    return std::shared_ptr<Window>(new Window(frame));
}

Window::Window(const Rect& frame) : View(frame) {
    View::setHidden(true);
}

Rect Window::contentFrame() const {
    Rect b = bounds();
    float top = Screen::main().barsUnderStatusBar() ? 0 : Application::shared().statusBarHeight();
    return {b.x(), b.y() + top, b.width(), std::max(0.f, b.height() - top)};
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == root_) return;
    auto self = sharedWindow();
    bool shown = !isHidden();
    auto old = root_;
    if (controller) controller->view();  // the new screen loads before the old one hears of the change
    if (old) {
        if (shown) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded() && old->view()->superview() == self) old->view()->removeFromSuperview();
    }
    root_ = controller;
    if (controller) {
        auto v = controller->view();
        v->setFrame(contentFrame());
        v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        insertSubview(v, 0);
        if (shown) controller->beginAppearanceTransition(true, false);
    }
    if (old && shown) old->endAppearanceTransition();
    if (controller && shown) controller->endAppearanceTransition();
}

void Window::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    auto self = sharedWindow();
    View::setHidden(hidden);
    if (!hidden) Application::shared().addWindow(self);
    if (root_) {
        root_->beginAppearanceTransition(!hidden, false);
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() {
    Application::shared().setKeyWindow(sharedWindow());
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::layoutSubviews() {
    if (root_ && root_->isViewLoaded() && root_->view()->superview().get() == this)
        root_->view()->setFrame(contentFrame());
}

void Window::sendTouches(const TouchSet& touches, TouchPhase phase) {
    // Touches made while the application waits for a synchronous request are dropped, never kept for
    // whatever screen is shown when the wait ends.
    if (SyncWait::isWaiting()) return;
    TouchDispatcher::dispatch(sharedView(), touches, phase, RunLoop::main().now());
}

std::shared_ptr<Responder> Window::nextResponder() const {
    return Application::shared().shared_from_this();
}

}  // namespace platform
