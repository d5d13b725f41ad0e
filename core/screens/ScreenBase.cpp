#include "core/screens/ScreenBase.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "core/screens/Navigator.h"
#include "core/views/NTBarBtnView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ShortMessageSlot.h"
#include "platform/ui/TabBarController.h"

namespace paperlark {

void ScreenBase::addBackButton() {
    auto bar = NTBarBtnView::initWithFrame({0, 0, 44, 44}, kBackImage, kBackImagePressed);
    addAction(*bar->BarBtn(), &ScreenBase::backAction);
    navigationItem()->setLeftBarButtonItems(bar->items());
}

void ScreenBase::backAction() {
    leaving_ = true;
    navigator()->pop(self<platform::ViewController>(), true);
}

bool ScreenBase::isCovered() const {
    if (presentedViewController()) return true;
    const auto navigation = navigationController();
    if (navigation && navigation->topViewController().get() != this) return true;
    const auto tabs = tabBarController();
    if (!tabs) return false;
    const auto chosen = tabs->selectedViewController();
    return chosen.get() != this && (!navigation || chosen != navigation);
}

void ScreenBase::showWaitViewWith(const std::string& text) {
    if (!waitingView_) waitingView_ = platform::ProgressOverlay::create();
    waitingView_->showWaiting(text, overlayHost());
}

void ScreenBase::hideWaitView() {
    if (waitingView_) waitingView_->hide();
    sayMessagesApart();
}

void ScreenBase::sayMessagesApart() {
    auto waiting = std::move(messagesApart_);
    messagesApart_.clear();
    for (const auto& [text, seconds] : waiting) showMessageApart(text, seconds);
}

void ScreenBase::showEndText(const std::string& text, double seconds) {
    // Nothing to say (a refusal the session tells of): no empty box, and the wait is over.
    if (text.empty()) return hideWaitView();
    // A message already shown or waiting keeps its turn: the new one gets an overlay of its own.
    const bool holdsMessage = waitingView_ && waitingView_->mode() == platform::ProgressOverlay::Mode::Text &&
                              (waitingView_->isShowing() || platform::ShortMessageSlot::isWaiting(waitingView_.get()));
    if (!waitingView_ || holdsMessage) waitingView_ = platform::ProgressOverlay::create();
    if (waitingView_->showText(text, overlayHost())) waitingView_->hideAfterDelay(seconds);
    // The wait has ended in its text: the texts apart take their turns after it.
    sayMessagesApart();
}

void ScreenBase::showMessageApart(const std::string& text, double seconds) {
    if (text.empty()) return;
    if (waitingView_ && waitingView_->isShowing() && waitingView_->mode() == platform::ProgressOverlay::Mode::Waiting) {
        messagesApart_.emplace_back(text, seconds);
        std::weak_ptr<ScreenBase> weak = std::static_pointer_cast<ScreenBase>(shared_from_this());
        waitingView_->setOnHidden([weak] {
            if (auto self = weak.lock()) self->sayMessagesApart();
        });
        return;
    }
    // Held by the view it is shown in (or by its turn while it waits for one).
    auto message = platform::ProgressOverlay::create();
    if (message->showText(text, overlayHost())) message->hideAfterDelay(seconds);
}

void ScreenBase::showAlert(const std::string& title, const std::string& message) {
    platform::AlertView::create(title, message, {}, "确定")->show();
}

double ScreenBase::secondsSinceAppeared() const {
    return appearedAt_ < 0 ? 0 : platform::RunLoop::main().now() - appearedAt_;
}

ScreenBase::ScreenBase(AppContext& context) : context_(context.weak_from_this()) {
    assert(!context_.expired() && "a screen's context is one the application or a test holds");
}

std::shared_ptr<AppContext> ScreenBase::context() const {
    auto made = context_.lock();
    if (!made) {
        // A screen never moves to another context: one still asked after its own is gone is a fault.
        std::fputs("paperlark: a screen outlived the context it was made in\n", stderr);
        std::abort();
    }
    return made;
}

namespace {

// The application's screen screen is or holds: itself, a screen of a navigation controller's stack, a
// container's child.
std::shared_ptr<ScreenBase> heldScreen(const std::shared_ptr<platform::ViewController>& screen, int depth = 0) {
    if (!screen || depth > 4) return nullptr;
    if (auto own = std::dynamic_pointer_cast<ScreenBase>(screen)) return own;
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(screen))
        for (const auto& held : nav->viewControllers())
            if (auto own = heldScreen(held, depth + 1)) return own;
    for (const auto& child : screen->childViewControllers())
        if (auto own = heldScreen(child, depth + 1)) return own;
    return nullptr;
}

// The application's screen nearest to screen: one it is or holds, else one its container or presenter
// is or holds.
std::shared_ptr<ScreenBase> nearestScreen(std::shared_ptr<platform::ViewController> screen) {
    for (int step = 0; screen && step < 16; ++step) {
        if (auto own = heldScreen(screen)) return own;
        auto parent = screen->parentViewController();
        screen = parent ? parent : screen->presentingViewController();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<AppContext> contextOf(const std::shared_ptr<platform::ViewController>& screen) {
    if (auto own = nearestScreen(screen)) return own->context();
    return nullptr;
}

std::shared_ptr<Navigator> ScreenBase::navigator() const {
    return Navigator::of(*context());
}

void ScreenBase::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    leaving_ = false;
    appearedAt_ = platform::RunLoop::main().now();
    for (auto& name : pageNames_) platform::AnalyticsClient::shared().beginLogPageView(name);
}

void ScreenBase::viewWillDisappear(bool animated) {
    for (auto& name : pageNames_) platform::AnalyticsClient::shared().endLogPageView(name);
    ViewController::viewWillDisappear(animated);
}

}  // namespace paperlark
