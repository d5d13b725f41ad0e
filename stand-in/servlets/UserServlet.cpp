#include "stand-in/servlets/UserServlet.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/ProfileServlet.h"
#include "stand-in/servlets/RegistrationServlet.h"

#include <cctype>

namespace standin {

using nlohmann::json;

namespace {

using namespace accountrules;

using Accounts = std::shared_ptr<UserAccounts>;

// The stable identifier a device description starts with ("<identifier>,<application and system>,
// <push token>"), its dashes dropped and in capitals (the two registrations write it either way); ""
// for a description of another form.
std::string deviceIdentifier(const std::string& info) {
    const auto comma = info.find(',');
    if (comma == std::string::npos) return {};
    std::string identifier;
    for (const char c : info.substr(0, comma))
        if (c != '-') identifier += char(std::toupper(static_cast<unsigned char>(c)));
    return identifier;
}

Reply deviceRegister(UserAccounts& accounts, const Request& request) {
    const auto info = SharedCipher::decrypt(request.param("deviceInfo"));
    if (!info || info->empty()) return Reply::failure("设备信息无效");
    // A known key is renewed for the same user; anything else gets a device key for the device the
    // description names, which keeps what it chose whatever key it was filed under before.
    return Reply::success(
        SharedCipher::encrypt(accounts.registerDevice(deviceIdentifier(*info), request.param("sessionKey"))));
}

Reply login(UserAccounts& accounts, const Request& request) {
    const std::string login = request.param("Account");
    const auto id = accounts.find(login);
    if (!id) return Reply::failure("账号不存在");
    const json user = accounts.account(*id);
    if (!accounts.checkPassword(*id, request.param("UserPassword")))
        return Reply::json(Reply::envelope(false, "密码错误", {{"respon", "DL"}}));
    const bool byMail = login.find('@') != std::string::npos;
    if (user["status"] == 0 && !byMail && user["authenticatemobile"] == 0)
        return Reply::json(Reply::envelope(
            false, "手机号未激活", {{"respon", "SJJH"}, {"authenticatemobile", 0}, {"mobile", user["mobile"]}}));
    if (user["status"] == 0 && byMail && user["authenticateemail"] == 0)
        return Reply::json(Reply::envelope(false, "邮箱未激活",
                                           {{"respon", "YXJH"}, {"authenticateemail", 0}, {"email", user["email"]}}));
    const std::string key = accounts.issueKey(*id, request.param("sessionKey"));
    return Reply::success(userWithKey(accounts, *id, key));
}

}  // namespace

std::shared_ptr<UserAccounts> UserServlet::install(Server& server) {
    auto accounts = std::make_shared<UserAccounts>();
    const std::string device = paths::kUser;
    const std::string user = paths::kUserNew;

    server.handle(device, "DeviceRegister", [accounts](const Request& r) { return deviceRegister(*accounts, r); });

    server.handle(user, "LoginV2",
                  forKey(accounts, [accounts](const Request& r, const std::string&) { return login(*accounts, r); }));
    server.handle(user, "GetLoginBasicUserInfo",
                  forUser(accounts, [accounts](const Request&, long long id, const std::string& key) {
                      const json account = accounts->account(id);
                      return Reply::success({{"id", id},
                                             {"status", account["status"]},
                                             {"usertype", account["usertype"]},
                                             {"sessionKey", SharedCipher::encrypt(key)}});
                  }));
    // Codes, activation, the identity forms and single sign-on.
    auto post = AccountServlet::install(server, accounts);
    // Binding, the profile and the disciplines of interest.
    ProfileServlet::install(server, accounts, post);
    // Registration, the receipt-code SMS and the passwords.
    RegistrationServlet::install(server, accounts, post);
    return accounts;
}

}  // namespace standin
