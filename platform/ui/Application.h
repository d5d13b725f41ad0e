#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/Responder.h"
#include "platform/ui/StatusBar.h"

namespace platform {

class ViewController;
class Window;

enum class ApplicationState { Active, Inactive, Background };
// Kinds of remote notification, combinable.
enum RemoteNotificationType : int {
    RemoteNotificationNone = 0,
    RemoteNotificationBadge = 1 << 0,
    RemoteNotificationSound = 1 << 1,
    RemoteNotificationAlert = 1 << 2,
};

// The running application: its windows, its delegate, its life cycle and what it asked of the system
// (URLs opened outside, notifications, the status bar). The host or a test drives the life cycle.
// The last responder of every chain.
class Application : public Responder {
public:
    using UncaughtExceptionHandler =
        std::function<void(const std::string& name, const std::string& reason, const std::vector<std::string>& stack)>;

    static Application& shared();
    // Posted to the default notification centre after the delegate heard of the step.
    static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActiveNotification";
    static constexpr const char* kWillTerminateNotification = "ApplicationWillTerminateNotification";
    // Back to a fresh, not yet launched application (tests).
    void reset();

    // Held weakly: the host keeps the delegate alive.
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
    ApplicationState applicationState() const { return state_; }
    bool isLaunched() const { return launched_; }

    // Windows in the order they were first shown: windows()[0] is the first one.
    std::vector<std::shared_ptr<Window>> windows() const { return windows_; }
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // Used by Window.
    void addWindow(const std::shared_ptr<Window>& window);
    void removeWindow(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window);

    // Never below 0.
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long number);

    // Opening URLs in other applications: recorded (what tests read); with the desktop opener on,
    // a web or mail address also opens in the desktop's browser or mail program, and an address no
    // program here takes (an app store's, a phone number, or any while the desktop has no opener)
    // is answered with kCannotOpenText for a few seconds and false.
    static constexpr const char* kCannotOpenText = "本机没有能打开此地址的程序";
    // Long enough to read its thirteen characters (ShortMessageSlot::readingSeconds).
    static constexpr double kCannotOpenSeconds = 3;
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    // Shows a folder of the application's in the desktop's file manager (recorded in openedURLs() as a
    // file: address); false, with the notice that nothing here opens it, when the desktop cannot.
    bool openFolder(const std::string& path);
    // The notice of an address nothing here opens (kCannotOpenText for kCannotOpenSeconds), for a
    // screen that refuses an address itself before handing it over.
    void tellCannotOpen();
    // Off at first and after reset: only a program on a desktop turns it on, never a test run.
    void setUsesDesktopOpener(bool on) { desktopOpener_ = on; }
    bool usesDesktopOpener() const { return desktopOpener_; }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // URL schemes some application here can open (http, https, mailto, tel, sms, itms-apps by default).
    void setOpenableSchemes(std::set<std::string> schemes) { openableSchemes_ = std::move(schemes); }

    // The status bar follows the screen on top: its preferences (ViewController) are read again
    // whenever a screen appears or goes. A style set here holds while the top screen names none.
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    // Holds until the next screen appears or goes.
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    // Reads the top screen's preferences now.
    void updateStatusBarAppearance();
    // The screen whose status-bar preferences count: the key window's root, through what it presents
    // and through each container's child on show.
    std::shared_ptr<ViewController> statusBarScreen() const;
    // Posted when the status bar is shown or hidden (bars that lie under it change height).
    static constexpr const char* kStatusBarDidChangeNotification = "ApplicationStatusBarDidChangeNotification";
    // Height 20 across the screen; empty while hidden.
    float statusBarHeight() const { return statusBarHidden_ ? 0 : 20; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // Local notifications: scheduled ones wait in a list; presented ones are recorded and, while the
    // application is active, handed to the delegate as the system does.
    void scheduleLocalNotification(const LocalNotification& notification);
    void presentLocalNotificationNow(const LocalNotification& notification);
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
    const std::vector<LocalNotification>& presentedLocalNotifications() const { return presented_; }
    void cancelAllLocalNotifications() { scheduled_.clear(); }

    // Remote notifications: registering sets the flag and the types; the push service answers
    // later through receiveDeviceToken or failRemoteRegistration.
    void registerForRemoteNotificationTypes(int types);
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    int enabledRemoteNotificationTypes() const { return remoteTypes_; }

    // Uncaught exceptions: the handler gets name, reason and the call stack. Returns the previous one.
    UncaughtExceptionHandler setUncaughtExceptionHandler(UncaughtExceptionHandler handler);
    // Reports an uncaught exception to the handler (tests, and the host's last-chance catch).
    void raiseUncaught(const std::string& name, const std::string& reason);

    // Life cycle, driven by the host or a test. Each step calls the delegate as the system would;
    // steps that do not apply in the current state do nothing.
    // launch: didFinishLaunchingWithOptions, then becomeActive.
    void launch(const nlohmann::json& options = nlohmann::json::object());
    void resignActive();
    void becomeActive();
    // Resigns active first if needed.
    void enterBackground();
    // willEnterForeground, then becomeActive.
    void enterForeground();
    // The delegate, then every screen in every window.
    void memoryWarning();
    void terminate();
    // The process ends: the windows go now, and with them the screens and views they hold, while the
    // process-wide objects their ends use are still there (never later, from the exit handlers).
    void close();
    bool openURLFromOutside(const std::string& url, const std::string& sourceApplication = {});
    void receiveRemoteNotification(const nlohmann::json& userInfo);
    void receiveLocalNotification(const LocalNotification& notification);
    void receiveDeviceToken(const std::string& token);
    void failRemoteRegistration(const std::string& error);

private:
    Application();
    void installPresentationHost();

    std::weak_ptr<ApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::string> openedURLs_;
    std::set<std::string> openableSchemes_;
    std::vector<LocalNotification> scheduled_, presented_;
    UncaughtExceptionHandler uncaughtHandler_;
    ApplicationState state_ = ApplicationState::Inactive;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    StatusBarStyle requestedStyle_ = StatusBarStyle::Default;
    long badge_ = 0;
    int remoteTypes_ = RemoteNotificationNone;
    bool launched_ = false;
    bool terminated_ = false;
    bool registeredForRemote_ = false;
    bool statusBarHidden_ = false;
    bool networkActivity_ = false;
    bool idleTimerDisabled_ = false;
    bool desktopOpener_ = false;
};

}  // namespace platform
