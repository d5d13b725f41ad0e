#pragma once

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
    // No value removes the item.
    static void set(const std::string& account, const std::optional<std::string>& value);
};

}  // namespace paperlark
