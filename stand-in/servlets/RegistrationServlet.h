#pragma once

#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace standin {

class AccountPost;

// Registration by phone and code, registration by a receipt code the user sends by SMS, changing and
// resetting passwords. The terms and contact pages the screens open are UserCentrePages' and
// WebPagesServlet's.
//
// The carrier hands SMS that phones send to the service's number to kInboundSms (POST from=, to=,
// text=; what the platform's SMS composer calls). The stand-in shows them at
// AccountServlet::kInbox?m=receivedSms [&from=]. A reset mail's link is followed with
// kInbox?m=resetPassword&token=&password=; kInbox?m=addInactive&mobile= adds a phone account that is
// registered but not activated (password UserAccounts::kPassword), for tours that need a fresh one.
class RegistrationServlet {
public:
    static constexpr const char* kInboundSms = "/sms/inbound";
    static constexpr const char* kServiceNumber = "106900000888";  // where receipt codes are sent
    static constexpr const char* kInvitationCode = "MVL2026";      // the one invitation code on offer
    static constexpr const char* kPrivacyPage = "/static/public/privacy.html";
    static constexpr const char* kContactPage = "/static/public/contact.html";

    static void install(Server& server, const std::shared_ptr<UserAccounts>& accounts,
                        const std::shared_ptr<AccountPost>& post);

    // The receipt code of a number: the same every time it is asked for.
    static std::string receiptCode(const std::string& mobile);
};

// SMS that reached the service's number, and the numbers whose receipt code arrived. Thread-safe.
class ReceiptBook {
public:
    // Records the message; true when it is the receipt code of the sender's number sent to the service.
    bool receive(const std::string& from, const std::string& to, const std::string& text);
    bool confirmed(const std::string& mobile) const;
    // Forgets a confirmation once its account is made.
    void consume(const std::string& mobile);
    nlohmann::json received(const std::string& from) const;

private:
    mutable std::mutex mutex_;
    std::set<std::string> confirmed_;
    nlohmann::json received_ = nlohmann::json::array();
};

}  // namespace standin
