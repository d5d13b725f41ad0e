#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/LocalNotification.h"

namespace platform {

class Application;

// What the application tells its delegate about its life. All optional.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // options: why the application was started (a URL, a notification...); empty on a plain start.
    virtual bool applicationDidFinishLaunchingWithOptions(Application& app, const nlohmann::json& options) {
        return true;
    }
    virtual void applicationWillResignActive(Application& app) {}
    virtual void applicationDidBecomeActive(Application& app) {}
    virtual void applicationDidEnterBackground(Application& app) {}
    virtual void applicationWillEnterForeground(Application& app) {}
    virtual void applicationDidReceiveMemoryWarning(Application& app) {}
    virtual void applicationWillTerminate(Application& app) {}
    // Another application asks this one to open url. Returns whether it was handled.
    virtual bool applicationOpenURL(Application& app, const std::string& url, const std::string& sourceApplication) {
        return false;
    }
    virtual void applicationDidReceiveLocalNotification(Application& app, const LocalNotification& notification) {}
    virtual void applicationDidReceiveRemoteNotification(Application& app, const nlohmann::json& userInfo) {}
    // token: the raw bytes the push service gave.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& app,
                                                                             const std::string& token) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& app,
                                                                             const std::string& error) {}
};

}  // namespace platform
