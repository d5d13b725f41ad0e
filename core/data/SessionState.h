#pragma once

#include <optional>
#include <string>

namespace paperlark {

// Login state and the user's fields. Nothing is kept here: the user centre's record (through
// UserCentreBridge) and the settings file's older login flag are read on every call, so any thread may
// ask (the crash handler asks for the key from the thread that failed).
class SessionState {
public:
    // The login key (a device key when nobody is logged in); "null" when none is stored.
    std::string getSessionKey() const;
    // Records the login in the settings file (the older flag, cleared by the next isLogin).
    void setLogin() const;
    // Logged in by the user record, or by the older flag (whose key then moves to the protected store).
    bool isLogin() const;
    // Drops the login keys of the settings file and the user record's fields (a fresh device key online).
    void logout() const;

    long long getUserStatus() const;
    long long getUserType() const;
    bool isCanSSO() const;
    std::optional<std::string> getUserID() const;
    std::optional<std::string> getUserName() const;
    std::optional<std::string> getUserEmail() const;
    std::optional<std::string> getUserMobile() const;
    std::optional<std::string> getUserTrueName() const;
    std::optional<std::string> getUserHospitalOrUniversity() const;
};

}  // namespace paperlark
