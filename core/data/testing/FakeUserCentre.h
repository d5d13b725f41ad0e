#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/Session.h"

namespace paperlark::testing {

// A session whose user centre tests set up by hand (Session::install).
class FakeUserCentre : public Session {
public:
    bool loggedIn = false;
    std::optional<std::string> storedKey;
    std::optional<std::string> userID;
    // The account status; the user centre's answer when unset.
    std::optional<long long> status;
    int logouts = 0;

    // The launch's renewal is the user centre's log-out step here too.
    void renewDeviceKeyInBackground() override { userCentreLogout(); }
    // The status set here at once; else the user centre's.
    void whenUserStatusKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) override {
        if (!status) return Session::whenUserStatusKnown(owner, std::move(ready));
        if (ready && !owner.expired()) ready(*status);
    }

protected:
    bool userCentreLoggedIn() override { return loggedIn; }
    std::optional<std::string> userCentreKey() override { return storedKey; }
    // The stored key is all there is: nothing waits for a registration.
    bool userCentreNeedsRegistration() override { return false; }
    void userCentreAdoptKey(const std::string& key) override {
        if (!storedKey) storedKey = key;
    }
    void userCentreLogout() override {
        ++logouts;
        loggedIn = false;
        userID.reset();
    }
    void userCentreLogoutInBackground(std::function<void()> loggedOut) override {
        userCentreLogout();
        if (loggedOut) loggedOut();
    }
    long long userCentreStatus() override { return status ? *status : Session::userCentreStatus(); }
    std::optional<std::string> userCentreUserID() override { return userID; }
};

}  // namespace paperlark::testing
