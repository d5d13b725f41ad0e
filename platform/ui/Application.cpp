/*
 * Keeps the state of the one running application and turns calls from its host into delegate calls
 * and notifications. Life-cycle steps check state_, launched_ and terminated_ first, so a repeated
 * or misplaced step does nothing. Windows are held strongly in the order they were added, while
 * the key window and the delegate are weak. The key window is also where dialogs are presented and
 * where the search for the screen that governs the status bar begins. Outgoing addresses and local
 * notifications are recorded, and reach the desktop only when its opener is on.
 */
#include "platform/ui/Application.h"

#include <execinfo.h>
#include <algorithm>
#include <cctype>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/PresentationHost.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ShortMessageSlot.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
const std::set<std::string> kDefaultSchemes{"http", "https", "mailto", "tel", "sms", "itms-apps"};

// The scheme of url in lower case, or empty if it has none.
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        scheme += char(std::tolower(c));
    }
    return scheme;
}

std::vector<std::string> callStack() {
    void* frames[64];
    int count = backtrace(frames, 64);
    std::vector<std::string> out;
    // The names come in a single allocated block, so they are copied out and only the array is
    // freed. The loop starts at 1 to leave out the innermost frame; a null result leaves the list
    // empty.
    if (char** names = backtrace_symbols(frames, count)) {
        for (int i = 1; i < count; ++i) out.emplace_back(names[i]);
        free(static_cast<void*>(names));
    }
    return out;
}
}  // namespace

Application& Application::shared() {
    // Held by shared_ptr so that the responder chain can hand out shared references.
    static std::shared_ptr<Application> app(new Application());
    return *app;
}

Application::Application() : openableSchemes_(kDefaultSchemes) {
    installPresentationHost();
}

void Application::installPresentationHost() {
    // The key window is looked up each time the host is asked for, so a later change of key window
    // needs no new installation. It is null while there is no key window.
    setPresentationHost([] { return std::static_pointer_cast<View>(Application::shared().keyWindow()); });
}

void Application::reset() {
    // The windows are moved out before they are destroyed, so a removeWindow call made while one
    // is going works on the emptied list and not on the one being cleared.
    auto old = std::move(windows_);
    windows_.clear();
    old.clear();
    delegate_.reset();
    keyWindow_.reset();
    openedURLs_.clear();
    openableSchemes_ = kDefaultSchemes;
    scheduled_.clear();
    presented_.clear();
    ShortMessageSlot::reset();
    uncaughtHandler_ = nullptr;
    state_ = ApplicationState::Inactive;
    statusBarStyle_ = requestedStyle_ = StatusBarStyle::Default;
    badge_ = 0;
    remoteTypes_ = RemoteNotificationNone;
    launched_ = terminated_ = registeredForRemote_ = false;
    statusBarHidden_ = networkActivity_ = idleTimerDisabled_ = desktopOpener_ = false;
    installPresentationHost();
}

// ---- windows

void Application::addWindow(const std::shared_ptr<Window>& window) {
    // Adding a window again keeps its first position, and null is ignored.
    if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void Application::removeWindow(const std::shared_ptr<Window>& window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (keyWindow_.lock() == window) keyWindow_.reset();
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    // Null is allowed: addWindow skips it and the application is left with no key window.
    addWindow(window);
    keyWindow_ = window;
}

// ---- system services

void Application::setApplicationIconBadgeNumber(long number) {
    badge_ = std::max(0L, number);
}

bool Application::canOpenURL(const std::string& url) const {
    auto scheme = schemeOf(url);
    return !scheme.empty() && openableSchemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    // Recorded before the desktop is tried, so the list also holds addresses that then failed to
    // open. An address refused by canOpenURL is not recorded.
    openedURLs_.push_back(url);
    if (!desktopOpener_) return true;
    // Whether the desktop could start its opener for the address; if not, the user hears why nothing
    // opens.
    if (DesktopOpener::accepts(url) && DesktopOpener::open(url)) return true;
    tellCannotOpen();
    return false;
}

bool Application::openFolder(const std::string& path) {
    openedURLs_.push_back("file://" + path);
    if (!desktopOpener_) return true;
    if (DesktopOpener::openFolder(path)) return true;
    tellCannotOpen();
    return false;
}

void Application::tellCannotOpen() {
    auto notice = ProgressOverlay::create();
    notice->setUserInteractionEnabled(false);  // a notice, not a wait: the screen stays usable
    if (notice->showText(kCannotOpenText)) notice->hideAfterDelay(kCannotOpenSeconds);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    // The request is kept apart from the current style so that updateStatusBarAppearance can fall
    // back to it after a screen with its own style has gone.
    requestedStyle_ = style;
    statusBarStyle_ = style;
}

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation) {
    // Observers hear only of a real change, so reading the same preferences again posts nothing.
    if (hidden == statusBarHidden_) return;
    statusBarHidden_ = hidden;
    NotificationCenter::defaultCenter()->post(kStatusBarDidChangeNotification);
}

std::shared_ptr<ViewController> Application::statusBarScreen() const {
    auto window = keyWindow();
    // With no key window, the first window added stands in.
    if (!window && !windows_.empty()) window = windows_.front();
    auto screen = window ? window->rootViewController() : nullptr;
    // Bounded: a malformed chain must not hang the loop.
    for (int depth = 0; screen && depth < 64; ++depth) {
        // A presented screen wins over a container's child. One on its way out is passed over, so
        // the bar already follows what lies beneath it.
        if (auto presented = screen->presentedViewController(); presented && !presented->isBeingDismissed()) {
            screen = presented;
            continue;
        }
        auto child = screen->childViewControllerForStatusBar();
        if (!child) break;
        screen = child;
    }
    return screen;
}

void Application::updateStatusBarAppearance() {
    auto screen = statusBarScreen();
    if (!screen) return;
    // Only the current style is written here; requestedStyle_ stays as it was for the next screen
    // that names none.
    statusBarStyle_ = screen->preferredStatusBarStyle().value_or(requestedStyle_);
    setStatusBarHidden(screen->prefersStatusBarHidden());
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
    scheduled_.push_back(notification);
    if (!desktopOpener_) return;
    // On the desktop the system's notice is the desktop's notification, shown at its time.
    const std::string summary = notification.alertAction.empty() ? "Paperlark" : notification.alertAction;
    const std::string body = notification.alertBody;
    // A fire date 5 seconds ago gives -5 and the notice is shown at once; one 60 seconds ahead
    // waits 60 on the main loop.
    const double delay = notification.fireDate - RunLoop::main().now();
    if (delay <= 0) {
        DesktopOpener::notify(summary, body);
        return;
    }
    // The texts are captured as copies because the caller's notification may be gone when the
    // timer runs.
    RunLoop::main().schedule(delay, [summary, body] { DesktopOpener::notify(summary, body); });
}

void Application::presentLocalNotificationNow(const LocalNotification& notification) {
    // Recorded in any state, but the delegate hears of it only while the application is active.
    presented_.push_back(notification);
    if (state_ == ApplicationState::Active) receiveLocalNotification(notification);
}

void Application::registerForRemoteNotificationTypes(int types) {
    // Types combine as bits, so badge and alert together are 5. Registering for none has the same
    // effect as unregistering.
    registeredForRemote_ = types != RemoteNotificationNone;
    remoteTypes_ = types;
}

void Application::unregisterForRemoteNotifications() {
    registeredForRemote_ = false;
    remoteTypes_ = RemoteNotificationNone;
}

Application::UncaughtExceptionHandler Application::setUncaughtExceptionHandler(UncaughtExceptionHandler handler) {
    auto previous = std::move(uncaughtHandler_);
    uncaughtHandler_ = std::move(handler);
    return previous;
}

void Application::raiseUncaught(const std::string& name, const std::string& reason) {
    // Calls a copy, so a handler may install another one or clear itself while it runs.
    if (auto handler = uncaughtHandler_) handler(name, reason, callStack());
}

// ---- life cycle

void Application::launch(const nlohmann::json& options) {
    if (launched_) return;
    // Set before the delegate is called, so a launch from inside its callback does nothing.
    // Options that are not a JSON object reach the delegate as an empty one.
    launched_ = true;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate())
        d->applicationDidFinishLaunchingWithOptions(*this, options.is_object() ? options : nlohmann::json::object());
    becomeActive();
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate()) d->applicationWillResignActive(*this);
    NotificationCenter::defaultCenter()->post(kWillResignActiveNotification);
}

void Application::becomeActive() {
    // Termination is final until reset: no later step makes the application active again.
    if (state_ == ApplicationState::Active || terminated_) return;
    state_ = ApplicationState::Active;
    if (auto d = delegate()) d->applicationDidBecomeActive(*this);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    // From the active state the delegate hears of resigning, then the notification is posted, then
    // the delegate hears of the background. From the inactive state only the last happens.
    resignActive();
    state_ = ApplicationState::Background;
    if (auto d = delegate()) d->applicationDidEnterBackground(*this);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate()) d->applicationWillEnterForeground(*this);
    becomeActive();
}

void Application::memoryWarning() {
    if (auto d = delegate()) d->applicationDidReceiveMemoryWarning(*this);
    // Works on a copy, which keeps the windows alive and the loop valid if a screen adds or
    // removes a window in response.
    auto windows = windows_;
    for (auto& w : windows)
        if (auto root = w->rootViewController()) root->receiveMemoryWarning();
}

void Application::terminate() {
    if (terminated_) return;
    // Marked first, so a terminate from inside the delegate's callback does not announce the end
    // twice.
    terminated_ = true;
    if (auto d = delegate()) d->applicationWillTerminate(*this);
    NotificationCenter::defaultCenter()->post(kWillTerminateNotification);
}

void Application::close() {
    // As in reset, the list and the key window are emptied first, so code run by a dying window
    // finds neither.
    auto windows = std::move(windows_);
    windows_.clear();
    keyWindow_.reset();
    windows.clear();
}

bool Application::openURLFromOutside(const std::string& url, const std::string& sourceApplication) {
    auto d = delegate();
    // False with no delegate; otherwise the delegate's own answer.
    return d && d->applicationOpenURL(*this, url, sourceApplication);
}

void Application::receiveRemoteNotification(const nlohmann::json& userInfo) {
    if (auto d = delegate()) d->applicationDidReceiveRemoteNotification(*this, userInfo);
}

void Application::receiveLocalNotification(const LocalNotification& notification) {
    if (auto d = delegate()) d->applicationDidReceiveLocalNotification(*this, notification);
}

void Application::receiveDeviceToken(const std::string& token) {
    if (auto d = delegate()) d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::failRemoteRegistration(const std::string& error) {
    // Like the other incoming events above, this is dropped and not queued when no delegate is
    // alive.
    if (auto d = delegate()) d->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

}  // namespace platform
