#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/data/Session.h"

namespace paperlark::testing {

// A session whose answers a test sets in plain fields, installed whole in place of the user centre's
// (Session::install, or testSession()): the login state, the account status and type, the user's fields
// and the login key. It counts the log-ins recorded and the log-outs, and records nothing of its own.
// The user centre still answers whenUserTypeQueried (the stand-in's answer where the device holds no final type)
// and the steps that go to it whichever session is installed (recordLogIn, the launch's steps).
class TestSession : public Session {
public:
    bool loggedIn = false;
    long long status = 1;
    long long userType = 0;
    std::optional<std::string> userID;
    std::optional<std::string> trueName;
    std::optional<std::string> where;  // the hospital or the university
    // The login key: userKey while logged in when one is set, else deviceKey; an empty key is none ("null").
    std::string deviceKey;
    std::string userKey;
    int setLoginCalls = 0;
    int logoutCalls = 0;
    // Runs on each log-out, once the session says logged out.
    std::function<void()> onLogout;

    bool isLoggedIn() override;
    std::string getSessionKey() override;
    std::optional<std::string> storedSessionKey() override;
    void setLogin() override;
    void logout(std::function<void()> loggedOut = {}) override;
    void renewDeviceKey() override;
    void renewDeviceKeyInBackground() override;
    // The key at once: nothing here registers.
    void whenSessionKeyReady(const std::weak_ptr<const void>& owner, KeyReady ready) override;
    void whenSessionKeyStored(const std::weak_ptr<const void>& owner, KeyReady ready) override;
    void whenSessionKeyTried(const std::weak_ptr<const void>& owner, KeyReady ready) override;
    long long getUserStatus() override;
    // The status and the type (what is drawn) set here, at once.
    void whenUserStatusKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) override;
    void whenUserTypeKnown(const std::weak_ptr<const void>& owner, std::function<void(long long)> ready) override;
    long long getUserType() override;
    bool isCanSSO() override;
    std::optional<std::string> getUserID() override;
    std::optional<std::string> getUserName() override;
    std::optional<std::string> getUserEmail() override;
    std::optional<std::string> getUserMobile() override;
    std::optional<std::string> getUserTrueName() override;
    std::optional<std::string> getUserHospitalOrUniversity() override;

private:
    const std::string& key() const;
};

// The installed test session, installed first (logged out, no key) when another session is in place.
TestSession& testSession();

}  // namespace paperlark::testing
