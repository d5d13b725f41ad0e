#include "StandinFixture.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/RegistrationServlet.h"

#include <httplib.h>

#include <cctype>

namespace standin::testing {
namespace {

using nlohmann::json;

class RegistrationServletTest : public StandinTest {
protected:
    // Percent-encodes every byte but letters and digits, with two hex digits from its high and low
    // half: a slash, 0x2F, becomes %2F. A character of several bytes in UTF-8 becomes one group
    // for each byte.
    static std::string encoded(const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c)) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }
    std::string deviceKey() {
        auto reply =
            parsed(post(paths::kUser, "m=DeviceRegister&deviceInfo=" + encoded(SharedCipher::encrypt("phone"))));
        return SharedCipher::decrypt(reply["obj"].get<std::string>()).value_or("");
    }
    json call(const std::string& key, const std::string& query) {
        return parsed(post(paths::kUserNew, query + "&sessionKey=" + key));
    }
    // Delivers a text as if a phone had sent it. The values go into the query as they are, so they
    // must need no encoding.
    json sms(const std::string& from, const std::string& to, const std::string& text) {
        return parsed(post(RegistrationServlet::kInboundSms, "from=" + from + "&to=" + to + "&text=" + text));
    }
    // Comparing with true gives false for a value of another type, where get would throw.
    static bool accepted(const json& reply) { return reply["resultObj"]["result"] == true; }
};

TEST_F(RegistrationServletTest, AReceiptConfirmsOnlyFromTheRegisteringNumberToTheService) {
    const std::string key = deviceKey();
    const json info = call(key, "m=GetRegisterReceiptInfo&Mobile=13900000001");
    ASSERT_TRUE(accepted(info));
    const std::string code = info["obj"]["itemObject"];
    // The code is worked out from the number alone, so asking again gives the same one and another
    // number gets another.
    EXPECT_EQ(code, RegistrationServlet::receiptCode("13900000001"));
    EXPECT_EQ(call(key, "m=GetRegisterReceiptInfo&Mobile=13900000001")["obj"]["itemObject"], code);  // stable
    EXPECT_NE(RegistrationServlet::receiptCode("13900000002"), code);
    EXPECT_FALSE(accepted(call(key, "m=GetRegisterReceiptInfo&Mobile=13800000001")));  // registered

    EXPECT_FALSE(accepted(call(key, "m=VerifyRegisterReceiptInfo&Mobile=13900000001")));
    sms("13900000002", RegistrationServlet::kServiceNumber, code);  // another phone
    sms("13900000001", "10086", code);                              // another number
    sms("13900000001", RegistrationServlet::kServiceNumber, "ZC");  // another text
    EXPECT_FALSE(accepted(call(key, "m=VerifyRegisterReceiptInfo&Mobile=13900000001")));
    // Knowing the right code is not enough: without the matching text the account is refused.
    EXPECT_FALSE(accepted(call(key, "m=SubmitUserInfoByReceiptCode&Mobile=13900000001&ReceiptCode=" + code +
                                        "&UserPassword=abc123&InvitationCode=&AcceptNews=1")));
    // Texts that confirm nothing are kept too. Two of the three came from this number, the one to
    // 10086 and the one reading ZC; the third is filed under its own sender.
    EXPECT_EQ(parsed(post(AccountServlet::kInbox, "m=receivedSms&from=13900000001"))["obj"].size(), 2u);

    EXPECT_EQ(sms("13900000001", RegistrationServlet::kServiceNumber, code)["obj"]["receipt"], true);
    EXPECT_TRUE(accepted(call(key, "m=VerifyRegisterReceiptInfo&Mobile=13900000001")));
    // The invitation code comes last and is left open, so each call can append its own, or nothing
    // for an empty one.
    const std::string submit = "m=SubmitUserInfoByReceiptCode&Mobile=13900000001&ReceiptCode=" + code +
                               "&UserPassword=abc123&AcceptNews=0&InvitationCode=";
    // A wrong invitation code does not use up the receipt, since the next call succeeds with it.
    EXPECT_EQ(call(key, submit + "XYZ")["resultObj"]["reason"], "邀请码错误");
    const json made = call(key, submit + RegistrationServlet::kInvitationCode);
    ASSERT_TRUE(accepted(made));
    EXPECT_EQ(made["obj"]["mobile"], "13900000001");
    EXPECT_EQ(made["obj"]["status"], -1);
    EXPECT_FALSE(accepted(call(key, submit)));  // once only
}

// Follows one password through a change by its owner and then a reset with a mailed token, and
// proves each new password by logging in with it.
TEST_F(RegistrationServletTest, PasswordsChangeAndResetByMail) {
    const std::string device = deviceKey();
    EXPECT_EQ(call(device, "m=UpdatePassword&oldUserPassword=abc123&newUserPassword=abc456")["resultObj"]["reason"],
              "请先登录");
    const json login = call(device, "m=LoginV2&Account=13800000001&UserPassword=abc123");
    const std::string key = SharedCipher::decrypt(login["obj"]["sessionKey"].get<std::string>()).value_or("");
    EXPECT_EQ(call(key, "m=UpdatePassword&oldUserPassword=wrong1&newUserPassword=abc456")["resultObj"]["reason"],
              "原始密码错误");
    EXPECT_TRUE(accepted(call(key, "m=UpdatePassword&oldUserPassword=abc123&newUserPassword=abc456")));
    // (the log-in replaced the device key: the user's key carries on)
    EXPECT_TRUE(accepted(call(key, "m=LoginV2&Account=13800000001&UserPassword=abc456")));

    const std::string fresh = deviceKey();  // each log-in replaces the key it came with
    EXPECT_FALSE(accepted(call(fresh, "m=SubmitForgetPasswordV2&Email=nobody%40example.com")));
    EXPECT_TRUE(accepted(call(fresh, "m=SubmitForgetPasswordV2&Email=doctor01%40example.com")));
    const json mails = parsed(post(AccountServlet::kInbox, "m=mail&to=doctor01%40example.com"))["obj"];
    // The request for an unknown address was refused, and the accepted one sent exactly one mail.
    ASSERT_EQ(mails.size(), 1u);
    const std::string token = mails[0]["token"];
    // The password x is refused without spending the token, as the next line still succeeds with
    // it. After that success the token is spent, so a further password that would be acceptable is
    // refused as well.
    EXPECT_FALSE(accepted(parsed(post(AccountServlet::kInbox, "m=resetPassword&token=" + token + "&password=x"))));
    EXPECT_TRUE(accepted(parsed(post(AccountServlet::kInbox, "m=resetPassword&token=" + token + "&password=mail12"))));
    EXPECT_FALSE(accepted(parsed(post(AccountServlet::kInbox, "m=resetPassword&token=" + token + "&password=mail34"))));
    EXPECT_TRUE(accepted(call(fresh, "m=LoginV2&Account=doctor01%40example.com&UserPassword=mail12")));
}

TEST_F(RegistrationServletTest, StaticPagesAreServed) {
    // The page is asked for with an empty vPage and must still be served.
    auto privacy = client().Get((std::string(RegistrationServlet::kPrivacyPage) + "?vPage=").c_str());
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->status, 200);
    EXPECT_NE(privacy->body.find("服务条款"), std::string::npos);
    auto contact = client().Get(RegistrationServlet::kContactPage);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->status, 200);
}

}  // namespace
}  // namespace standin::testing
