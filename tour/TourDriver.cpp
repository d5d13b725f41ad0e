/*
 * Drives the running program as a user's hand would: it presses, drags and types through a host
 * pointer and keyboard, finds its way through tabs and screens, and waits for things to come to
 * rest. Input is stamped with the main run loop's time, and the clock is advanced after it so that
 * the program can react. Lookups start from the window and are made anew on each call, while the
 * pointer is kept between calls because a press, its moves and its release belong together. The
 * waits watch transfers, device key work and pictures, so that a snapshot does not catch a
 * half-loaded screen.
 */
#include "tour/TourDriver.h"

#include <chrono>
#include <iostream>
#include <vector>

#include "account/QDVDeviceSync.h"
#include "core/views/RemoteImageView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostPointer.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/HostFrames.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"

namespace paperlark {

namespace {
// Goes through the children from last to first, so the bar drawn in front wins. A hidden view
// rules out everything below it.
std::shared_ptr<platform::TabBar> findTabBar(const std::shared_ptr<platform::View>& view) {
    if (!view || view->isHidden()) return nullptr;
    if (auto bar = std::dynamic_pointer_cast<platform::TabBar>(view)) return bar;
    const auto& children = view->subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto bar = findTabBar(*it)) return bar;
    return nullptr;
}

// Nothing under way: no transfer running, and no registration or renewal of the key that requests
// wait for before they go (such a request starts no transfer until the key is there).
bool nothingUnderWay() {
    return platform::TransferThreads::running() == 0 && !QDVDeviceSync::isRegisteringInBackground() &&
           !QDVDeviceSync::isRenewing();
}

// Stops at a hidden view, so pictures anywhere below one are not collected and cannot hold up a
// wait.
void collectPictures(const std::shared_ptr<platform::View>& root, std::vector<std::shared_ptr<RemoteImageView>>& out) {
    if (!root || root->isHidden()) return;
    if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(root)) out.push_back(picture);
    for (const auto& sub : root->subviews()) collectPictures(sub, out);
}
}  // namespace

void TourDriver::launch() {
    platform::Application::shared().launch();
    // Comes before flushes are refused, so launching and this first turn are not subject to the
    // refusal.
    advance(0);
    // As the program does once its first frame is drawn.
    platform::Sandbox::refuseFlushesOnMainThread();
}

// The title has to match as a whole. Without a shown tab bar, or without such a tab, the driver
// reports it and returns false.
bool TourDriver::tapTab(const std::string& title) {
    if (auto bar = findTabBar(window())) {
        for (int i = 0; i < int(bar->items().size()); ++i) {
            auto button = bar->buttonAtIndex(i);
            if (button && button->currentTitle() == title) {
                tap(button);
                return true;
            }
        }
    }
    missing("the tab \"" + title + "\"");
    return false;
}

std::shared_ptr<platform::HostPointer> TourDriver::pointer() {
    auto win = window();
    // A new pointer is made when the window is another one than last time. The window is held
    // weakly, so one that has gone compares as null and also leads to a new pointer.
    if (!pointer_ || pointerWindow_.lock() != win) {
        pointer_ = std::make_shared<platform::HostPointer>(win);
        pointerWindow_ = win;
    }
    return pointer_;
}

void TourDriver::pressAt(platform::Point p) {
    // Layout comes first, so that the press meets views at their current frames.
    if (auto win = window()) win->layoutIfNeeded();
    pointer()->press(p, platform::RunLoop::main().now());
    // The small step gives the next event a later time than this one.
    advance(0.02);
}

void TourDriver::moveTo(platform::Point p) {
    pointer()->move(p, platform::RunLoop::main().now());
    advance(0.02);
}

void TourDriver::releaseAt(platform::Point p) {
    pointer()->release(p, platform::RunLoop::main().now());
    advance(0.02);
}

// A positive dy moves the finger up and so shows content further down. The way is split into 8
// moves: from 500 with dy 400 the finger passes 450, 400 and so on to 100.
void TourDriver::dragView(const std::shared_ptr<platform::View>& view, float dy) {
    if (!view || !view->window()) return missing("a view to drag");
    if (auto win = window()) win->layoutIfNeeded();
    const platform::Point start = view->convertPointToView(view->bounds().center(), nullptr);
    pressAt(start);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) moveTo({start.x, start.y - dy * float(i) / kSteps});
    advance(0.2);  // held still before letting go: the content rests where it was left
    releaseAt({start.x, start.y - dy});
}

void TourDriver::doubleTapView(const std::shared_ptr<platform::View>& view) {
    if (!view || !view->window()) return missing("a view to double-tap");
    if (auto win = window()) win->layoutIfNeeded();
    const platform::Point p = view->convertPointToView(view->bounds().center(), nullptr);
    auto mouse = pointer();
    const double now = platform::RunLoop::main().now();
    // All four events are sent without advancing the clock. The second tap carries a time 0.1
    // later instead, which sets the gap exactly, and the advance at the end lets the clock catch
    // up.
    mouse->press(p, now);
    mouse->release(p, now);
    mouse->press(p, now + 0.1);
    mouse->release(p, now + 0.1);
    advance(0.1);
}

void TourDriver::longPressAt(platform::Point p) {
    pressAt(p);
    // Held a little beyond the long-press time, so the release cannot come before the press has
    // counted as long.
    advance(platform::HostPointer::kLongPressTime + 0.1);
    releaseAt(p);
}

// Text goes to whatever has the focus in the window, so a field has to be tapped first. The result
// tells whether the keyboard could deliver it.
bool TourDriver::typeText(const std::string& text) {
    const bool taken = platform::HostKeyboard(window()).typeText(text);
    advance(0.1);
    return taken;
}

bool TourDriver::retypeText(const std::shared_ptr<platform::TextField>& field, const std::string& text) {
    if (!field) {
        missing("a text field");
        return false;
    }
    tap(field);
    platform::HostKeyboard keyboard(window());
    // Selects all and deletes it, so the new text replaces the old instead of being added to it.
    keyboard.shortcut('a');
    keyboard.backspace();
    return typeText(text);
}

// Taps the first left bar item that has a custom view. Items without one are passed over.
bool TourDriver::tapBack() {
    if (auto screen = visibleScreen()) {
        for (const auto& item : screen->navigationItem()->leftBarButtonItems()) {
            if (item && item->customView()) {
                tap(item->customView());
                return true;
            }
        }
    }
    missing("a back button");
    return false;
}

std::shared_ptr<platform::Button> TourDriver::barButtonAtEnd(bool right) {
    std::shared_ptr<platform::NavigationBar> top;
    std::function<void(const std::shared_ptr<platform::View>&)> visit =
        [&](const std::shared_ptr<platform::View>& view) {
            if (!view || view->isHidden()) return;
            // The walk does not stop at the first bar. Each later one replaces it, so the last
            // shown bar in drawing order is the one asked for its button.
            if (auto bar = std::dynamic_pointer_cast<platform::NavigationBar>(view)) top = bar;
            for (const auto& sub : view->subviews()) visit(sub);
        };
    visit(window());
    return top ? top->buttonAtEnd(right) : nullptr;
}

// Takes down presented screens from the top one downwards, then pops each tab's navigation stack
// to its root. The selected tab stays selected. False when there is no root or the root is not a
// tab bar controller.
bool TourDriver::backToTabs() {
    auto win = window();
    auto root = win ? win->rootViewController() : nullptr;
    if (!root) return false;
    while (root->presentedViewController()) {
        auto top = root->presentedViewController();
        while (top->presentedViewController()) top = top->presentedViewController();
        // Leaves the loop when a dismissal is refused, as the same screen would otherwise be tried
        // forever.
        if (!top->presentingViewController() || !top->presentingViewController()->dismissViewController(false)) break;
        advance(0.5);
    }
    auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root);
    if (!tabs) return false;
    for (const auto& tab : tabs->viewControllers())
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tab))
            navigation->popToRootViewController(false);
    advance(1);
    return true;
}

std::shared_ptr<platform::ViewController> TourDriver::visibleScreen(bool throughPresented) {
    auto win = window();
    auto screen = win ? win->rootViewController() : nullptr;
    // Each pass goes one level deeper, with a presented screen taking precedence over tabs and
    // stacks. A navigation stack inside a tab takes two passes to reach its top screen. The limit
    // of 16 ends the walk even if the screens form a loop.
    for (int depth = 0; screen && depth < 16; ++depth) {
        if (auto presented = screen->presentedViewController(); presented && throughPresented)
            screen = presented;
        else if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(screen);
                 tabs && tabs->selectedViewController())
            screen = tabs->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(screen);
                 nav && nav->topViewController())
            screen = nav->topViewController();
        else
            break;
    }
    return screen;
}

// A part of the shown text is enough for a match.
bool TourDriver::waitForText(const std::string& text, double timeoutSeconds) {
    return waitUntil([&text] { return platform::ViewQuery::findTextContaining(text) != nullptr; }, timeoutSeconds);
}

bool TourDriver::waitForState(const std::string& what, const std::function<bool()>& condition, double clockSeconds) {
    constexpr double kStep = 0.1;
    // However loaded the machine, the wait ends: a minute of real time at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (double passed = 0;; passed += kStep) {
        // The clock moves on only once the replies under way are in (or a while has passed: an answer
        // the service holds on purpose never comes by itself).
        platform::HostFrames::runUntil(
            window(), [&] { return condition() || nothingUnderWay(); }, 0.5);
        // Tested before the limits, so a condition that comes true in the last step still counts.
        // With clockSeconds at 0 it is tested once here and the clock is not advanced.
        if (condition()) return true;
        if (passed >= clockSeconds || std::chrono::steady_clock::now() > deadline) break;
        advance(kStep);
    }
    missing(what);
    return false;
}

void TourDriver::waitForPictures() {
    window()->layoutIfNeeded();
    waitUntil([this] {
        // Collected again on each test, since rows can appear or change their pictures while the
        // wait runs.
        std::vector<std::shared_ptr<RemoteImageView>> pictures;
        collectPictures(window(), pictures);
        for (const auto& picture : pictures)
            if (platform::ImageLoader::shared().isLoading(picture->imageURL())) return false;
        // The rows' pictures decoded and handed over.
        return platform::ImageDecodeQueue::shared().pendingCount() == 0;
    });
}

// One round without fixed pauses, for callers that do not need the follow-up requests that
// settle() waits for.
void TourDriver::waitForReplies() {
    waitUntil(nothingUnderWay);
    waitForPictures();
}

void TourDriver::settle() {
    // A reply often asks for more (a deletion answered, then the list asked again): wait out those too,
    // a few rounds at most, so a picture never shows the state between a reply and the one it started.
    for (int round = 0; round < 4; ++round) {
        waitUntil(nothingUnderWay);
        // Half a second for a reply to start its next request. If nothing is under way after it,
        // the rounds end early.
        advance(0.5);
        if (nothingUnderWay()) break;
    }
    waitForPictures();
    advance(1.5);
}

// Only writes a line and neither stops the tour nor throws, so callers return on their own. The
// text is a noun phrase that completes the sentence.
void TourDriver::missing(const std::string& what) {
    std::cerr << "tour: nothing shows " << what << "\n";
}

}  // namespace paperlark
