#pragma once

// The reader of the me pages' tests: the session's login state, the user's fields and the log-outs are
// plain fields. The stores are the application's own (AppServices over the test's sandbox).

#include <functional>
#include <optional>
#include <string>

#include "core/data/Session.h"

namespace paperlark::testing {

class MeReader : public Session {
public:
    bool loggedIn = false;
    long long status = 1;
    long long userType = 0;
    std::optional<std::string> trueName, where, userID;
    int setLoginCalls = 0;
    int logoutCalls = 0;
    std::function<void()> onLogout;
    std::string key = "device-key";

    // As the session does, an empty key reads "null".
    std::string getSessionKey() override { return key.empty() ? "null" : key; }
    std::optional<std::string> storedSessionKey() override { return key; }
    std::string ensureSessionKey() override { return getSessionKey(); }
    void setLogin() override { ++setLoginCalls; }
    bool isLoggedIn() override { return loggedIn; }
    void logout() override {
        ++logoutCalls;
        loggedIn = false;
        if (onLogout) onLogout();
    }
    long long getUserStatus() override { return status; }
    bool isCanSSO() override { return false; }
    long long getUserType() override { return userType; }
    std::optional<std::string> getUserID() override { return userID; }
    std::optional<std::string> getUserEmail() override { return std::nullopt; }
    std::optional<std::string> getUserName() override { return std::nullopt; }
    std::optional<std::string> getUserMobile() override { return std::nullopt; }
    std::optional<std::string> getUserTrueName() override { return trueName; }
    std::optional<std::string> getUserHospitalOrUniversity() override { return where; }
};

}  // namespace paperlark::testing
