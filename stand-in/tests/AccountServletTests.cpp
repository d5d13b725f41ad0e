/*
 * Drives the account methods over HTTP and checks their JSON replies. A test first gets a device
 * key, then sends it with its calls to paths::kUserNew; a reply to a login or a confirmed code
 * carries an enciphered key in `obj`, which stands for the user from then on. Text messages and
 * mails are read back through AccountServlet::kInbox, which also moves time on and offers sign-on
 * sessions. State on the server carries over from call to call, so the order of the steps within a
 * test matters, and counts of messages hold for an inbox that was empty at the start.
 */
#include "StandinFixture.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"

#include <httplib.h>

#include <cctype>

namespace standin::testing {
namespace {

using nlohmann::json;

class AccountServletTest : public StandinTest {
protected:
    // Percent-encodes a value for a form body: letters, digits and "-_.~" stay, and other bytes
    // become "%" and two hex digits. "@" (0x40) gives "%40" and "赵" (E8 B5 B5 in UTF-8) gives
    // "%E8%B5%B5". Without it an "&" inside a value would end the parameter.
    static std::string encoded(const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        // The bytes are taken as unsigned: with a signed char the bytes of Chinese text would be
        // negative, which std::isalnum does not accept and which would index in front of the hex
        // table.
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                // The high four bits come first, then the low four: 0x26 ("&") picks hex[2] and
                // hex[6].
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    // A fresh device key, as the application gets it at its first start.
    std::string deviceKey() {
        auto reply =
            parsed(post(paths::kUser, "m=DeviceRegister&deviceInfo=" + encoded(SharedCipher::encrypt("phone"))));
        // A reply that cannot be deciphered gives an empty key; one without a string in `obj`
        // throws in get() and so fails the test.
        return SharedCipher::decrypt(reply["obj"].get<std::string>()).value_or("");
    }
    // Posts `query` with the key appended. Nothing is encoded here, so callers pass values with
    // special characters through encoded() first.
    json call(const std::string& key, const std::string& query) {
        return parsed(post(paths::kUserNew, query + "&sessionKey=" + key));
    }
    // Takes no session key. Besides listing messages it is the tests' lever on the service:
    // passTime, openMail and offerSSO go through here as well.
    json inbox(const std::string& query) { return parsed(post(AccountServlet::kInbox, query)); }
    // Takes the last message in the list, because a number can have been sent several codes: the
    // activation test reads two for the same mobile. Without a message the result is empty, which
    // the caller has to check.
    std::string lastCode(const std::string& mobile) {
        const json sms = inbox("m=sms&mobile=" + mobile)["obj"];
        return sms.empty() ? std::string() : sms.back()["code"].get<std::string>();
    }
    // For replies that do carry a key: the JSON is const, so operator[] may not be used on a
    // member that is absent.
    static std::string keyOf(const json& reply) {
        return SharedCipher::decrypt(reply["obj"]["sessionKey"].get<std::string>()).value_or("");
    }
};

// Follows one number from the request for a code to its expiry. The steps build on each other: the
// wrong try has to come before the right one to show that it leaves the code usable.
TEST_F(AccountServletTest, PhoneActivationWithACodeThatIsUsedOnceAndExpires) {
    const std::string key = deviceKey();
    const std::string mobile = "13800000004";
    ASSERT_EQ(call(key, "m=doSendRegVerification&Mobile=" + mobile)["resultObj"]["result"], true);
    const std::string code = lastCode(mobile);
    // Checked before the search in the message text, since find() with an empty code would succeed
    // at position 0.
    ASSERT_EQ(code.size(), 6u);
    EXPECT_NE(inbox("m=sms&mobile=" + mobile)["obj"][0]["text"].get<std::string>().find(code), std::string::npos);

    EXPECT_EQ(
        call(key, "m=ConfirmationVerificationV2&Mobile=" + mobile + "&verification=000000")["resultObj"]["reason"],
        "验证码错误");
    // The wrong try did not use the code up; the right one does.
    json reply = call(key, "m=ConfirmationVerificationV2&Mobile=" + mobile + "&verification=" + code);
    ASSERT_EQ(reply["resultObj"]["result"], true);
    // The account is not complete yet: IdentityFormsCompleteTheAccount sees the status go from -1
    // to 1 once the identity form is accepted.
    EXPECT_EQ(reply["obj"]["status"], -1);
    EXPECT_EQ(reply["obj"]["authenticatemobile"], 1);
    // The device key became the user's key.
    const std::string userKey = keyOf(reply);
    EXPECT_FALSE(userKey.empty());
    EXPECT_EQ(call(key, "m=getUserInfo")["resultObj"]["result"], false);
    // Asked with the new key: the device key is refused by now whatever it asks, so it could not
    // show that the code is used up.
    EXPECT_EQ(
        call(userKey, "m=ConfirmationVerificationV2&Mobile=" + mobile + "&verification=" + code)["resultObj"]["result"],
        false);

    // Codes of the forgotten-password form expire after their lifetime.
    ASSERT_EQ(call(userKey, "m=doSendRegVerificationV2&newType=fp&Mobile=" + mobile)["resultObj"]["result"], true);
    // This is the second message to the number, so lastCode() has to return the newer code here.
    const std::string late = lastCode(mobile);
    // Moves the service's time instead of waiting. The cast drops a fraction of the lifetime, if
    // there is one, and the added second still brings the code's age past it.
    inbox("m=passTime&seconds=" + std::to_string(static_cast<int>(AccountServlet::kCodeLifetime) + 1));
    // Number and code are both right here, which leaves age as the ground for the refusal.
    EXPECT_EQ(call(userKey, "m=ConfirmationVerificationV2&Mobile=" + mobile + "&verification=" + late +
                                "&UserPassword=newpass1")["resultObj"]["reason"],
              "验证码已过期，请重新获取");
}

// Runs through the grounds for refusing a code. The first method wants a number that is not yet
// activated, newType=reg one that nobody has registered, and newType=fp the opposite, a registered
// one.
TEST_F(AccountServletTest, CodeRequestsRefuseWhatTheyCannotServe) {
    const std::string key = deviceKey();
    struct Case {
        std::string query;
        bool sent;
        // Compared for refused requests; the rows that are sent leave it empty.
        std::string reason;
    };
    // The first number has ten digits, one too few. 13800000001 and 13800000002 belong to existing
    // accounts and the 139 numbers to nobody, so 13800000001 is refused both as activated and as
    // registered, while 13800000002 may have a code for a forgotten password.
    const Case cases[] = {
        {"m=doSendRegVerification&Mobile=1380000000", false, "请输入正确的手机号"},
        {"m=doSendRegVerification&Mobile=13800000001", false, "该手机号已激活"},
        {"m=doSendRegVerification&Mobile=13900000000", true, ""},
        {"m=doSendRegVerificationV2&newType=reg&Mobile=13800000001", false, "该手机号已注册"},
        {"m=doSendRegVerificationV2&newType=reg&Mobile=13900000001", true, ""},
        {"m=doSendRegVerificationV2&newType=fp&Mobile=13900000002", false, "该手机号未注册"},
        {"m=doSendRegVerificationV2&newType=fp&Mobile=13800000002", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const json reply = call(key, c.query);
        EXPECT_EQ(reply["resultObj"]["result"], c.sent);
        if (!c.sent) {
            EXPECT_EQ(reply["resultObj"]["reason"], c.reason);
        }
    }
    // Three of the seven rows are sent, so three messages: a refused request must not leave one
    // behind.
    EXPECT_EQ(inbox("m=sms")["obj"].size(), 3u);
    // The loop above got a code for this same number, so the difference is the key, which was not
    // issued by the service.
    EXPECT_EQ(call("unknown", "m=doSendRegVerification&Mobile=13900000000")["resultObj"]["result"], false);
}

TEST_F(AccountServletTest, MailActivationLetsTheAddressLogIn) {
    const std::string key = deviceKey();
    // The same login is sent before and after the activation, so that the mail's token is what
    // changes the answer.
    const std::string login =
        "m=LoginV2&Account=" + encoded("mail05@example.com") + "&UserPassword=" + UserAccounts::kPassword;
    // The password is right, yet the answer is this marker in `obj` until the address is
    // activated.
    EXPECT_EQ(call(key, login)["obj"]["respon"], "YXJH");
    EXPECT_EQ(call(key, "m=SendEmailAgainForGui&newType=register&Email=" +
                            encoded("nobody@example.com"))["resultObj"]["reason"],
              "该邮箱未注册");
    ASSERT_EQ(call(key, "m=SendEmailAgainForGui&newType=register&Email=" +
                            encoded("mail05@example.com"))["resultObj"]["result"],
              true);
    const json mails = inbox("m=mail&to=" + encoded("mail05@example.com"))["obj"];
    // One mail, from the request just made: the unfinished login before it did not send one.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["link"],
              server->baseUrl() + "/standin/accounts?m=openMail&token=" + mails[0]["token"].get<std::string>());
    EXPECT_EQ(inbox("m=openMail&token=" + mails[0]["token"].get<std::string>())["resultObj"]["result"], true);
    // The token works once; opening the mail again is refused.
    EXPECT_EQ(inbox("m=openMail&token=" + mails[0]["token"].get<std::string>())["resultObj"]["result"], false);

    const json reply = call(key, login);
    ASSERT_EQ(reply["resultObj"]["result"], true);
    EXPECT_EQ(reply["obj"]["status"], -1);
    EXPECT_EQ(call(key, "m=SendEmailAgainForGui&newType=register&Email=" +
                            encoded("mail05@example.com"))["resultObj"]["result"],
              false);
}

// Logs in to an account of status -1, tries two incomplete forms and then one that is accepted.
// The refused forms must not change the account, or the last one would start from another state.
TEST_F(AccountServletTest, IdentityFormsCompleteTheAccount) {
    const json logged =
        call(deviceKey(), "m=LoginV2&Account=13800000003&UserPassword=" + std::string(UserAccounts::kPassword));
    // The forms go out under the key from the login reply, since a bare device key has no account
    // to complete (see the last check).
    const std::string key = keyOf(logged);
    ASSERT_EQ(logged["obj"]["status"], -1);
    EXPECT_EQ(call(key, "m=UpdateUserInfoOneV2&UserType=300&TrueName=" + encoded("赵三"))["resultObj"]["reason"],
              "请选择身份");
    // Type 100 is asked for a medical school, while type 200 below is accepted with a hospital.
    EXPECT_EQ(
        call(key, "m=UpdateUserInfoOneV2&UserType=100&Status=-1&TrueName=" + encoded("赵三"))["resultObj"]["reason"],
        "请输入就读医学院");
    // The name holds a space and an "&" to prove that it survives the trip: they travel as "%20"
    // and "%26" and come back unchanged.
    const json done = call(key, "m=UpdateUserInfoOneV2&UserType=200&Status=-1&TrueName=" + encoded("赵 三&") +
                                    "&Hospital=" + encoded("北京协和医院") + "&MediacalSpeciality=12&Position=3");
    ASSERT_EQ(done["resultObj"]["result"], true);
    EXPECT_EQ(done["obj"]["status"], 1);
    EXPECT_EQ(done["obj"]["usertype"], 200);
    EXPECT_EQ(done["obj"]["truename"], "赵 三&");
    EXPECT_EQ(done["obj"]["hospital"], "北京协和医院");
    // The speciality comes back as a string, unlike the user type, which is a number.
    EXPECT_EQ(done["obj"]["mediacalspeciality"], "12");
    EXPECT_EQ(call(deviceKey(), "m=UpdateUserInfoOneV2&UserType=200&TrueName=x")["resultObj"]["reason"], "请先登录");
}

// Checks who may pick up an offered session: the device it was made for, until that device deletes
// it. An offer without a device key is open to others too.
TEST_F(AccountServletTest, SingleSignOnSessionsBelongToADevice) {
    const std::string first = deviceKey();
    const std::string second = deviceKey();
    EXPECT_EQ(inbox("m=offerSSO&userId=20001&sessionKey=" + first)["resultObj"]["result"], true);
    const json offered = call(first, "m=GetSSOSessionKey");
    ASSERT_EQ(offered["resultObj"]["result"], true);
    EXPECT_EQ(offered["obj"]["id"], UserAccounts::kDoctorId);
    // The account's key works on its own, beside the device key.
    EXPECT_EQ(call(keyOf(offered), "m=getUserInfo")["resultObj"]["result"], true);
    // Fetching the session does not use it up; it stays until DelSSOSessionKey.
    EXPECT_EQ(call(first, "m=GetSSOSessionKey")["resultObj"]["result"], true);
    EXPECT_EQ(call(second, "m=GetSSOSessionKey")["resultObj"]["result"], false);

    call(first, "m=DelSSOSessionKey");
    EXPECT_EQ(call(first, "m=GetSSOSessionKey")["resultObj"]["result"], false);

    // An offer to every device reaches both.
    inbox("m=offerSSO&userId=20002");
    EXPECT_EQ(call(second, "m=GetSSOSessionKey")["obj"]["id"], UserAccounts::kStudentId);
    // There is no account 1, so the offer itself is refused.
    EXPECT_EQ(inbox("m=offerSSO&userId=1")["resultObj"]["result"], false);
}

TEST_F(AccountServletTest, LogInTypesOfTheSeededAccounts) {
    const std::string key = deviceKey();
    const std::string password = std::string("&UserPassword=") + UserAccounts::kPassword;
    // This account gets in with neither its mobile confirmed nor a complete status, and its status
    // 0 differs from the -1 of the accounts above.
    const json iBing = call(key, "m=LoginV2&Account=" + encoded("mail07@example.com") + password);
    ASSERT_EQ(iBing["resultObj"]["result"], true);
    EXPECT_EQ(iBing["obj"]["status"], 0);
    EXPECT_EQ(iBing["obj"]["authenticatemobile"], 0);
    // The account exists and its password is wrong, so the reason names the password. A fresh
    // device key keeps this login apart from the one before.
    EXPECT_EQ(call(deviceKey(), "m=LoginV2&Account=13800000001&UserPassword=wrong1")["resultObj"]["reason"],
              "密码错误");
}

TEST_F(AccountServletTest, FailureTableCoversTheNewMethods) {
    // Entries are looked up by path and method, so the DeviceRegister call that deviceKey() makes
    // on another path still works.
    server->setFailure(paths::kUserNew, "doSendRegVerification", Failure::refuse("短信通道繁忙"));
    EXPECT_EQ(call(deviceKey(), "m=doSendRegVerification&Mobile=13900000000")["resultObj"]["reason"], "短信通道繁忙");
    // The refusal takes the place of the method: no code was made and no message sent.
    EXPECT_TRUE(inbox("m=sms")["obj"].empty());
    server->setFailure(paths::kUserNew, "ConfirmationVerificationV2", Failure::drop());
    // Uses post() and not call(), because a dropped connection leaves no reply to parse; the empty
    // result is what is checked.
    EXPECT_FALSE(post(paths::kUserNew, "m=ConfirmationVerificationV2&Mobile=13800000004&verification=1"));
}

}  // namespace
}  // namespace standin::testing
