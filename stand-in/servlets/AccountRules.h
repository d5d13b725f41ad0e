#pragma once

#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace standin::accountrules {

// The checks and wrappers the user service's methods share.

// Eleven digits.
bool isMobile(const std::string& text);
// 6 to 32 letters and digits.
bool isPassword(const std::string& text);
// Account id's record with the login key enciphered as the application reads it.
nlohmann::json userWithKey(const UserAccounts& accounts, long long id, const std::string& key);
// The record of a new account registered by mobile number: not activated yet (status -1), identity not
// chosen; verified tells whether the number was confirmed by a code.
nlohmann::json newMobileAccount(const std::string& mobile, bool verified);
// The refusal of the request's code ("verification") for mobile; none when it is good (and so used up).
std::optional<Reply> refusedCode(AccountPost& post, const std::string& mobile, const Request& request);

// The service's words for a key it never issued or has retired: every user write and every method
// that needs a known key answers an unknown key with them.
inline constexpr const char* kUnknownKey = "登录已失效，请重新登录";
// The refusal of a key given (not empty, not "null": a device that never registered) that the
// accounts do not know; none for any other key.
std::optional<Reply> refusedUnknownKey(const UserAccounts& accounts, const std::string& key);

// The refusal of any service method's request whose key ("sessionKey") the accounts do not hold, reads
// included; none for a request without a key, a page, the stand-in's own addresses and the device's
// registration, which renews whatever key it is given.
std::optional<Reply> refusedKeyOf(const UserAccounts& accounts, const Request& request);

// Runs handler(request, key) for any known key; refuses unknown keys.
template <typename Handler>
Server::Handler forKey(const std::shared_ptr<UserAccounts>& accounts, Handler handler) {
    return [accounts, handler](const Request& request) {
        const std::string key = request.param("sessionKey");
        if (!accounts->knows(key)) return Reply::failure(kUnknownKey);
        return handler(request, key);
    };
}

// Runs handler(request, user, key) with the logged-in user of the request's key; refuses unknown keys
// and device keys.
template <typename Handler>
Server::Handler forUser(const std::shared_ptr<UserAccounts>& accounts, Handler handler) {
    return [accounts, handler](const Request& request) {
        const std::string key = request.param("sessionKey");
        const auto user = accounts->userOf(key);
        if (!user) return Reply::failure(kUnknownKey);
        if (*user == 0) return Reply::failure("请先登录");
        return handler(request, *user, key);
    };
}

}  // namespace standin::accountrules
