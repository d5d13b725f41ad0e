/*
 * Turns the user service's shared checks into replies. A refused… function gives either a finished
 * failure reply or nullopt, so a caller returns what it gets and otherwise carries on. The code
 * check has a side effect through AccountPost, while the key checks only read the accounts.
 */
#include "stand-in/servlets/AccountRules.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/Paths.h"

#include <algorithm>
#include <cctype>

namespace standin::accountrules {

bool isMobile(const std::string& text) {
    // The size counts bytes, and the unsigned char parameter matters because std::isdigit is
    // undefined for negative values, which bytes of non-ASCII text can be.
    return text.size() == 11 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isPassword(const std::string& text) {
    return text.size() >= 6 && text.size() <= 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

nlohmann::json userWithKey(const UserAccounts& accounts, long long id, const std::string& key) {
    nlohmann::json user = accounts.account(id);
    user["sessionKey"] = SharedCipher::encrypt(key);
    return user;
}

nlohmann::json newMobileAccount(const std::string& mobile, bool verified) {
    return {{"username", "m" + mobile},
            {"mobile", mobile},
            {"email", ""},
            {"truename", ""},
            {"status", -1},
            {"usertype", 0},
            {"hospital", nullptr},
            {"university", nullptr},
            {"mediacalspeciality", nullptr},
            {"authenticatemobile", verified ? 1 : 0},
            {"authenticateemail", 0}};
}

std::optional<Reply> refusedUnknownKey(const UserAccounts& accounts, const std::string& key) {
    if (key.empty() || key == "null" || accounts.knows(key)) return std::nullopt;
    return Reply::failure(kUnknownKey);
}

std::optional<Reply> refusedKeyOf(const UserAccounts& accounts, const Request& request) {
    const std::string m = request.param("m");
    // A key that is present but empty gets past this line; refusedUnknownKey then lets it through.
    if (m.empty() || m == "DeviceRegister" || !request.params.count("sessionKey")) return std::nullopt;
    if (request.path == paths::kControl || request.path == AccountServlet::kInbox) return std::nullopt;
    return refusedUnknownKey(accounts, request.param("sessionKey"));
}

std::optional<Reply> refusedCode(AccountPost& post, const std::string& mobile, const Request& request) {
    // Call this after the request's other checks: a matching code is spent here even when it has
    // expired, so sending an expired code again is answered as wrong.
    switch (post.takeCode(mobile, request.param("verification"))) {
        case AccountPost::Check::Wrong:
            return Reply::failure("验证码错误");
        case AccountPost::Check::Expired:
            return Reply::failure("验证码已过期，请重新获取");
        case AccountPost::Check::Good:
            break;
    }
    return std::nullopt;
}

}  // namespace standin::accountrules
