/*
 * Drives screens in tests the way a user would. SetUp builds a clean window on the virtual clock,
 * the helpers send presses, keys and wheel steps through the host input classes, and settle() then
 * runs the work this caused, so a test can check the screen straight after a call. Points handed
 * between helpers are in window coordinates, and their time stamps come from the main RunLoop.
 * Much of the state lives outside the fixture, in singletons and in two file-level variables that
 * the SyncWait hook uses. This is why the order in SetUp, TearDown and the destructor matters.
 */
#include "platform/testing/DriverTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SyncWait.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ScreenDump.h"
#include "platform/testing/SyncWaitDriver.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"

namespace platform {

namespace {
// One UTF-8 character at a time, as a keyboard sends them.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // The lead byte gives the length: 0xC3 starts 2 bytes, 0xE2 starts 3, 0xF0 starts 4.
        // Anything below 0xC0, a stray continuation byte included, goes out alone.
        std::size_t n = 1;
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        // Text may be cut off inside a character: with 0xE2 as the last byte, n drops from 3 to 1,
        // so i ends exactly at the size.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

namespace {
// Counts hook calls since the last SetUp. TearDown leaves it as it is.
int driverSyncFrames = 0;
// Runs at each hook call. It may capture objects of the test, so both SetUp and TearDown clear it.
std::function<void()> driverDuringSync;
}  // namespace

int SyncWaitDriver::frames() {
    return driverSyncFrames;
}
// Replaces any earlier action. Call it after SetUp, which would drop it; an empty function
// switches it off.
void SyncWaitDriver::during(std::function<void()> action) {
    driverDuringSync = std::move(action);
}

void DriverTest::SetUp() {
    RunLoop::reset(true);
    sandboxFolder_.emplace("paperlark-test");
    sandbox_ = sandboxFolder_->path();
    // A failure here leaves SetUp at once, without a window or hook. GoogleTest then skips the
    // test body but still calls TearDown, which must therefore cope with a null window_ and with
    // services that were not started.
    ASSERT_FALSE(sandbox_.empty()) << "no temporary folder for the sandbox";
    Sandbox::setRoot(sandbox_);
    Device::current().reset();
    Reachability::shared().reset();
    UserDefaults::reset();
    NotificationCenter::reset();
    Screen::main().reset();
    Application::shared().reset();
    Animation::setAnimationsEnabled(true);
    // The window takes its size from the screen, so it is made after the screen's reset.
    window_ = Window::create(Screen::main().bounds());
    window_->makeKeyAndVisible();
    driverSyncFrames = 0;
    driverDuringSync = nullptr;
    // The hook holds this, so it must be gone before the fixture is; TearDown replaces it with an
    // empty one. Layout comes before the test's action, so the action sees the views in their
    // current places.
    SyncWait::setHook([this] {
        ++driverSyncFrames;
        if (window_) window_->layoutIfNeeded();
        if (driverDuringSync) driverDuringSync();
    });
    // Last, so that an override of startServices() finds the sandbox, window and hook in place.
    startServices();
}

void DriverTest::TearDown() {
    // No picture of this test is decoded into the next one's main loop.
    ImageDecodeQueue::shared().cancelAllAndWait();
    pointer_.reset();
    // Removed before the services stop and the window goes, so a synchronous wait from here on
    // neither counts a frame nor calls into the test.
    SyncWait::setHook({});
    driverDuringSync = nullptr;
    stopServices();
    window_.reset();
    Application::shared().reset();
    // Drops pending work that may hold screens.
    RunLoop::reset(true);
    NotificationCenter::reset();
    UserDefaults::reset();
    // What the test changed of the device is not the next one's.
    Device::current().reset();
    Reachability::shared().reset();
    Screen::main().reset();
    Animation::setAnimationsEnabled(true);
}

DriverTest::~DriverTest() {
    // The screens a fixture holds go with its members, after TearDown. What they and the test started
    // in the background (statistics records, cache files) ends before the sandbox goes, or it would
    // make the folder anew after the removal. Work they left on the loop (holding screens) is dropped
    // first, so that what it holds goes now, not in the next test's set-up.
    RunLoop::reset(true);
    NotificationCenter::reset();
    Application::shared().reset();
    BackgroundThreads::waitAll();
    // Empty if SetUp never got as far as making the folder.
    if (sandboxFolder_) Sandbox::removePath(sandboxFolder_->path());
}

void DriverTest::show(const std::shared_ptr<ViewController>& controller) {
    window_->setRootViewController(controller);
    window_->layoutIfNeeded();
    settle();
}

// Asks the application each time, since the key window need not be window_. The failure recorded
// is not fatal and the caller goes on, so a helper that uses the result directly has to check it
// for null.
std::shared_ptr<Window> DriverTest::keyWindow() {
    auto w = Application::shared().keyWindow();
    if (!w) ADD_FAILURE() << "no key window";
    return w;
}

HostPointer& DriverTest::pointer() {
    auto w = Application::shared().keyWindow();
    // One HostPointer is kept across calls, so that a press, its moves and its release belong
    // together. It is made anew when the key window changes; the weak pointerWindow_ notices this
    // without keeping the old window alive.
    if (!pointer_ || pointerWindow_.lock() != w) {
        pointer_ = std::make_unique<HostPointer>(w);
        pointerWindow_ = w;
    }
    return *pointer_;
}

void DriverTest::pointerDown(Point p) {
    if (auto w = keyWindow()) w->layoutIfNeeded();
    pointer().press(p, RunLoop::main().now());
    settle();
}

void DriverTest::pointerMove(Point p) {
    pointer().move(p, RunLoop::main().now());
    settle();
}

void DriverTest::pointerUp(Point p) {
    pointer().release(p, RunLoop::main().now());
    settle();
}

std::shared_ptr<View> DriverTest::tapAt(Point p) {
    auto w = keyWindow();
    if (!w) return nullptr;
    w->layoutIfNeeded();
    // Looked up before the press, because the tap's own action may remove the view or put another
    // on top.
    auto hit = w->hitTest(w->convertPointFromView(p, nullptr));
    // Press and release share one time stamp and nothing runs between them, so the press has no
    // length on the clock.
    double now = RunLoop::main().now();
    pointer().press(p, now);
    pointer().release(p, now);
    settle();
    return hit;
}

namespace {
// The window point at the middle of what view shows; null (and a failure) if it is not in a window.
std::optional<Point> centreOf(const std::shared_ptr<View>& view, const char* what) {
    if (!view) {
        ADD_FAILURE() << what << ": no view";
        return std::nullopt;
    }
    auto w = std::dynamic_pointer_cast<Window>(view->window());
    if (!w) {
        ADD_FAILURE() << what << ": " << view->className() << " is not in a window";
        return std::nullopt;
    }
    // Layout has to come first, or a view just added or moved would give the centre of its old
    // place.
    w->layoutIfNeeded();
    return view->convertPointToView(view->bounds().center(), nullptr);
}
}  // namespace

std::shared_ptr<View> DriverTest::tap(const std::shared_ptr<View>& view) {
    auto p = centreOf(view, "tap");
    // Only the point is passed on, so the view returned may be a subview of view or something
    // covering it.
    return p ? tapAt(*p) : nullptr;
}

std::shared_ptr<View> DriverTest::doubleTap(const std::shared_ptr<View>& view) {
    auto p = centreOf(view, "doubleTap");
    if (!p) return nullptr;
    // Read before the first tap, so the clicks are stamped 0.1 apart whatever tapAt() runs: at 5.0
    // and 5.1, say. Both use the same point, even if the first click moves the view.
    double now = RunLoop::main().now();
    auto hit = tapAt(*p);
    // The second click comes a moment after the first, within the double-click time.
    pointer().press(*p, now + 0.1);
    pointer().release(*p, now + 0.1);
    settle();
    return hit;
}

std::shared_ptr<View> DriverTest::longPress(const std::shared_ptr<View>& view, double seconds) {
    auto p = centreOf(view, "longPress");
    if (!p) return nullptr;
    auto w = keyWindow();
    auto hit = w ? w->hitTest(w->convertPointFromView(*p, nullptr)) : nullptr;
    pointerDown(*p);
    // Time really passes on the loop while the button is down, so timers due within seconds fire
    // before the release.
    advance(seconds);
    pointerUp(*p);
    return hit;
}

bool DriverTest::tapText(const std::string& text) {
    auto view = findText(text);
    if (!view) {
        ADD_FAILURE() << "tapText: nothing visible shows '" << text << "'\n" << dumpScreen();
        return false;
    }
    return tap(view) != nullptr;
}

bool DriverTest::tapLabel(const std::string& label) {
    auto view = findLabel(label);
    if (!view) {
        ADD_FAILURE() << "tapLabel: nothing visible is labelled '" << label << "'\n" << dumpScreen();
        return false;
    }
    return tap(view) != nullptr;
}

bool DriverTest::typeText(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field) {
        ADD_FAILURE() << "typeText: no field";
        return false;
    }
    // A field already being edited is left alone rather than asked again.
    if (!field->isFirstResponder() && !field->becomeFirstResponder()) {
        ADD_FAILURE() << "typeText: the field does not start editing";
        return false;
    }
    // Made for the field's own window, not the key window that typeKeys() uses.
    HostKeyboard keyboard(field->window());
    bool all = true;
    // The call stands before && so that a refusal does not stop the typing: if only the digit of
    // "a1b" is refused, "b" is still sent and the result is false. Empty text gives true.
    for (auto& c : characters(text)) all = keyboard.typeText(c) && all;
    settle();
    return all;
}

bool DriverTest::typeText(const std::shared_ptr<TextView>& view, const std::string& text) {
    if (!view) {
        ADD_FAILURE() << "typeText: no text view";
        return false;
    }
    if (!view->isFirstResponder() && !view->becomeFirstResponder()) {
        ADD_FAILURE() << "typeText: the text view does not start editing";
        return false;
    }
    HostKeyboard keyboard(view->window());
    bool all = true;
    // As for a text field, each character is sent even after one was refused.
    for (auto& c : characters(text)) all = keyboard.typeText(c) && all;
    settle();
    return all;
}

bool DriverTest::typeKeys(const std::string& text) {
    // Sends the whole text in one call and does not move the focus first.
    bool taken = HostKeyboard(keyWindow()).typeText(text);
    settle();
    return taken;
}

bool DriverTest::pressKey(HostKey key, unsigned modifiers) {
    bool taken = HostKeyboard(keyWindow()).key(key, modifiers);
    settle();
    return taken;
}

bool DriverTest::pressKeyOver(const std::shared_ptr<View>& view, HostKey key, unsigned modifiers) {
    if (!view) {
        ADD_FAILURE() << "pressKeyOver: no view";
        return false;
    }
    const Rect frame = view->convertRectToView(view->bounds(), nullptr);
    // The pointer position is set on this local keyboard, so it holds for this one key and is not
    // carried into later calls.
    HostKeyboard keyboard(keyWindow());
    keyboard.setPointer(Point{frame.midX(), frame.midY()});
    bool taken = keyboard.key(key, modifiers);
    settle();
    return taken;
}

bool DriverTest::pressShortcut(char letter) {
    bool taken = HostKeyboard(keyWindow()).shortcut(letter);
    settle();
    return taken;
}

void DriverTest::dragAt(Point start, float dy, float dx, float velocity) {
    if (auto w = keyWindow()) w->layoutIfNeeded();
    constexpr int kSteps = 4;
    // With dx 300, dy 400 and velocity 1000 the length is 500, so the four moves come 500 / 4 /
    // 1000 = 0.125 s apart and cover it in 0.5 s. A drag without length or velocity uses 0.02 s.
    float length = std::hypot(dx, dy);
    // The time between moves gives the speed the content is let go with; a pause before letting go
    // lets it rest.
    double step = velocity > 0 && length > 0 ? double(length / kSteps / velocity) : 0.02;
    // The later stamps are reckoned from t; the loop's clock stands still and nothing is settled
    // until the whole drag has been sent.
    double t = RunLoop::main().now();
    HostPointer& p = pointer();
    p.press(start, t);
    Point at = start;
    // From y 400 with dy 100 the pointer goes to 375, 350, 325 and 300.
    for (int i = 1; i <= kSteps; ++i) {
        // The content follows the mouse: moving it up shows what is further down.
        at = {start.x - dx * float(i) / kSteps, start.y - dy * float(i) / kSteps};
        p.move(at, t + step * i);
    }
    // Without velocity the release comes 4 * 0.02 + 0.2 = 0.28 s after the press, at the place of
    // the last move.
    p.release(at, t + step * kSteps + (velocity > 0 ? 0 : 0.2));
    settle();
}

void DriverTest::drag(const std::shared_ptr<ScrollView>& scrollView, float dy, float dx, float velocity) {
    if (!scrollView) {
        ADD_FAILURE() << "drag: no scroll view";
        return;
    }
    auto p = centreOf(scrollView, "drag");
    if (p) dragAt(*p, dy, dx, velocity);
}

void DriverTest::pullDownFromTop(const std::shared_ptr<View>& view, float distance) {
    if (!view) {
        ADD_FAILURE() << "pullDownFromTop: no view";
        return;
    }
    if (auto w = keyWindow()) w->layoutIfNeeded();
    const Rect onWindow = view->convertRectToView(view->bounds(), nullptr);
    const Point start{onWindow.x() + onWindow.width() / 2, onWindow.y() + 40};
    pointerDown(start);
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        // Unlike dragAt(), this lets the loop run between moves, so the screen can react while the
        // finger is down. A distance of 200 makes ten moves of 20 points over 0.2 s.
        advance(0.02);
        pointerMove({start.x, start.y + distance * float(step) / kSteps});
        if (auto w = keyWindow()) w->layoutIfNeeded();
    }
    pointerUp({start.x, start.y + distance});
    if (auto w = keyWindow()) w->layoutIfNeeded();
    settle();
}

void DriverTest::wheel(const std::shared_ptr<View>& view, float dy, float dx, unsigned modifiers) {
    auto p = centreOf(view, "wheel");
    if (!p) return;
    // The order turns round here: this helper takes dy first, the pointer is given dx first.
    pointer().wheel(*p, dx, dy, modifiers);
    settle();
}

void DriverTest::advance(double seconds) {
    // The writer's files first: what their writing tells the main loop (a full storage) is then there.
    CacheFiles::settleForTesting();
    RunLoop::main().advance(seconds);
    waitForPictures();
}

bool DriverTest::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    // The result is fixed before the wait for pictures, so a condition that comes true only during
    // that wait still counts as timed out.
    const bool met = RunLoop::main().runUntil(condition, timeoutSeconds);
    waitForPictures();
    return met;
}

void DriverTest::settle() {
    // The main loop's work waits while a synchronous request holds the main thread.
    if (SyncWait::isWaiting()) return;
    CacheFiles::settleForTesting();
    RunLoop::main().runPending();
    waitForPictures();
}

void DriverTest::waitForPictures() {
    if (SyncWait::isWaiting()) return;
    auto& queue = ImageDecodeQueue::shared();
    if (queue.pendingCount() == 0) return;
    // Running out of time is a failure only if the queue is not held; a held queue may keep its
    // pictures pending.
    if (!queue.waitUntilIdle(30) && !queue.isHeld()) ADD_FAILURE() << "the rows' pictures were not decoded in time";
}

std::shared_ptr<ButtonPanel> DriverTest::topPanel() const {
    auto panels = findAll<ButtonPanel>();
    // Searched from the back, so of several visible panels the one collected last wins. None is a
    // plain null without a failure, which lets a test check that no panel is up.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

std::shared_ptr<Button> DriverTest::drawnBarButton(bool right) const {
    auto bars = findAll<NavigationBar>();
    // Takes the last bar collected as the top one.
    return bars.empty() ? nullptr : bars.back()->buttonAtEnd(right);
}

std::shared_ptr<AlertView> DriverTest::topAlert() const {
    auto alerts = findAll<AlertView>();
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

bool DriverTest::tapAlertButton(const std::string& title) {
    auto panel = topPanel();
    if (!panel) {
        ADD_FAILURE() << "tapAlertButton: no alert or action sheet on show";
        return false;
    }
    // Titles and buttons() share one index. The title must match exactly, and the first match is
    // tapped.
    for (int i = 0; i < panel->numberOfButtons(); ++i)
        if (panel->buttonTitleAtIndex(i) == title) return tap(panel->buttons()[std::size_t(i)]) != nullptr;
    ADD_FAILURE() << "tapAlertButton: the panel on top has no button '" << title << "'\n" << dumpScreen();
    return false;
}

std::string DriverTest::dumpScreen() const {
    return ScreenDump::dump();
}

const std::vector<std::string>& DriverTest::openedURLs() const {
    return Application::shared().openedURLs();
}

}  // namespace platform
