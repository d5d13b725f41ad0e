#pragma once

#include <functional>
#include <optional>
#include <string>

namespace paperlark {

// The user centre's items in the protected credential store: the login key and the single-sign-on
// account's key. Values are never logged.
class ProtectedKeys {
public:
    static constexpr const char* kService = "usercenter";
    static constexpr const char* kSessionKey = "sessionKey";
    static constexpr const char* kSSOSessionKey = "SSO.sessionKey";

    static std::optional<std::string> get(const std::string& account);
    // No value removes the item. False when the store's file could not be written (the value is then
    // kept in memory until a later write takes it along, and the file keeps no former value; tellLoss
    // has the reader told, for a write whose loss they must know of; lost hears the errno once the file is
    // gone, on the thread that saw the failure, which may be the disk writer's).
    static bool set(const std::string& account, const std::optional<std::string>& value, bool tellLoss = false,
                    const std::function<void(int error)>& lost = {});
};

}  // namespace paperlark
