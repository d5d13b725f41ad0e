/*
 * Puts navigation moves in sequence. While a screen change runs, a move is stored as a block in a
 * first-in, first-out queue; otherwise it goes straight to the base class. The controller is its
 * own delegate, so the will-show call raises transitioning_ and the did-show call lowers it and
 * drains the queue. Stored moves call the base class directly, so they are not queued a second
 * time.
 */
#include "app/BufferedNavigationController.h"

#include "app/AppImages.h"
#include "core/screens/HeaderBar.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::ViewController;

namespace {
constexpr const char* kNavigationQueue = "the navigation controller's held-back operations";
}

void styleNavigationBar(platform::NavigationBar& bar) {
    bar.setBarStyle(platform::BarStyle::Black);
    const char* name = platform::Screen::main().systemVersion() >= 7 ? "HeaderBg_7.png" : "HeaderBg.png";
    // Without the picture the bar keeps the background it had; the black style is set either way.
    if (auto image = appImage(name)) bar.setBackgroundImage(image, platform::BarMetrics::Default);
}

std::shared_ptr<BufferedNavigationController> BufferedNavigationController::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
    struct Made : BufferedNavigationController {};
    auto nav = std::make_shared<Made>();
    // The root is placed before the delegate is attached, so show callbacks made during this call
    // do not raise transitioning_.
    if (root) nav->NavigationController::setViewControllers({root}, false);
    nav->setDelegate(std::static_pointer_cast<platform::NavigationControllerDelegate>(nav));
    return nav;
}

BufferedNavigationController::~BufferedNavigationController() = default;

std::shared_ptr<platform::NavigationBar> BufferedNavigationController::makeNavigationBar() {
    auto bar = NavigationController::makeNavigationBar();
    // The base class may give no bar; the null is then passed on unstyled.
    if (bar) styleNavigationBar(*bar);
    return bar;
}

// On true the block belongs to the queue and the caller must return without making the move
// itself, or it would happen twice.
bool BufferedNavigationController::deferIfTransitioning(Block block) {
    platform::assertMainThread(kNavigationQueue);
    if (!transitioning_) return false;
    stack_.push_back(std::move(block));
    return true;
}

void BufferedNavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                                      bool animated) {
    platform::assertMainThread(kNavigationQueue);
    // The queue is a member, so a block holding the controller strongly would form a cycle and
    // keep it alive while blocks wait.
    auto weak = std::weak_ptr<BufferedNavigationController>(
        std::static_pointer_cast<BufferedNavigationController>(shared_from_this()));
    if (deferIfTransitioning([weak, controller, animated] {
            if (auto self = weak.lock()) self->NavigationController::pushViewController(controller, animated);
        }))
        return;
    NavigationController::pushViewController(controller, animated);
}

std::shared_ptr<ViewController> BufferedNavigationController::popViewController(bool animated) {
    platform::assertMainThread(kNavigationQueue);
    auto weak = std::weak_ptr<BufferedNavigationController>(
        std::static_pointer_cast<BufferedNavigationController>(shared_from_this()));
    // A held-back pop removes whatever is on top when it runs, not what is on top now: if a push
    // of B is already waiting, the pop removes B. The removed screen is not reported to anyone.
    if (deferIfTransitioning([weak, animated] {
            if (auto self = weak.lock()) self->NavigationController::popViewController(animated);
        }))
        return nullptr;
    return NavigationController::popViewController(animated);
}

void BufferedNavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                                      bool animated) {
    platform::assertMainThread(kNavigationQueue);
    auto weak = std::weak_ptr<BufferedNavigationController>(
        std::static_pointer_cast<BufferedNavigationController>(shared_from_this()));
    // The list is copied into the block, which is built even when nothing is deferred; moving it
    // here would leave the direct call below with an empty list.
    if (deferIfTransitioning([weak, controllers, animated] {
            if (auto self = weak.lock()) self->NavigationController::setViewControllers(controllers, animated);
        }))
        return;
    NavigationController::setViewControllers(std::move(controllers), animated);
}

void BufferedNavigationController::pushCodeBlock(Block block) {
    platform::assertMainThread(kNavigationQueue);
    // The block joins the end of the queue even when no change runs, so it cannot overtake earlier
    // ones. When idle it runs before this call returns, unless a block ahead of it starts a screen
    // change.
    stack_.push_back(std::move(block));
    if (!transitioning_) runNextBlock();
}

void BufferedNavigationController::willShowViewController(platform::NavigationController&, ViewController& controller,
                                                          bool) {
    platform::assertMainThread(kNavigationQueue);
    transitioning_ = true;
    // The tab's first screen shows in the tab's own bar, whatever the screens above it left there: a
    // pop to the root skips their own restoring on the way back.
    const auto& stack = viewControllers();
    // The incoming screen is compared by address with the bottom of the stack, so screens higher
    // up leave the bar alone.
    if (!stack.empty() && stack.front().get() == &controller) {
        if (auto bar = navigationBar()) styleNavigationBar(*bar);
        useDarkBar(controller);
    }
}

void BufferedNavigationController::didShowViewController(platform::NavigationController&, ViewController&, bool) {
    platform::assertMainThread(kNavigationQueue);
    // Must be lowered before the queue is drained, or the loop would stop at once and the waiting
    // moves would stay there.
    transitioning_ = false;
    runNextBlock();
}

void BufferedNavigationController::runNextBlock() {
    platform::assertMainThread(kNavigationQueue);
    // The flag is read again after each block. With a block that changes no screen, a push and a
    // pop waiting, the first two run in one go once the push raises the flag, and the pop waits
    // for the next did-show call.
    while (!transitioning_ && !stack_.empty()) {
        auto block = std::move(stack_.front());
        stack_.pop_front();
        // Calling an empty std::function throws, so an empty block is dropped and the loop goes
        // on.
        if (block) block();
    }
}

bool BufferedNavigationController::transitioning() const {
    platform::assertMainThread(kNavigationQueue);
    return transitioning_;
}

std::size_t BufferedNavigationController::pendingCount() const {
    platform::assertMainThread(kNavigationQueue);
    // A block that is running is no longer counted, as it left the queue before it was called.
    return stack_.size();
}

}  // namespace paperlark
