/*
 * Keeps a stack of child controllers and shows the last one's view in the room the navigation bar
 * and toolbar leave. Pushes, pops and replacements first finish any running transition, then hand
 * a complete new stack to changeStack(), which compares it with the old one, adopts new children,
 * puts the new view in and leaves the removal of old ones to the transition's completion. The bars
 * are rebuilt from the stack and never drive it: a back tap becomes a pop of the controller.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenTransition.h"
#include "platform/ui/TabBarController.h"

namespace platform {

std::shared_ptr<NavigationController> NavigationController::create() {
    return std::shared_ptr<NavigationController>(new NavigationController());
}

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
    auto nav = create();
    if (root) nav->setViewControllers({root}, false);
    return nav;
}

// 64 applies only when bars reach under a status bar that is showing. NavigationBar keeps its
// items in the lower 44, which leaves 20 clear above them.
float NavigationController::navigationBarHeight() {
    bool underStatusBar = Screen::main().barsUnderStatusBar() && !Application::shared().isStatusBarHidden();
    return underStatusBar ? 64 : 44;
}

// Follows the chain of presentations to its end: if this controller presents A and A presents B,
// the answer is B. With nothing presented it is the top of the stack, null if that is empty.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto p = presentedViewController()) {
        while (auto next = p->presentedViewController()) p = next;
        return p;
    }
    return topViewController();
}

// ---- view and bars

std::shared_ptr<NavigationBar> NavigationController::makeNavigationBar() {
    return NavigationBar::create();
}

void NavigationController::loadView() {
    auto v = View::create(Screen::main().bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    v->setClipsToBounds(true);
    // Set before the bars are laid out, because layoutBars() and refreshBars() do nothing until
    // the view counts as loaded.
    setView(v);
    // A bar given through setNavigationBar() before loading is kept; the second line covers
    // makeNavigationBar() returning null.
    if (!bar_) bar_ = makeNavigationBar();
    if (!bar_) bar_ = NavigationBar::create();
    bar_->setDelegate(std::static_pointer_cast<NavigationController>(shared_from_this()));
    bar_->setAutoresizingMask(FlexibleWidth | FlexibleBottomMargin);
    bar_->setHidden(barHidden_);
    v->addSubview(bar_);
    toolbar_ = Toolbar::create();
    toolbar_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    toolbar_->setHidden(toolbarHidden_);
    v->addSubview(toolbar_);
    if (auto top = topViewController()) {
        auto tv = top->view();
        tv->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Index 0 puts the content behind both bars.
        v->insertSubview(tv, 0);
    }
    layoutBars();
    refreshBars();
    // Bars under the status bar change height when it comes or goes.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    NotificationCenter::defaultCenter()->addObserver(weak, Application::kStatusBarDidChangeNotification,
                                                     [weak](const Notification&) {
                                                         if (auto self = weak.lock()) self->layoutBars();
                                                     });
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // Asking for the view loads it if needed, and loading is what creates the bar.
    view();
    return bar_;
}

void NavigationController::setNavigationBar(const std::shared_ptr<NavigationBar>& bar) {
    if (!bar || bar == bar_) return;
    if (!isViewLoaded()) {
        bar_ = bar;  // installed when the view loads
        return;
    }
    auto v = view();
    if (bar_) bar_->removeFromSuperview();
    bar_ = bar;
    bar_->setDelegate(std::static_pointer_cast<NavigationController>(shared_from_this()));
    bar_->setAutoresizingMask(FlexibleWidth | FlexibleBottomMargin);
    bar_->setHidden(barHidden_);
    // Keeps the order content, bar, toolbar; changeStack() relies on it when it inserts content
    // below bar_.
    v->insertSubviewBelowSubview(bar_, toolbar_);
    layoutBars();
    refreshBars();
}

std::shared_ptr<Toolbar> NavigationController::toolbar() {
    view();
    return toolbar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    // Remembered even before the view exists, since loadView() applies the flag to the new bar.
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    bar_->setHidden(hidden);
    layoutBars();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    if (!isViewLoaded()) return;
    toolbar_->setHidden(hidden);
    layoutBars();
}

// In a view of 320 by 568 with a 64 high bar and no toolbar this gives y = 64 and height 504. The
// height stops at 0 if the bars need more than there is, and the whole rectangle is empty before
// the view loads.
Rect NavigationController::contentFrame() const {
    auto v = viewIfLoaded();
    if (!v) return {};
    Rect b = v->bounds();
    float top = barHidden_ ? 0 : navigationBarHeight();
    float bottom = toolbarHidden_ ? 0 : kToolbarHeight;
    return {0, top, b.width(), std::max(0.f, b.height() - top - bottom)};
}

void NavigationController::layoutBars() {
    auto v = viewIfLoaded();
    if (!v) return;
    Rect b = v->bounds();
    // Hidden bars get their frames too, so they are in place when shown again; only contentFrame()
    // takes hiding into account.
    bar_->setFrame({0, 0, b.width(), navigationBarHeight()});
    toolbar_->setFrame({0, b.height() - kToolbarHeight, b.width(), kToolbarHeight});
    // The checks avoid loading a view just to size it, and leave alone a top view that is not
    // inside this one.
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == v)
        top->view()->setFrame(contentFrame());
}

void NavigationController::refreshBars() {
    if (!isViewLoaded()) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    items.reserve(stack_.size());
    for (auto& c : stack_) items.push_back(c->navigationItem());
    bar_->setItems(items);
    auto top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
}

void NavigationController::childTitleChanged(ViewController& child) {
    refreshBars();
}

bool NavigationController::shouldPopItem(NavigationBar&, NavigationItem& item) {
    auto top = topViewController();
    // Pops only for the item of the current top, compared by address, and never the root. The pop
    // goes through changeStack(), which gives the bar its new items before this returns.
    if (stack_.size() > 1 && top && top->navigationItem().get() == &item) popViewController(true);
    return false;  // the bar follows the stack, not the other way round
}

// Only the top child counts as on screen; covered ones are left out, and so is a top whose view
// has not loaded.
std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    auto top = topViewController();
    if (top && top->isViewLoaded()) return {top};
    return {};
}

// ---- the stack

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    // Done before the checks: a popped controller loses its parent only when its transition
    // completes, so pushing it again during the animation would otherwise be refused below.
    ScreenTransition::finishAll();
    // A controller can be in the stack only once, and one that belongs to another parent or is
    // being presented is not taken over.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    if (controller->parentViewController() || controller->presentingViewController()) return;
    auto stack = stack_;
    stack.push_back(controller);
    changeStack(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    ScreenTransition::finishAll();
    // The root cannot be popped; null tells the caller that nothing changed.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    auto stack = stack_;
    stack.pop_back();
    changeStack(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    ScreenTransition::finishAll();
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (!controller || it == stack_.end()) return {};
    // With A, B, C, D and a pop to B, this holds C and D, and the new stack is A, B. It is copied
    // first because changeStack() replaces stack_ and the iterator is then no longer valid.
    // Popping to the current top returns an empty list.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    if (popped.empty()) return {};
    changeStack({stack_.begin(), it + 1}, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    // front() on an empty vector is undefined, hence the early return.
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    ScreenTransition::finishAll();
    std::vector<std::shared_ptr<ViewController>> clean;
    for (auto& c : controllers) {
        // Null, this controller itself and repeats are skipped, with the first of the repeats
        // kept.
        if (!c || c.get() == this || std::find(clean.begin(), clean.end(), c) != clean.end()) continue;
        auto parent = c->parentViewController();
        // Children of this controller pass, so the present stack can be reordered or partly
        // reused.
        if ((parent && parent.get() != this) || c->presentingViewController()) continue;
        clean.push_back(std::move(c));
    }
    changeStack(std::move(clean), animated);
}

// Puts the new stack in place at once; taking the old view off and releasing removed children
// waits for the completion.
void NavigationController::changeStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    // Captured by the completion, so the controller lives until the transition has ended.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto oldStack = stack_;
    auto oldTop = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    // Going from A, B, C to A, D lists B and C as removed, while D is adopted below and A is left
    // as it is.
    for (auto& c : oldStack)
        if (std::find(stack.begin(), stack.end(), c) == stack.end()) removed.push_back(c);
    for (auto& c : stack)
        if (c->parentViewController() != self) {
            addChildViewController(c);
            c->didMoveToParentViewController(self);
        }
    stack_ = std::move(stack);
    auto newTop = topViewController();
    // Called once stack_ has its new top and before contentFrame() is read for the new view.
    if (auto tab = tabBarController()) tab->updateBottomBar();
    refreshBars();

    // Off screen, the children get no appearance calls from here. The value is captured, so each
    // begin call is matched by its end call even if the state changes in between.
    bool visible = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    bool topChanged = newTop != oldTop;
    if (topChanged) {
        if (isViewLoaded() && newTop) {
            auto v = view();
            auto tv = newTop->view();
            tv->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
            tv->setFrame(contentFrame());
            // Goes in under the bar but over the old top's view, which stays until the completion
            // so that both are there during the transition.
            if (tv->superview() != v) v->insertSubviewBelowSubview(tv, bar_);
        }
        if (visible && oldTop) oldTop->beginAppearanceTransition(false, animated);
        if (visible && newTop) newTop->beginAppearanceTransition(true, animated);
        refreshBars();  // items may have changed in the will-appear callbacks
        if (auto d = delegate(); d && newTop) d->willShowViewController(*this, *newTop, animated);
    }
    // Narrowed after the will-show call: the delegate hears the requested flag there, but in
    // did-show whether the change was really animated.
    animated = animated && visible && topChanged;
    ScreenTransition::run(animated, [self, oldTop, newTop, removed, visible, topChanged, animated] {
        if (topChanged) {
            // The old view is taken off only if its controller has not become the top again and
            // the view still sits in this one.
            if (oldTop && oldTop->isViewLoaded() && oldTop != self->topViewController() &&
                oldTop->view()->superview() == self->viewIfLoaded())
                oldTop->view()->removeFromSuperview();
            if (visible && oldTop) oldTop->endAppearanceTransition();
            if (visible && newTop) newTop->endAppearanceTransition();
        }
        for (auto& c : removed)
            if (std::find(self->stack_.begin(), self->stack_.end(), c) == self->stack_.end()) {
                c->willMoveToParentViewController(nullptr);
                c->removeFromParentViewController();
            }
        if (topChanged)
            if (auto d = self->delegate(); d && newTop) d->didShowViewController(*self, *newTop, animated);
    });
}

}  // namespace platform
