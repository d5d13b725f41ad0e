#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// A notification the application schedules for the system to show later (or at once).
struct LocalNotification {
    double fireDate = 0;  // seconds since 1970
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    long applicationIconBadgeNumber = 0;
    nlohmann::json userInfo = nlohmann::json::object();
};

}  // namespace platform
