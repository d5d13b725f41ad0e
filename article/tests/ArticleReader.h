#pragma once

// The reader of the article page's tests: the session's login state, account status and id are plain
// fields. The stores are the application's own (AppServices over the test's sandbox).

#include <optional>
#include <string>

#include "core/data/Session.h"

namespace paperlark::testing {

class ArticleReader : public Session {
public:
    bool loggedIn = false;
    long long status = 1;
    std::optional<std::string> userID;
    int setLoginCalls = 0;

    std::string getSessionKey() override { return loggedIn ? "user-key" : "device-key"; }
    std::optional<std::string> storedSessionKey() override { return getSessionKey(); }
    std::string ensureSessionKey() override { return getSessionKey(); }
    void setLogin() override { ++setLoginCalls; }
    bool isLoggedIn() override { return loggedIn; }
    void logout() override {}
    long long getUserStatus() override { return status; }
    bool isCanSSO() override { return false; }
    long long getUserType() override { return 0; }
    std::optional<std::string> getUserID() override { return userID; }
    std::optional<std::string> getUserEmail() override { return std::nullopt; }
    std::optional<std::string> getUserName() override { return std::nullopt; }
    std::optional<std::string> getUserMobile() override { return std::nullopt; }
    std::optional<std::string> getUserTrueName() override { return std::nullopt; }
    std::optional<std::string> getUserHospitalOrUniversity() override { return std::nullopt; }
};

}  // namespace paperlark::testing
