#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/Session.h"

namespace paperlark::testing {

// The session screen tests get unless they install their own: a device whose account nobody touches.
// The user record alone says who is logged in; there is no login key ("null"), no device registration,
// no log-out, status 1, no type and none of the user's fields.
class DeviceSession : public Session {
public:
    std::string getSessionKey() override { return "null"; }
    std::string ensureSessionKey() override { return "null"; }
    void setLogin() override {}
    void logout() override {}
    void renewDeviceKey() override {}
    void renewDeviceKeyInBackground() override {}
    void whenSessionKeyReady(const std::weak_ptr<const void>& owner,
                             std::function<void(const std::string&)> ready) override {
        if (ready && !owner.expired()) ready("null");
    }
    long long getUserStatus() override { return 1; }
    long long getUserType() override { return 0; }
    bool isCanSSO() override { return false; }
    std::optional<std::string> getUserID() override { return std::nullopt; }
    std::optional<std::string> getUserName() override { return std::nullopt; }
    std::optional<std::string> getUserEmail() override { return std::nullopt; }
    std::optional<std::string> getUserMobile() override { return std::nullopt; }
    std::optional<std::string> getUserTrueName() override { return std::nullopt; }
    std::optional<std::string> getUserHospitalOrUniversity() override { return std::nullopt; }
};

}  // namespace paperlark::testing
