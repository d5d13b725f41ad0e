/*
 * Checks the binding of a phone and an e-mail address, the saving of a profile, and the
 * disciplines of interest kept for a user or for a device. A test first registers a device, which
 * yields a device key, and where it needs a user it logs in with that key and goes on with the
 * user's key from the reply. Both keys arrive encrypted and are decrypted before use. The expected
 * reasons are the service's own texts, so they also pin down which check answers first.
 */
#include "StandinFixture.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/ProfileServlet.h"

#include <httplib.h>

#include <cctype>
#include <set>

namespace standin::testing {
namespace {

using nlohmann::json;

class ProfileServletTest : public StandinTest {
protected:
    // A device key for a registration whose description is described (by default one naming no device).
    std::string deviceKey(const std::string& described = "phone") {
        // Percent-encodes every byte that is not a letter or digit, so that the encrypted text
        // survives the form body: a plus sign, 0x2B, becomes %2B, where a bare one would be read
        // as a space. The byte must be unsigned, since a negative value would be invalid for
        // isalnum and as an index into hex.
        std::string info;
        for (unsigned char c : SharedCipher::encrypt(described)) {
            static const char* hex = "0123456789ABCDEF";
            if (std::isalnum(c))
                info += static_cast<char>(c);
            else
                info += std::string("%") + hex[c >> 4] + hex[c & 15];
        }
        auto reply = parsed(post(paths::kUser, "m=DeviceRegister&deviceInfo=" + info));
        // A key that cannot be decrypted becomes an empty string, so the caller's next check fails
        // instead of an exception ending the test here.
        return SharedCipher::decrypt(reply["obj"].get<std::string>()).value_or("");
    }
    json call(const std::string& key, const std::string& query) {
        return parsed(post(paths::kUserNew, query + "&sessionKey=" + key));
    }
    // Registers a new device for each log-in and returns the user's key. The account must be one
    // that logs in with the common password; a refused log-in has no session key to read.
    std::string logIn(const std::string& account) {
        const json reply =
            call(deviceKey(), "m=LoginV2&Account=" + account + "&UserPassword=" + UserAccounts::kPassword);
        return SharedCipher::decrypt(reply["obj"]["sessionKey"].get<std::string>()).value_or("");
    }
    static std::string reason(const json& reply) { return reply["resultObj"].value("reason", ""); }
    static bool ok(const json& reply) { return reply["resultObj"].value("result", false); }
    // The ids come out in the order of the groups, not in the order they were saved. Comparing
    // with true demands a real boolean, as a JSON number 1 does not equal it.
    static std::vector<long long> checked(const json& reply) {
        std::vector<long long> out;
        for (const auto& group : reply["obj"])
            for (const auto& item : group["specialties"])
                if (item["isChecked"] == true) out.push_back(item["id"].get<long long>());
        return out;
    }
};

// One code serves the whole test: the refused attempts must not use it up, or the binding at the
// end would fail. Each attempt has one thing wrong, so each reason belongs to one check.
TEST_F(ProfileServletTest, PhoneBindingNeedsTheCodeAndThePassword) {
    const std::string key = logIn("doctor06");
    ASSERT_TRUE(ok(call(key, "m=doSendRegVerification&Mobile=13800000006")));
    // The inbox lists the texts sent to a number; the last one carries the code just asked for.
    const json sms = parsed(post(AccountServlet::kInbox, "m=sms&mobile=13800000006"))["obj"];
    const std::string code = sms.back()["code"];
    // Ten digits, one fewer than the other numbers here.
    EXPECT_EQ(reason(call(key, "m=TieMobile2&Mobile=1380000000&UserPassword=abc123&verification=" + code)),
              "请输入正确的手机号");
    EXPECT_EQ(reason(call(key, "m=TieMobile2&Mobile=13800000006&UserPassword=nope99&verification=" + code)),
              "密码错误");
    EXPECT_EQ(reason(call(key, "m=TieMobile2&Mobile=13800000006&UserPassword=abc123&verification=000000")),
              "验证码错误");
    // Another account's verified number cannot be taken.
    EXPECT_EQ(reason(call(key, "m=TieMobile2&Mobile=13800000001&UserPassword=abc123&verification=" + code)),
              "该手机号已被其他账号绑定");
    const json bound = call(key, "m=TieMobile2&Mobile=13800000006&UserPassword=abc123&verification=" + code);
    EXPECT_TRUE(ok(bound));
    EXPECT_EQ(call(key, "m=getUserInfo")["obj"]["authenticatemobile"], 1);
    // Without a logged-in user the answer asks for a log-in, although the password and the code
    // are missing too.
    EXPECT_EQ(reason(call(deviceKey(), "m=TieMobile2&Mobile=13800000006")), "请先登录");
}

TEST_F(ProfileServletTest, EmailBindingAndAProfileSaveThatLeavesThePhoneAndAddressAlone) {
    const std::string key = logIn("student02");
    EXPECT_EQ(reason(call(key, "m=TieEmail2&Email=nope&UserPassword=abc123")), "邮箱格式不正确");
    EXPECT_EQ(reason(call(key, "m=TieEmail2&Email=doctor01%40example.com&UserPassword=abc123")),
              "该邮箱已被其他账号绑定");
    EXPECT_TRUE(ok(call(key, "m=TieEmail2&Email=li%2B1%40qq.com&UserPassword=abc123")));
    // The required fields depend on the user type: 100 is asked for a medical school, while 200,
    // with a hospital and a speciality given, is asked for a title.
    EXPECT_EQ(reason(call(key, "m=UpdateUserInfo&UserType=100&TrueName=x")), "请输入就读医学院");
    EXPECT_EQ(reason(call(key, "m=UpdateUserInfo&UserType=200&TrueName=x&Hospital=h&MediacalSpeciality=1601")),
              "请选择职称");
    const json saved = call(key,
                            "m=UpdateUserInfo&UserType=100&TrueName=%E6%9D%8E&University=u&Degree=4"
                            "&Mobile=13900000000&Email=x%40y.z");
    ASSERT_TRUE(ok(saved));
    // The degree is sent as text and comes back as a number.
    EXPECT_EQ(saved["obj"]["degree"], 4);
    // The request carried another number and address; the reply must still show the account's own
    // number and the address bound above.
    EXPECT_EQ(saved["obj"]["mobile"], "13800000002");
    EXPECT_EQ(saved["obj"]["email"], "li+1@qq.com");
    EXPECT_EQ(saved["obj"]["truename"], "李");
}

TEST_F(ProfileServletTest, DisciplinesOfInterestPerUserAndPerDevice) {
    const auto& groups = ProfileServlet::groups();
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups.back()["specialties"].size(), 1u);
    const std::string user = logIn("doctor01");
    EXPECT_EQ(checked(call(user, "m=GetSpecialtys")), (std::vector<long long>{301, 302}));
    // One unknown id refuses the whole save, even though 301 exists.
    EXPECT_EQ(reason(call(user, "m=dodefineSpeciality&Specialty=301%2C999")), "专科不存在");
    EXPECT_EQ(reason(call(user, "m=dodefineSpeciality&Specialty=")), "请至少选择一个感兴趣的专科");
    EXPECT_TRUE(ok(call(user, "m=dodefineSpeciality&Specialty=316%2C303")));
    // The save replaces the earlier choice of 301 and 302, and the ids sent as 316, 303 are read
    // back in group order.
    EXPECT_EQ(checked(call(user, "m=GetSpecialtys")), (std::vector<long long>{303, 316}));

    const std::string device = deviceKey();
    EXPECT_EQ(reason(call(device, "m=GetSpecialtys")), "请先登录");
    EXPECT_TRUE(checked(call(device, "m=GetSpecialtyByDeviceID")).empty());
    // The device save keeps its own checks.
    EXPECT_FALSE(ok(call(device, "m=SaveSpecialtyByDeviceID&groupName=literature&idArr=999")));
    // 305 is a valid id, as the accepted save below shows, so it is the group name that is refused
    // here.
    EXPECT_FALSE(ok(call(device, "m=SaveSpecialtyByDeviceID&groupName=other&idArr=305")));
    EXPECT_TRUE(checked(call(device, "m=GetSpecialtyByDeviceID")).empty());
    EXPECT_TRUE(ok(call(device, "m=SaveSpecialtyByDeviceID&groupName=literature&idArr=305%2C306")));
    EXPECT_EQ(checked(call(device, "m=GetSpecialtyByDeviceID")), (std::vector<long long>{305, 306}));
    // The default description names no device, so a second registration with it does not inherit
    // the choice.
    EXPECT_TRUE(checked(call(deviceKey(), "m=GetSpecialtyByDeviceID")).empty());
    EXPECT_EQ(reason(call("unknown", "m=GetSpecialtyByDeviceID")), "登录已失效，请重新登录");
}

// The service knows a device by the stable identifier its description starts with: a new key of the
// same device (a later start, a log-out) reads the choice of its first start, in 我的兴趣专科 and in the
// feed; another device does not.
TEST_F(ProfileServletTest, ANewKeyOfTheSameDeviceKeepsItsChoiceAndItsFeed) {
    const std::string phone = "6F1C2A0B-1D2E-4F30-8A41-52B6C7D8E9F0,Paperlark_1.6.1_ios8.0,(null)";
    // The user centre's registration writes the identifier without dashes.
    const std::string sameWithoutDashes = "6F1C2A0B1D2E4F308A4152B6C7D8E9F0,IOSliterature_1.6.1_ios8.0_x86,(null)";
    // Differs from the first phone in the first block of the identifier alone; the text after the
    // comma is the same and must not make them one device.
    const std::string other = "0A1B2C3D-1D2E-4F30-8A41-52B6C7D8E9F0,Paperlark_1.6.1_ios8.0,(null)";
    // The check below sees just the rows of this one page, so the page is a large one.
    const auto feed = [&](const std::string& key) {
        return parsed(post(literature, "m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=240&sessionKey=" + key));
    };
    // True when every article of the feed belongs to a journal of specialty 309. An empty feed
    // gives false, or it would pass without having shown anything.
    const auto gynaecology = [&](const json& reply) {
        std::set<std::string> journals;
        for (const auto& journal : services.catalog->journals())
            if (journal.value("specialtyID", "") == "309") journals.insert(journal.value("itemID", ""));
        if (!reply["obj"].is_array() || reply["obj"].empty()) return false;
        for (const auto& article : reply["obj"])
            if (!journals.count(article.value("journalID", ""))) return false;
        return true;
    };

    const std::string first = deviceKey(phone);
    // The feed must not pass before the choice is saved; otherwise passing afterwards would prove
    // nothing.
    ASSERT_FALSE(gynaecology(feed(first)));
    ASSERT_TRUE(ok(call(first, "m=SaveSpecialtyByDeviceID&groupName=literature&idArr=309%2C")));
    ASSERT_TRUE(gynaecology(feed(first)));

    for (const auto& described : {phone, sameWithoutDashes}) {
        SCOPED_TRACE(described);
        const std::string later = deviceKey(described);
        ASSERT_FALSE(later.empty());
        // The key has to be a new one, so that the choice can only have come through the device.
        EXPECT_NE(later, first);
        EXPECT_EQ(checked(call(later, "m=GetSpecialtyByDeviceID")), std::vector<long long>{309});
        EXPECT_TRUE(gynaecology(feed(later)));
    }
    const std::string stranger = deviceKey(other);
    EXPECT_TRUE(checked(call(stranger, "m=GetSpecialtyByDeviceID")).empty());
    EXPECT_FALSE(gynaecology(feed(stranger)));
}

}  // namespace
}  // namespace standin::testing
