/*
 * Implements the root view of a view tree together with the screen it hosts. Replacing the root or
 * changing visibility moves views in and out and sends the screens begin/end appearance pairs,
 * with the end calls made once the views are in place. The search for the front screen also tells
 * closeFrontMost where to stop, so that screens behind it are left alone. Touches pass to the
 * dispatcher stamped with the main run loop's time.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewController.h"

namespace platform {

std::shared_ptr<Window> Window::create() {
    return create(Screen::main().bounds());
}

std::shared_ptr<Window> Window::create(const Rect& frame) {
    return std::shared_ptr<Window>(new Window(frame));
}

// Names the base version because Window::setHidden calls shared_from_this, and no shared_ptr owns
// the object while its constructor runs.
Window::Window(const Rect& frame) : View(frame) {
    View::setHidden(true);
}

Rect Window::contentFrame() const {
    Rect b = bounds();
    float top = Screen::main().barsUnderStatusBar() ? 0 : Application::shared().statusBarHeight();
    // With bounds of 320x568 and a bar height of 20, this gives y 20 and height 548. The max keeps
    // a window shorter than the bar from getting a negative height.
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
        // The old view may sit in another parent by now, so it is removed only while it is still
        // this window's own subview.
        if (old->isViewLoaded() && old->view()->superview() == self) old->view()->removeFromSuperview();
    }
    root_ = controller;
    if (controller) {
        auto v = controller->view();
        v->setFrame(contentFrame());
        v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Index 0 keeps the screen's view behind whatever else already lies on the window.
        insertSubview(v, 0);
        if (shown) controller->beginAppearanceTransition(true, false);
    }
    // Both ends wait until root_ and the subviews are settled, so the did-hooks see the new
    // arrangement; the old screen hears first.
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

// The key window is set before the root screen's appearance hooks run. On a window already shown,
// setHidden returns early and only the key status changes.
void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

// Each outer pass goes down from top through selected tabs and top stack screens until one
// presents something, which becomes the new top. For tabs holding a stack whose screen A presents
// B, the result is B. If nothing is presented, the result is the root itself, even when it is a
// container, or null without a root. The limit of 32 bounds the presentations followed.
std::shared_ptr<ViewController> Window::frontViewController() const {
    auto top = root_;
    // A screen inside a tab or a navigation stack may present one too.
    for (int depth = 0; top && depth < 32; ++depth) {
        std::shared_ptr<ViewController> presented;
        for (auto c = top; c && !presented;) {
            presented = c->presentedViewController();
            if (auto tabs = std::dynamic_pointer_cast<TabBarController>(c))
                c = tabs->selectedViewController();
            else if (auto nav = std::dynamic_pointer_cast<NavigationController>(c))
                c = nav->topViewController();
            else
                c = nullptr;
        }
        if (!presented) break;
        top = presented;
    }
    return top;
}

bool Window::closeFrontMost() {
    auto self = sharedWindow();
    // The views on show, in drawing order (back to front).
    std::vector<std::shared_ptr<View>> shown;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        // A hidden or nearly transparent view takes its whole subtree out of the search.
        if (!v || v->isHidden() || v->alpha() <= 0.01f) return;
        shown.push_back(v);
        for (const auto& child : v->subviews()) walk(child);
    };
    walk(self);
    // What belongs to screens behind the front one is drawn before the front screen's view.
    std::size_t from = 1;
    if (auto front = frontViewController())
        if (auto screen = front->viewIfLoaded())
            if (auto at = std::find(shown.begin(), shown.end(), screen); at != shown.end())
                from = std::size_t(at - shown.begin());
    // Index 0 is the window itself, so it is not asked. With 7 views shown and the front screen's
    // view at index 4, the views asked are 6, 5 and then 4. A hidden window leaves the list empty
    // and the loop does not run.
    for (std::size_t i = shown.size(); i > from; --i)
        if (shown[i - 1]->accessibilityPerformEscape()) return true;
    return false;
}

void Window::layoutSubviews() {
    // isViewLoaded comes first because view() would load the screen just to lay it out. The
    // superview check leaves a view placed elsewhere untouched.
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
