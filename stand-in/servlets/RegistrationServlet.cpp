/*
 * Makes phone accounts and changes or resets their passwords, for requests that each come with
 * their own checks. An account needs either a code accepted through the post object or a receipt
 * SMS. For the second way the handlers share one ReceiptBook: the inbound SMS handler marks a
 * number as confirmed, the verify handler reads the mark, and the submit handler spends it when
 * the account is made. A reset runs in two requests, the first sending a mail with a token and the
 * second trading that token for a new password.
 */
#include "stand-in/servlets/RegistrationServlet.h"

#include "platform/foundation/Crypto.h"
#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace standin {

using nlohmann::json;

namespace {

using namespace accountrules;

using Accounts = std::shared_ptr<UserAccounts>;
using Post = std::shared_ptr<AccountPost>;

// A new account for a verified number: activated, identity not chosen yet.
long long newAccount(UserAccounts& accounts, const std::string& mobile, const std::string& password, bool news) {
    // Nothing is checked here: callers must have tested the number's form, that no account has it,
    // and the password.
    auto fields = newMobileAccount(mobile, true);
    fields["acceptnews"] = news ? 1 : 0;
    return accounts.add(std::move(fields), password);
}

// The cheap checks come first, so a number already taken or a malformed password is answered
// before refusedCode looks at the code. Any AcceptNews value other than "0" counts as consent.
Reply submitUserInfo(UserAccounts& accounts, AccountPost& post, const Request& request) {
    const std::string mobile = request.param("Mobile");
    if (!isMobile(mobile)) return Reply::failure("请输入正确的手机号");
    if (accounts.find(mobile)) return Reply::failure("该手机号已注册");
    const std::string password = request.param("UserPassword");
    if (!isPassword(password)) return Reply::failure("密码应为6-32位的字母或数字");
    if (auto refusal = refusedCode(post, mobile, request)) return *refusal;
    const long long id = newAccount(accounts, mobile, password, request.param("AcceptNews") != "0");
    return Reply::success(userWithKey(accounts, id, accounts.issueKey(id, request.param("sessionKey"))));
}

// Records nothing: the code is computed from the number, so submitByReceiptCode can work it out
// again instead of looking it up.
Reply receiptInfo(const UserAccounts& accounts, const Request& request) {
    const std::string mobile = request.param("Mobile");
    if (!isMobile(mobile)) return Reply::failure("请输入正确的手机号");
    if (accounts.find(mobile)) return Reply::failure("该手机号已注册，请直接登录");
    return Reply::success(
        {{"itemObject", RegistrationServlet::receiptCode(mobile)}, {"itemName", RegistrationServlet::kServiceNumber}});
}

Reply submitByReceiptCode(UserAccounts& accounts, ReceiptBook& book, const Request& request) {
    const std::string mobile = request.param("Mobile");
    if (!isMobile(mobile)) return Reply::failure("请输入正确的手机号");
    if (accounts.find(mobile)) return Reply::failure("该手机号已注册");
    // Both halves are needed: the book knows that the SMS came from this number, and the code ties
    // the request to it. Either one failing gives the same answer.
    if (!book.confirmed(mobile) || request.param("ReceiptCode") != RegistrationServlet::receiptCode(mobile))
        return Reply::failure("尚未收到您的注册短信");
    const std::string password = request.param("UserPassword");
    if (!isPassword(password)) return Reply::failure("密码应为6-32位的字母或数字");
    const std::string invitation = request.param("InvitationCode");
    if (!invitation.empty() && invitation != RegistrationServlet::kInvitationCode) return Reply::failure("邀请码错误");
    // Spent only after the last refusal, so a wrong password or invitation code leaves the
    // confirmation in place and the user can try again without another SMS.
    book.consume(mobile);
    const long long id = newAccount(accounts, mobile, password, request.param("AcceptNews") != "0");
    return Reply::success(userWithKey(accounts, id, accounts.issueKey(id, request.param("sessionKey"))));
}

// The id must belong to a real account; the handler in install turns away unknown keys and id 0
// before calling this.
Reply updatePassword(UserAccounts& accounts, const Request& request, long long id) {
    if (!accounts.checkPassword(id, request.param("oldUserPassword"))) return Reply::failure("原始密码错误");
    const std::string password = request.param("newUserPassword");
    if (!isPassword(password)) return Reply::failure("密码应为6-32位的字母或数字");
    accounts.setPassword(id, password);
    return Reply::success({{"reason", "密码修改成功"}});
}

Reply forgetPassword(UserAccounts& accounts, AccountPost& post, const Server& server, const Request& request) {
    const std::string email = request.param("Email");
    // accounts.find takes phone numbers too, as the handlers above use it, so text without "@" is
    // never looked up. A registered phone number typed here is answered like an unknown address.
    const auto id = email.find('@') == std::string::npos ? std::nullopt : accounts.find(email);
    if (!id) return Reply::failure("该邮箱未注册");
    post.sendResetMail(email, *id, server.baseUrl() + AccountServlet::kInbox + "?m=resetPassword&token=");
    return Reply::success(nullptr);
}

// Branches on m, and whatever is not receivedSms or addInactive runs as a password reset. That
// holds because install registers just three values; a fourth needs its own branch before the
// token check.
Reply inbox(UserAccounts& accounts, AccountPost& post, const ReceiptBook& book, const Request& request) {
    if (request.param("m") == "receivedSms") return Reply::success(book.received(request.param("from")));
    if (request.param("m") == "addInactive") {
        const std::string mobile = request.param("mobile");
        if (!isMobile(mobile) || accounts.find(mobile)) return Reply::failure("参数错误");
        const long long id = newAccount(accounts, mobile, UserAccounts::kPassword, true);
        // newAccount makes an activated account, so activation is taken back in a second step.
        accounts.update(id, {{"status", 0}, {"authenticatemobile", 0}});
        return Reply::success({{"id", id}});
    }
    const std::string token = request.param("token");
    // Reset tokens begin with "r"; a token of another kind is refused here and never reaches
    // openMail.
    if (token.empty() || token[0] != 'r') return Reply::failure("链接已失效");
    const std::string password = request.param("password");
    // Checked before the token is opened, so a malformed password is refused without touching the
    // token.
    if (!isPassword(password)) return Reply::failure("密码应为6-32位的字母或数字");
    const auto id = post.openMail(token);
    if (!id) return Reply::failure("链接已失效");
    accounts.setPassword(*id, password);
    return Reply::success({{"reason", "密码已重置"}});
}

}  // namespace

// "ZC" and the first six hex digits of an MD5 digest in capitals, eight characters in all: a
// digest starting 3fa91c gives ZC3FA91C. Changing the prefix or the length changes the code of
// every number, including codes users were already shown.
std::string RegistrationServlet::receiptCode(const std::string& mobile) {
    std::string code = "ZC";
    for (char c : platform::md5Hex("receipt-" + mobile).substr(0, 6))
        code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

void RegistrationServlet::install(Server& server, const Accounts& accounts, const Post& post) {
    // Held by the handlers that capture it, and in memory alone: confirmations and received
    // messages end with the process.
    auto book = std::make_shared<ReceiptBook>();
    const std::string user = paths::kUserNew;
    const Server* self = &server;  // the server owns the handlers, so it outlives every call

    server.handle(user, "SubmitUserInfo", forKey(accounts, [accounts, post](const Request& r, const std::string&) {
                      return submitUserInfo(*accounts, *post, r);
                  }));
    server.handle(user, "GetRegisterReceiptInfo", forKey(accounts, [accounts](const Request& r, const std::string&) {
                      return receiptInfo(*accounts, r);
                  }));
    server.handle(user, "VerifyRegisterReceiptInfo", forKey(accounts, [book](const Request& r, const std::string&) {
                      if (book->confirmed(r.param("Mobile"))) return Reply::success({{"reason", "已收到短信"}});
                      return Reply::failure("尚未收到短信");
                  }));
    server.handle(user, "SubmitUserInfoByReceiptCode",
                  forKey(accounts, [accounts, book](const Request& r, const std::string&) {
                      return submitByReceiptCode(*accounts, *book, r);
                  }));
    // Resolves the key itself because it needs the account id. No value means an unknown key, and
    // 0 a known key with no user logged in, which gets a different message.
    server.handle(user, "UpdatePassword", [accounts](const Request& r) {
        const auto id = accounts->userOf(r.param("sessionKey"));
        if (!id) return Reply::failure(kUnknownKey);
        if (*id == 0) return Reply::failure("请先登录");
        return updatePassword(*accounts, r, *id);
    });
    server.handle(user, "SubmitForgetPasswordV2",
                  forKey(accounts, [accounts, post, self](const Request& r, const std::string&) {
                      return forgetPassword(*accounts, *post, *self, r);
                  }));
    // Answers success for every message, receipt or not; the "receipt" flag tells them apart.
    server.handle(kInboundSms, "", [book](const Request& r) {
        const bool receipt = book->receive(r.param("from"), r.param("to"), r.param("text"));
        return Reply::success({{"receipt", receipt}});
    });
    // One handler serves all three values, and inbox reads m again to choose the branch.
    for (const char* m : {"receivedSms", "resetPassword", "addInactive"}) {
        server.handle(AccountServlet::kInbox, m,
                      [accounts, post, book](const Request& r) { return inbox(*accounts, *post, *book, r); });
    }
}

// Every message is kept, whatever its recipient or text. It confirms the sender only if the text
// equals the code exactly: lower case or a trailing space is enough to fail. A repeated code
// changes nothing while the number is confirmed, but confirms it anew after consume.
bool ReceiptBook::receive(const std::string& from, const std::string& to, const std::string& text) {
    std::lock_guard lock(mutex_);
    received_.push_back({{"from", from}, {"to", to}, {"text", text}});
    const bool receipt = to == RegistrationServlet::kServiceNumber && RegistrationServlet::receiptCode(from) == text;
    if (receipt) confirmed_.insert(from);
    return receipt;
}

bool ReceiptBook::confirmed(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    return confirmed_.count(mobile) > 0;
}

void ReceiptBook::consume(const std::string& mobile) {
    std::lock_guard lock(mutex_);
    confirmed_.erase(mobile);
}

// Returns a copy made under the lock, in order of arrival; an empty sender selects all messages.
json ReceiptBook::received(const std::string& from) const {
    std::lock_guard lock(mutex_);
    if (from.empty()) return received_;
    json out = json::array();
    for (const auto& sms : received_)
        if (sms.value("from", "") == from) out.push_back(sms);
    return out;
}

}  // namespace standin
