#pragma once

#include <memory>
#include <optional>
#include <string>

namespace paperlark {

// The application delegate's one way into the user centre's user record and login key (NewShare).
// Every call passes straight through; tests install a replacement with setShared().
class UserCentreBridge {
public:
    virtual ~UserCentreBridge() = default;

    static std::shared_ptr<UserCentreBridge> shared();
    // null restores the user centre itself.
    static void setShared(std::shared_ptr<UserCentreBridge> bridge);

    virtual bool isLogin();
    // The usable key; registers the device first (blocking) when online with none stored.
    virtual std::optional<std::string> getSessionKey();
    // The usable key stored now; never touches the network.
    virtual std::optional<std::string> storedSessionKey();
    // Stores key only when no usable key is stored.
    virtual void setSessionKey(const std::string& key);
    // Drops the user fields when logged in; online, registers the device for a fresh key.
    virtual void getLogoutSessionKey();

    virtual long long getUserStatus();
    virtual long long getUserType();
    virtual bool isCanSSO();
    virtual std::optional<std::string> getUserID();
    virtual std::optional<std::string> getUserName();
    virtual std::optional<std::string> getUserEmail();
    virtual std::optional<std::string> getUserMobile();
    virtual std::optional<std::string> getUserTrueName();
    virtual std::optional<std::string> getUserHospitalOrUniversity();
};

}  // namespace paperlark
