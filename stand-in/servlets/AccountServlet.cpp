/*
 * Adds the user service's methods for phone codes, activation, identity and single sign-on to a
 * server, together with the inbox where tests read what was sent. The handlers share one
 * AccountPost and the accounts through shared pointers; the service methods pass a key check
 * first, and the inbox methods do not. A phone code goes from sendCode to the outbox and comes
 * back through confirmCode, while a mail's token goes from the mailbox to openMail; both ways end
 * in activate. AccountPost guards its codes, tokens, clock offset and lists with one mutex.
 */
#include "stand-in/servlets/AccountServlet.h"

#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/Paths.h"

#include <algorithm>
#include <cctype>

namespace standin {

using nlohmann::json;

namespace {

using namespace accountrules;

using Accounts = std::shared_ptr<UserAccounts>;
using Post = std::shared_ptr<AccountPost>;

// An account that is activated leaves status 0: without an identity it waits at -1.
void activate(UserAccounts& accounts, long long id, const char* verifiedField) {
    const json account = accounts.account(id);
    json fields = {{verifiedField, 1}};
    // A status other than 0 stays as it is: an account from newMobileAccount already has -1 and
    // keeps it until updateIdentity writes 1. An account at 0 with usertype 200 goes straight to
    // 1.
    if (account["status"] == 0) fields["status"] = account["usertype"] == 0 ? -1 : 1;
    accounts.update(id, fields);
}

Reply registeredRefusal(const UserAccounts& accounts, long long id, const std::string& reason) {
    const json user = accounts.account(id);
    // Carries the account's verification flags and addresses along with the reason, which a plain
    // Reply::failure would not.
    return Reply::json(Reply::envelope(false, reason,
                                       {{"respon", "DL"},
                                        {"authenticatemobile", user["authenticatemobile"]},
                                        {"mobile", user["mobile"]},
                                        {"authenticateemail", user["authenticateemail"]},
                                        {"email", user["email"]}}));
}

Reply codeSent() {
    return Reply::success({{"reason", "验证码已发送"}});
}

// Activation and binding: any well-formed number whose phone is not verified yet.
Reply sendActivationCode(UserAccounts& accounts, AccountPost& post, const Request& request) {
    const std::string mobile = request.param("Mobile");
    if (!isMobile(mobile)) return Reply::failure("请输入正确的手机号");
    // A number without an account also gets a code here; confirmCode is where a number that still
    // has no account is refused.
    if (auto id = accounts.find(mobile); id && accounts.account(*id)["authenticatemobile"] == 1)
        return registeredRefusal(accounts, *id, "该手机号已激活");
    post.sendCode(mobile, "activate");
    return codeSent();
}

// Registration ("reg": the number must be new) and forgotten password ("fp": it must be known).
Reply sendRegistrationCode(UserAccounts& accounts, AccountPost& post, const Request& request) {
    const std::string mobile = request.param("Mobile");
    if (!isMobile(mobile)) return Reply::failure("请输入正确的手机号");
    const auto id = accounts.find(mobile);
    // Only "fp" takes this branch. Any other newType, a missing one included, is handled as a
    // registration below.
    if (request.param("newType") == "fp") {
        if (!id) return Reply::failure("该手机号未注册");
        post.sendCode(mobile, "fp");
        return codeSent();
    }
    // Three outcomes for a registration: an account with an unverified number is told to activate,
    // a verified one is refused as registered, and neither is sent a code; only an unknown number
    // gets one.
    if (id && accounts.account(*id)["authenticatemobile"] != 1)
        return Reply::json(Reply::envelope(false, "该手机号已注册，请激活",
                                           {{"respon", "SJJH"}, {"authenticatemobile", 0}, {"mobile", mobile}}));
    if (id) return registeredRefusal(accounts, *id, "该手机号已注册");
    post.sendCode(mobile, "reg");
    return codeSent();
}

Reply confirmCode(UserAccounts& accounts, AccountPost& post, const Request& request) {
    const std::string mobile = request.param("Mobile");
    const auto id = accounts.find(mobile);
    if (!isMobile(mobile) || !id) return Reply::failure("该手机号未注册");
    const std::string password = request.param("UserPassword");
    // Testing for the field's presence tells a missing password, which leaves the current one in
    // place, from an empty one, which fails the length rule.
    if (request.params.count("UserPassword") && !isPassword(password))
        return Reply::failure("密码应为6-32位的字母或数字");
    // Comes after the other checks because it uses up the code: a badly formed password can be
    // corrected and sent again with the same code.
    if (auto refusal = refusedCode(post, mobile, request)) return *refusal;
    if (!password.empty()) accounts.setPassword(*id, password);
    activate(accounts, *id, "authenticatemobile");
    // The key is issued and the record read after activate, so the reply shows the new status and
    // flag.
    const std::string key = accounts.issueKey(*id, request.param("sessionKey"));
    return Reply::success(userWithKey(accounts, *id, key));
}

Reply sendActivationMail(UserAccounts& accounts, AccountPost& post, const Server& server, const Request& request) {
    const std::string email = request.param("Email");
    // Elsewhere find is given mobile numbers, so the '@' test keeps a phone number from being
    // accepted as a mail address.
    const auto id = email.find('@') == std::string::npos ? std::nullopt : accounts.find(email);
    if (!id) return Reply::failure("该邮箱未注册");
    if (accounts.account(*id)["authenticateemail"] == 1) return Reply::failure("该邮箱已激活，请直接登录");
    // The link has to end in "token=" because AccountPost appends the new token to it.
    post.sendActivationMail(email, *id, server.baseUrl() + AccountServlet::kInbox + "?m=openMail&token=");
    return Reply::success({{"reason", "激活邮件已发送，请登录邮箱激活"}});
}

// The identity forms: a doctor (200) with hospital, specialty and title, or a student (100) with
// school, subject and degree. Completes the account.
Reply updateIdentity(UserAccounts& accounts, const Request& request, long long id, const std::string& key) {
    const long long type = request.intParam("UserType", 0);
    if (type != 100 && type != 200) return Reply::failure("请选择身份");
    const std::string name = request.param("TrueName");
    if (name.empty()) return Reply::failure("请输入姓名");
    // The fields are collected first and written by one update after the last check, so a refused
    // form leaves the account unchanged.
    json fields = {{"truename", name}, {"usertype", type}, {"status", 1}};
    if (type == 200) {
        const std::string hospital = request.param("Hospital");
        if (hospital.empty()) return Reply::failure("请输入所在医院");
        fields["hospital"] = hospital;
        fields["mediacalspeciality"] = request.param("MediacalSpeciality");
        fields["position"] = request.param("Position");
    } else {
        const std::string school = request.param("University");
        if (school.empty()) return Reply::failure("请输入就读医学院");
        fields["university"] = school;
        fields["degree"] = request.param("Degree");
        fields["universityspeciality"] = request.param("UniversitySpeciality");
    }
    accounts.update(id, fields);
    return Reply::success(userWithKey(accounts, id, key));
}

Reply inbox(UserAccounts& accounts, AccountPost& post, const Request& request) {
    // One function serves all the inbox methods, so it chooses by m again; a name added to the
    // list in install also needs a branch here, or it ends at the final failure.
    const std::string m = request.param("m");
    if (m == "sms") return Reply::success(post.sms(request.param("mobile")));
    if (m == "mail") return Reply::success(post.mail(request.param("to")));
    if (m == "openMail") {
        // Opening a mail removes its token, so following the same link a second time is answered
        // as no longer valid.
        const auto id = post.openMail(request.param("token"));
        if (!id) return Reply::failure("链接已失效");
        activate(accounts, *id, "authenticateemail");
        return Reply::success({{"reason", "邮箱已激活"}});
    }
    if (m == "passTime") {
        // A missing, zero or negative number of seconds still succeeds but moves nothing, since
        // AccountPost::passTime ignores it.
        post.passTime(static_cast<double>(request.intParam("seconds", 0)));
        return Reply::success(nullptr);
    }
    if (m == "offerSSO") {
        const long long id = request.intParam("userId", 0);
        if (accounts.account(id).is_null()) return Reply::failure("参数错误");
        // The presence of a key, not its value, decides between an offer on one device and a
        // general one.
        if (request.params.count("sessionKey")) {
            if (!accounts.offerSingleSignOnOnDevice(id, request.param("sessionKey"))) return Reply::failure("参数错误");
        } else {
            accounts.offerSingleSignOn(id);
        }
        return Reply::success(nullptr);
    }
    if (m == "withdrawSSO") {
        accounts.withdrawSingleSignOn();
        return Reply::success(nullptr);
    }
    return Reply::failure("参数错误");
}

}  // namespace

// The lambdas copy the shared pointers, so the accounts and the post live at least as long as the
// handlers. Most of these methods use forKey, because a device key must be enough before anyone
// has logged in; the identity form needs forUser, as it writes to the logged-in account.
std::shared_ptr<AccountPost> AccountServlet::install(Server& server, const std::shared_ptr<UserAccounts>& accounts) {
    auto post = std::make_shared<AccountPost>();
    const std::string user = paths::kUserNew;
    // The server owns these handlers, so it outlives every call of them.
    const Server* self = &server;

    server.handle(user, "doSendRegVerification",
                  forKey(accounts, [accounts, post](const Request& r, const std::string&) {
                      return sendActivationCode(*accounts, *post, r);
                  }));
    server.handle(user, "doSendRegVerificationV2",
                  forKey(accounts, [accounts, post](const Request& r, const std::string&) {
                      return sendRegistrationCode(*accounts, *post, r);
                  }));
    server.handle(user, "ConfirmationVerificationV2",
                  forKey(accounts, [accounts, post](const Request& r, const std::string&) {
                      return confirmCode(*accounts, *post, r);
                  }));
    server.handle(user, "SendEmailAgainForGui",
                  forKey(accounts, [accounts, post, self](const Request& r, const std::string&) {
                      return sendActivationMail(*accounts, *post, *self, r);
                  }));
    server.handle(user, "UpdateUserInfoOneV2",
                  forUser(accounts, [accounts](const Request& r, long long id, const std::string& key) {
                      return updateIdentity(*accounts, r, id, key);
                  }));
    server.handle(
        user, "GetSSOSessionKey", forKey(accounts, [accounts](const Request&, const std::string& key) {
            // The offer is looked up by the caller's key, and the reply carries the key that
            // issueKeyOnDevice returns for the offered account, enciphered by userWithKey.
            const auto offered = accounts->singleSignOnFor(key);
            if (!offered) return Reply::failure("没有可用的单点登录账号");
            return Reply::success(userWithKey(*accounts, *offered, accounts->issueKeyOnDevice(*offered, key)));
        }));
    // The release is what a log-out tells the service, with the key it ends: a user's key is retired, so a
    // request still out with it is refused when it is answered.
    server.handle(user, "DelSSOSessionKey", forKey(accounts, [accounts](const Request&, const std::string& key) {
                      // The offer is withdrawn while the key still stands; only then is the key
                      // retired.
                      accounts->withdrawSingleSignOnFor(key);
                      accounts->retireUserKey(key);
                      return Reply::success({{"reason", "已取消"}});
                  }));
    for (const char* m : {"sms", "mail", "openMail", "passTime", "offerSSO", "withdrawSSO"}) {
        // Registered without forKey, so a test needs no session to read messages or move the
        // clock; refusedKeyOf exempts this path too.
        server.handle(kInbox, m, [accounts, post](const Request& r) { return inbox(*accounts, *post, r); });
    }
    return post;
}

double AccountPost::now() const {
    // Seconds since this object was made plus whatever passTime added; the steady clock keeps
    // changes of the system time from expiring codes. The caller must hold mutex_, which guards
    // offset_; locking it again here would be an error, as std::mutex is not recursive.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() + offset_;
}

std::string AccountPost::sendCode(const std::string& mobile, const std::string& purpose) {
    std::lock_guard lock(mutex_);
    // The result stays within 100000 to 999999, so it always has six digits. With the counter at 1
    // the sum is 7919 + 4253 = 12172 and the code 112172; at 2 it is 120091. Codes are therefore
    // predictable from the order of calls, but mails advance the same counter and shift the next
    // code.
    const std::string code = std::to_string(100000 + (++counter_ * 7919 + 4253) % 900000);
    // Codes are stored by number alone, so a new one replaces the number's earlier code whatever
    // its purpose was.
    codes_[mobile] = {code, purpose, now()};
    outbox_.push_back({{"mobile", mobile},
                       {"purpose", purpose},
                       {"code", code},
                       {"text", "【Morvenleaf】您的验证码是" + code + "，10分钟内有效。"}});
    return code;
}

AccountPost::Check AccountPost::takeCode(const std::string& mobile, const std::string& code) {
    std::lock_guard lock(mutex_);
    auto it = codes_.find(mobile);
    // A wrong or empty code leaves the stored one in place, so the user can try again.
    if (it == codes_.end() || code.empty() || it->second.code != code) return Check::Wrong;
    // A code exactly 600 seconds old is still good. The age must be worked out before the erase,
    // which invalidates the iterator.
    const bool expired = now() - it->second.sentAt > AccountServlet::kCodeLifetime;
    codes_.erase(it);
    return expired ? Check::Expired : Check::Good;
}

std::string AccountPost::sendActivationMail(const std::string& to, long long id, const std::string& link) {
    std::lock_guard lock(mutex_);
    // The counter makes each token unique, even for repeated mails to one account: counter 3 and
    // account 12 give "t3x12". Earlier tokens of the account stay valid.
    const std::string token = "t" + std::to_string(++counter_) + "x" + std::to_string(id);
    tokens_[token] = id;
    mailbox_.push_back({{"to", to}, {"subject", "请激活您的Morvenleaf账号"}, {"token", token}, {"link", link + token}});
    return token;
}

std::string AccountPost::sendResetMail(const std::string& to, long long id, const std::string& link) {
    std::lock_guard lock(mutex_);
    const std::string token = "r" + std::to_string(++counter_) + "x" + std::to_string(id);
    // Reset tokens share the map with activation tokens; the first letter and the shared counter
    // keep them apart.
    tokens_[token] = id;
    mailbox_.push_back(
        {{"to", to}, {"subject", "重置您的Morvenleaf账号密码"}, {"token", token}, {"link", link + token}});
    return token;
}

std::optional<long long> AccountPost::openMail(const std::string& token) {
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    // Copied before the erase, which destroys the map entry.
    const long long id = it->second;
    tokens_.erase(it);
    return id;
}

void AccountPost::passTime(double seconds) {
    std::lock_guard lock(mutex_);
    // The clock only moves forward, and the steps add up: two calls of 400 seconds put it 800
    // ahead, enough to expire a code sent before them.
    if (seconds > 0) offset_ += seconds;
}

namespace {
// An empty value means no filter and returns the whole list. The result is a copy, so callers can
// use it after the lock is released; an item without the field counts as having an empty one.
json filtered(const json& list, const char* field, const std::string& value) {
    if (value.empty()) return list;
    json out = json::array();
    for (const auto& item : list)
        if (item.value(field, "") == value) out.push_back(item);
    return out;
}
}  // namespace

json AccountPost::sms(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    return filtered(outbox_, "mobile", mobile);
}

json AccountPost::mail(const std::string& to) const {
    std::lock_guard lock(mutex_);
    return filtered(mailbox_, "to", to);
}

}  // namespace standin
