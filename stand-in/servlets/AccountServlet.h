#pragma once

#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace standin {

class AccountPost;

// The SMS and mail side of the user service: codes sent to a phone (they expire), activation mails,
// and the per-device single sign-on sessions. What the service "sends" lands in an outbox and a
// mailbox that only the stand-in shows, at kInbox:
//   m=sms [&mobile=]          the SMS messages sent (to that number), oldest first
//   m=mail [&to=]             the mails sent
//   m=openMail &token=        follows a mail's activation link
//   m=passTime &seconds=      moves the codes' clock on, so tests can let codes expire
//   m=offerSSO &userId= [&sessionKey=]  a session of another application (on that key's device)
//   m=withdrawSSO             ends the offer to every device
class AccountServlet {
public:
    static constexpr const char* kInbox = "/standin/accounts";
    static constexpr double kCodeLifetime = 600;  // seconds

    // Installs the user servlet's code, activation, identity and single-sign-on methods over accounts;
    // returns the outbox and the codes it waits for.
    static std::shared_ptr<AccountPost> install(Server& server, const std::shared_ptr<UserAccounts>& accounts);
};

// What the account methods sent and the codes they wait for. Thread-safe.
class AccountPost {
public:
    // A new 6-digit code for mobile and purpose ("activate", "reg", "fp"), with its SMS in the outbox.
    std::string sendCode(const std::string& mobile, const std::string& purpose);
    enum class Check { Good, Wrong, Expired };
    // A good code is used up.
    Check takeCode(const std::string& mobile, const std::string& code);
    // An activation mail for account id; returns the token of its link.
    std::string sendActivationMail(const std::string& to, long long id, const std::string& link);
    std::optional<long long> openMail(const std::string& token);
    // A password-reset mail for account id; its link's token starts with "r".
    std::string sendResetMail(const std::string& to, long long id, const std::string& link);
    void passTime(double seconds);
    nlohmann::json sms(const std::string& mobile) const;
    nlohmann::json mail(const std::string& to) const;

private:
    double now() const;
    struct Code {
        std::string code;
        std::string purpose;
        double sentAt = 0;
    };
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double offset_ = 0;
    unsigned long long counter_ = 0;
    std::map<std::string, Code> codes_;
    std::map<std::string, long long> tokens_;
    nlohmann::json outbox_ = nlohmann::json::array();
    nlohmann::json mailbox_ = nlohmann::json::array();
};

}  // namespace standin
