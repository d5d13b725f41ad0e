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

protected:
    bool userCentreLoggedIn() override { return loggedIn; }
    std::optional<std::string> userCentreKey() override { return storedKey; }
    std::optional<std::string> userCentreEnsureKey() override { return storedKey; }
    void userCentreAdoptKey(const std::string& key) override {
        if (!storedKey) storedKey = key;
    }
    void userCentreLogout() override {
        ++logouts;
        loggedIn = false;
        userID.reset();
    }
    long long userCentreStatus() override { return status ? *status : Session::userCentreStatus(); }
    std::optional<std::string> userCentreUserID() override { return userID; }
};

}  // namespace paperlark::testing

namespace paperlark::testing {

// The session of a bare screen whose login state and account status a test decides; otherwise it
// answers as a device with no application.
class TestSession : public Session {
public:
    std::function<bool()> loggedIn = [] { return false; };
    std::function<long long()> status = [] { return 1LL; };

    bool isLoggedIn() override { return loggedIn(); }
    long long getUserStatus() override { return status(); }
    std::string getSessionKey() override { return "null"; }
    std::optional<std::string> storedSessionKey() override { return std::nullopt; }
    std::string ensureSessionKey() override { return "null"; }
    void setLogin() override {}
    void logout() override {}
    void renewDeviceKey() override {}
    long long getUserType() override { return 0; }
    bool isCanSSO() override { return false; }
    std::optional<std::string> getUserID() override { return std::nullopt; }
    std::optional<std::string> getUserName() override { return std::nullopt; }
    std::optional<std::string> getUserEmail() override { return std::nullopt; }
    std::optional<std::string> getUserMobile() override { return std::nullopt; }
    std::optional<std::string> getUserTrueName() override { return std::nullopt; }
    std::optional<std::string> getUserHospitalOrUniversity() override { return std::nullopt; }
};

// The installed test session, installed first when another session is in place.
inline TestSession& testSession() {
    static std::weak_ptr<TestSession> current;
    auto installed = current.lock();
    if (!installed || &session() != installed.get()) {
        installed = std::make_shared<TestSession>();
        Session::install(installed);
        current = installed;
    }
    return *installed;
}

}  // namespace paperlark::testing
