#pragma once

#include <optional>
#include <string>

#include "core/data/UserCentreBridge.h"

namespace paperlark::testing {

// A user centre that tests set up by hand.
class FakeUserCentre : public UserCentreBridge {
public:
    bool isLogin() override { return loggedIn; }
    std::optional<std::string> getSessionKey() override { return storedKey; }
    std::optional<std::string> storedSessionKey() override { return storedKey; }
    void setSessionKey(const std::string& key) override {
        if (!storedKey) storedKey = key;
    }
    void getLogoutSessionKey() override {
        ++logouts;
        loggedIn = false;
        userID.reset();
    }
    std::optional<std::string> getUserID() override { return userID; }

    bool loggedIn = false;
    std::optional<std::string> storedKey;
    std::optional<std::string> userID;
    int logouts = 0;
};

}  // namespace paperlark::testing
