#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/Session.h"

namespace paperlark::testing {

// The session screen tests get unless they install their own: a device whose account nobody touches.
// The user record alone says who is logged in; there is no login key ("null"), no device registration,
// no log-out and none of the user's fields. The status is 1 and there is no type, name or single sign-on,
// unless it is made with the user centre's fields: then those come from the user centre's record, as in
// the application (the user centre's screens ask the session for them).
class DeviceSession : public Session {
public:
    enum class Fields { None, UserCentre };
    explicit DeviceSession(Fields fields = Fields::None) : userCentre_(fields == Fields::UserCentre) {}

    std::string getSessionKey() override { return "null"; }
    void setLogin() override {}
    void logout(std::function<void()> loggedOut = {}) override {
        if (loggedOut) loggedOut();
    }
    void renewDeviceKey() override {}
    void renewDeviceKeyInBackground() override {}
    void whenSessionKeyReady(const std::weak_ptr<const void>& owner, KeyReady ready) override {
        if (ready && !owner.expired()) ready(std::string("null"));
    }
    void whenSessionKeyStored(const std::weak_ptr<const void>& owner, KeyReady ready) override {
        if (ready && !owner.expired()) ready(std::string("null"));
    }
    void whenSessionKeyTried(const std::weak_ptr<const void>& owner, KeyReady ready) override {
        if (ready && !owner.expired()) ready(std::nullopt);
    }
    long long getUserStatus() override { return userCentre_ ? Session::getUserStatus() : 1; }
    long long getUserType() override { return userCentre_ ? Session::getUserType() : 0; }
    void whenUserStatusKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) override {
        if (userCentre_)
            Session::whenUserStatusKnown(owner, std::move(ready));
        else if (ready && !owner.expired())
            ready(1);
    }
    void whenUserTypeKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) override {
        if (userCentre_)
            Session::whenUserTypeKnown(owner, std::move(ready));
        else if (ready && !owner.expired())
            ready(0);
    }
    bool isCanSSO() override { return userCentre_ && Session::isCanSSO(); }
    std::optional<std::string> getUserName() override { return userCentre_ ? Session::getUserName() : std::nullopt; }
    std::optional<std::string> getUserID() override { return std::nullopt; }
    std::optional<std::string> getUserEmail() override { return std::nullopt; }
    std::optional<std::string> getUserMobile() override { return std::nullopt; }
    std::optional<std::string> getUserTrueName() override { return std::nullopt; }
    std::optional<std::string> getUserHospitalOrUniversity() override { return std::nullopt; }

private:
    bool userCentre_;
};

}  // namespace paperlark::testing
