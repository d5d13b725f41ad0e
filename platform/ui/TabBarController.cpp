/*
 * Keeps a list of child screens, shows the selected one's view beneath a tab bar and passes
 * appearance calls to it. A user's tap comes from the bar through shouldSelectItem and
 * didSelectItem into select; selection from code enters select directly. The tabs and the index
 * can be set before the view exists, and loadView then catches up from them. Layout comes from
 * contentFrame and updateBottomBar, which depend on the selected screen, so selected_ has to be up
 * to date before they run.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenTransition.h"

namespace platform {

std::shared_ptr<TabBarController> TabBarController::create() {
    return std::shared_ptr<TabBarController>(new TabBarController());
}

void TabBarController::loadView() {
    auto v = View::create(Screen::main().bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    v->setClipsToBounds(true);
    setView(v);
    tabBar_ = TabBar::create();
    tabBar_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    tabBar_->setDelegate(std::static_pointer_cast<TabBarController>(shared_from_this()));
    v->addSubview(tabBar_);
    // Tabs set before the view loaded had no bar to go to, so they are handed over now. The
    // selected view goes in at index 0, beneath the bar, and updateBottomBar then gives both their
    // frames.
    refreshItems();
    if (auto sel = selectedViewController()) v->insertSubview(sel->view(), 0);
    updateBottomBar();
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
    // The bar is made in loadView, so the view is asked for first.
    view();
    return tabBar_;
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    if (selected_ < 0 || selected_ >= int(tabs_.size())) return nullptr;
    return tabs_[std::size_t(selected_)];
}

void TabBarController::refreshItems() {
    if (!tabBar_) return;
    std::vector<std::shared_ptr<TabBarItem>> items;
    items.reserve(tabs_.size());
    for (auto& t : tabs_) items.push_back(t->tabBarItem());
    tabBar_->setItems(items);
    // Comes after setItems, which drops a selection that isn't in the list it is given.
    if (auto sel = selectedViewController()) tabBar_->setSelectedItem(sel->tabBarItem());
    tabBar_->refresh();
}

// Without a bar there is nothing to update; loadView reads the titles when it makes one.
void TabBarController::childTitleChanged(ViewController&) {
    if (tabBar_) tabBar_->refresh();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    // Running transitions are finished first, so the changes below start from a settled view tree.
    ScreenTransition::finishAll();
    auto self = std::static_pointer_cast<TabBarController>(shared_from_this());
    std::vector<std::shared_ptr<ViewController>> clean;
    for (auto& c : controllers) {
        // Example: {A, null, A, B} becomes {A, B}. The controller itself is skipped too, as it
        // can't be its own child.
        if (!c || c == self || std::find(clean.begin(), clean.end(), c) != clean.end()) continue;
        auto parent = c->parentViewController();
        // A screen that belongs to another parent or is being presented is left where it is rather
        // than taken over.
        if ((parent && parent != self) || c->presentingViewController()) continue;
        clean.push_back(std::move(c));
    }
    // Holds the old screen past its removal from tabs_, for the comparisons further down.
    auto oldSelected = selectedViewController();
    bool visible = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    // Screens leaving the tabs.
    for (auto& c : tabs_)
        if (std::find(clean.begin(), clean.end(), c) == clean.end()) {
            // Only the selected screen is on show, so only it gets disappearance calls, begun
            // before its view leaves and ended after.
            if (c == oldSelected) {
                if (visible) c->beginAppearanceTransition(false, false);
                if (c->isViewLoaded()) c->view()->removeFromSuperview();
                if (visible) c->endAppearanceTransition();
            }
            c->willMoveToParentViewController(nullptr);
            c->removeFromParentViewController();
        }
    for (auto& c : clean)
        if (c->parentViewController() != self) {
            // The order mirrors the removal above: willMove comes before leaving the parent,
            // didMove after joining it. Screens that stay are not told anything.
            addChildViewController(c);
            c->didMoveToParentViewController(self);
        }
    tabs_ = std::move(clean);
    if (tabs_.empty()) {
        selected_ = -1;
    } else {
        auto it = std::find(tabs_.begin(), tabs_.end(), oldSelected);
        // The selection follows the old screen to its new position. If that screen is gone, the
        // index is kept within range: 2 with two tabs left becomes 1, and -1 from an empty
        // controller becomes 0.
        selected_ = it != tabs_.end() ? int(it - tabs_.begin()) : std::clamp(selected_, 0, int(tabs_.size()) - 1);
    }
    refreshItems();
    auto sel = selectedViewController();
    // When the same screen stays selected its view is already in place, so it is neither inserted
    // nor told to appear again.
    if (sel && sel != oldSelected) {
        if (isViewLoaded()) {
            sel->view()->setFrame(contentFrame());
            view()->insertSubviewBelowSubview(sel->view(), tabBar_);
        }
        if (visible) {
            sel->beginAppearanceTransition(true, false);
            sel->endAppearanceTransition();
        }
    }
    updateBottomBar();
}

void TabBarController::setSelectedIndex(int index) {
    select(index, false);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end()) select(int(it - tabs_.begin()), false);
}

// Common path for taps and for selection from code; fromUser only matters when the tab is already
// shown.
void TabBarController::select(int index, bool fromUser) {
    if (index < 0 || index >= int(tabs_.size())) return;
    ScreenTransition::finishAll();
    auto self = std::static_pointer_cast<TabBarController>(shared_from_this());
    auto oldSel = selectedViewController();
    auto newSel = tabs_[std::size_t(index)];
    if (oldSel == newSel) {
        // A second tap on the shown tab takes its stack back to the start.
        if (fromUser)
            if (auto nav = std::dynamic_pointer_cast<NavigationController>(newSel)) nav->popToRootViewController(true);
        return;
    }
    // Set before contentFrame is used below, because the height depends on whether the newly
    // selected stack hides the bar.
    selected_ = index;
    if (tabBar_) tabBar_->setSelectedItem(newSel->tabBarItem());
    bool visible = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    if (isViewLoaded()) {
        newSel->view()->setFrame(contentFrame());
        newSel->view()->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        view()->insertSubviewBelowSubview(newSel->view(), tabBar_);
    }
    // Both screens are told the change begins before the old view is removed, and that it ended
    // only once the new layout is in place.
    if (visible && oldSel) oldSel->beginAppearanceTransition(false, false);
    if (visible) newSel->beginAppearanceTransition(true, false);
    // The superview check leaves alone an old view that has meanwhile been placed somewhere else.
    if (isViewLoaded() && oldSel && oldSel->isViewLoaded() && oldSel->view()->superview() == view())
        oldSel->view()->removeFromSuperview();
    updateBottomBar();
    if (visible && oldSel) oldSel->endAppearanceTransition();
    if (visible) newSel->endAppearanceTransition();
}

// Compares by identity, not title, so two tabs with equal titles stay distinct.
int TabBarController::indexOfItem(const TabBarItem& item) const {
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]->tabBarItem().get() == &item) return int(i);
    return -1;
}

bool TabBarController::shouldSelectItem(TabBar&, TabBarItem& item) {
    int index = indexOfItem(item);
    // An item that belongs to none of the tabs is refused. With no delegate, any other tap is
    // allowed.
    if (index < 0) return false;
    auto d = delegate();
    return !d || d->shouldSelectViewController(*this, *tabs_[std::size_t(index)]);
}

void TabBarController::didSelectItem(TabBar&, TabBarItem& item) {
    int index = indexOfItem(item);
    if (index < 0) return;
    auto self = shared_from_this();
    // Taken before select, whose appearance calls could change tabs_ and make the index stale. The
    // delegate is also told when the tapped tab was already shown.
    auto controller = tabs_[std::size_t(index)];
    select(index, true);
    if (auto d = delegate()) d->didSelectViewController(*this, *controller);
}

// Unselected tabs are left out, so they don't get appearance calls while off screen.
std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const {
    auto sel = selectedViewController();
    if (sel && sel->isViewLoaded()) return {sel};
    return {};
}

bool TabBarController::bottomBarHidden() const {
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!nav) return false;
    auto& stack = nav->viewControllers();
    // Skips the stack's first screen, since the setting concerns pushed ones. One such screen
    // anywhere above it hides the bar, even with others on top. The empty check avoids stepping
    // past the end.
    return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                       [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

// Example: a 320 by 480 view gives 320 by 431 with the bar and the full 480 without it. A view
// shorter than the bar gives height 0, not a negative one.
Rect TabBarController::contentFrame() const {
    auto v = viewIfLoaded();
    if (!v) return {};
    Rect b = v->bounds();
    float bar = bottomBarHidden() ? 0 : kTabBarHeight;
    return {0, 0, b.width(), std::max(0.f, b.height() - bar)};
}

// Does nothing before the view loads, so it never forces loading. The bar keeps its frame while
// hidden, and the selected view is resized only if it is really inside this controller's view.
void TabBarController::updateBottomBar() {
    auto v = viewIfLoaded();
    if (!v || !tabBar_) return;
    Rect b = v->bounds();
    tabBar_->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
    tabBar_->setHidden(bottomBarHidden());
    if (auto sel = selectedViewController(); sel && sel->isViewLoaded() && sel->view()->superview() == v)
        sel->view()->setFrame(contentFrame());
}

}  // namespace platform
