#include "platform/testing/DriverTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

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
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"

namespace platform {

namespace {
// One UTF-8 character at a time, as a keyboard sends them.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

namespace {
int driverSyncFrames = 0;
std::function<void()> driverDuringSync;
}  // namespace

int SyncWaitDriver::frames() {
    return driverSyncFrames;
}
void SyncWaitDriver::during(std::function<void()> action) {
    driverDuringSync = std::move(action);
}

void DriverTest::SetUp() {
    RunLoop::reset(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "paperlark-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) sandbox_ = made;
    ASSERT_FALSE(sandbox_.empty()) << "no temporary folder for the sandbox";
    Sandbox::setRoot(sandbox_);
    Device::current().reset();
    Reachability::shared().reset();
    UserDefaults::reset();
    NotificationCenter::reset();
    Screen::main().reset();
    Application::shared().reset();
    Animation::setAnimationsEnabled(true);
    window_ = Window::create(Screen::main().bounds());
    window_->makeKeyAndVisible();
    driverSyncFrames = 0;
    driverDuringSync = nullptr;
    SyncWait::setHook([this] {
        ++driverSyncFrames;
        if (window_) window_->layoutIfNeeded();
        if (driverDuringSync) driverDuringSync();
    });
    startServices();
}

void DriverTest::TearDown() {
    SyncWait::setHook({});
    driverDuringSync = nullptr;
    stopServices();
    window_.reset();
    Application::shared().reset();
    // Drops pending work that may hold screens.
    RunLoop::reset(true);
    NotificationCenter::reset();
    UserDefaults::reset();
    if (!sandbox_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(sandbox_, ignored);
    }
}

void DriverTest::show(const std::shared_ptr<ViewController>& controller) {
    window_->setRootViewController(controller);
    window_->layoutIfNeeded();
    settle();
}

std::shared_ptr<View> DriverTest::tapAt(Point p) {
    auto w = Application::shared().keyWindow();
    if (!w) {
        ADD_FAILURE() << "tap: no key window";
        return nullptr;
    }
    w->layoutIfNeeded();
    auto touch = TouchDispatcher::makeTouch(p);
    w->sendTouches({touch}, TouchPhase::Began);
    auto hit = touch->view.lock();
    w->sendTouches({touch}, TouchPhase::Ended);
    settle();
    return hit;
}

std::shared_ptr<View> DriverTest::tap(const std::shared_ptr<View>& view) {
    if (!view) {
        ADD_FAILURE() << "tap: no view";
        return nullptr;
    }
    auto w = std::dynamic_pointer_cast<Window>(view->window());
    if (!w) {
        ADD_FAILURE() << "tap: " << view->className() << " is not in a window";
        return nullptr;
    }
    w->layoutIfNeeded();
    Point p = view->convertPointToView(view->bounds().center(), nullptr);
    auto touch = TouchDispatcher::makeTouch(p);
    w->sendTouches({touch}, TouchPhase::Began);
    auto hit = touch->view.lock();
    w->sendTouches({touch}, TouchPhase::Ended);
    settle();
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

bool DriverTest::typeText(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field) {
        ADD_FAILURE() << "typeText: no field";
        return false;
    }
    if (!field->isFirstResponder() && !field->becomeFirstResponder()) {
        ADD_FAILURE() << "typeText: the field does not start editing";
        return false;
    }
    bool all = true;
    for (auto& c : characters(text)) all = field->insertText(c) && all;
    settle();
    return all;
}

void DriverTest::drag(const std::shared_ptr<ScrollView>& scrollView, float dy, float dx, float velocity) {
    if (!scrollView) {
        ADD_FAILURE() << "drag: no scroll view";
        return;
    }
    constexpr int kSteps = 4;
    scrollView->beginDrag();
    for (int i = 0; i < kSteps; ++i) scrollView->dragBy(dx / kSteps, dy / kSteps);
    float length = std::hypot(dx, dy);
    Point v = length > 0 ? Point{velocity * dx / length, velocity * dy / length} : Point{};
    scrollView->endDrag(v);
    settle();
}

void DriverTest::advance(double seconds) { RunLoop::main().advance(seconds); }

bool DriverTest::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    return RunLoop::main().runUntil(condition, timeoutSeconds);
}

void DriverTest::settle() {
    // The main loop's work waits while a synchronous request holds the main thread.
    if (SyncWait::isWaiting()) return;
    RunLoop::main().runPending();
}

std::shared_ptr<ButtonPanel> DriverTest::topPanel() const {
    auto panels = findAll<ButtonPanel>();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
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
    for (int i = 0; i < panel->numberOfButtons(); ++i)
        if (panel->buttonTitleAtIndex(i) == title) return tap(panel->buttons()[std::size_t(i)]) != nullptr;
    ADD_FAILURE() << "tapAlertButton: the panel on top has no button '" << title << "'\n" << dumpScreen();
    return false;
}

std::string DriverTest::dumpScreen() const { return ScreenDump::dump(); }

const std::vector<std::string>& DriverTest::openedURLs() const { return Application::shared().openedURLs(); }

}  // namespace platform
