#include "StandinFixture.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/AccountRules.h"

#include <chrono>
#include <thread>

namespace standin::testing {
namespace {

using nlohmann::json;

// The stand-in holds its keys as the service does: a key it never issued, or one a log-out retired, is
// refused by every method that takes a key, reads included.
class KeyStrictnessTest : public StandinTest {
protected:
    json call(const std::string& path, const std::string& query, const std::string& key) const {
        return parsed(post(path, query + "&sessionKey=" + key));
    }
    static std::string reason(const json& reply) {
        if (!reply.is_object() || !reply.contains("resultObj")) return "(no envelope)";
        const json& envelope = reply["resultObj"];
        if (envelope.value("result", false)) return "(accepted)";
        return envelope.value("reason", "");
    }
    bool waitForHung(int count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server->hungCount() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    struct Method {
        std::string path;
        std::string query;
    };
    // Reads and writes of every servlet the application sends a key to.
    const std::vector<Method> methods = {
        {paths::kLiterature, "m=GetUserKeywordList"},
        {paths::kLiterature, "m=GetLiteratureListByUserFav"},
        {paths::kLiterature, "m=GetLiteratureByUserOrDeviceID&pageIndex=0"},
        {paths::kLiterature, "m=getRemmendJournalByLoginStatus&pageIndex=0"},
        {paths::kLiterature, "m=getLiteraturegroupByLoginStatus&pageIndex=0&pageSize=10"},
        {paths::kLiterature, "m=searchJournal&keyword=%E4%B8%AD%E5%8D%8E"},
        {paths::kLiterature, "m=AddKeyword&keyword=%E8%82%BA%E7%99%8C"},
        {paths::kLiterature, "m=DownloadPDF&uid=1"},
        {paths::kReview, "m=GetReviewList&uid=1&pageIndex=0"},
        {paths::kUserNew, "m=getUserInfo"},
        {paths::kUserNew, "m=GetSpecialtyByDeviceID"},
        {paths::kUserNew, "m=GetSSOSessionKey"},
    };
};

TEST_F(KeyStrictnessTest, EveryKeyedMethodRefusesAKeyTheServiceDoesNotHold) {
    const std::string doctor = services.accounts->issueKey(UserAccounts::kDoctorId);
    for (const auto& method : methods) {
        SCOPED_TRACE(method.path + "?" + method.query);
        EXPECT_EQ(reason(call(method.path, method.query, "0123456789abcdef")), accountrules::kUnknownKey);
        EXPECT_NE(reason(call(method.path, method.query, doctor)), accountrules::kUnknownKey);
    }
    // The registration renews whatever it is given: an unknown key gets a device key of its own.
    const json registered =
        call(paths::kUser,
             "m=DeviceRegister&deviceInfo=" + httplib::detail::encode_query_param(SharedCipher::encrypt("phone,app,")),
             "0123456789abcdef");
    ASSERT_EQ(reason(registered), "(accepted)");
    const auto key = SharedCipher::decrypt(registered["obj"].get<std::string>());
    ASSERT_TRUE(key);
    EXPECT_EQ(services.accounts->userOf(*key), 0);
}

TEST_F(KeyStrictnessTest, AKeyALogOutRetiredIsRefusedWheneverItIsAnswered) {
    const std::string doctor = services.accounts->issueKey(UserAccounts::kDoctorId);
    const Method held = {paths::kLiterature, "m=GetUserKeywordList"};
    server->setFailure(held.path, "GetUserKeywordList", Failure::hang());
    json late;
    std::thread caller([&] { late = call(held.path, held.query, doctor); });
    EXPECT_TRUE(waitForHung(1));

    // The log-out's release of the single sign-on goes with the user's key and ends it.
    EXPECT_EQ(reason(call(paths::kUserNew, "m=DelSSOSessionKey", doctor)), "(accepted)");
    server->releaseHung();
    caller.join();
    EXPECT_EQ(reason(late), accountrules::kUnknownKey) << "a request held over the log-out";
    server->clearFailures();
    for (const auto& method : methods) {
        SCOPED_TRACE(method.path + "?" + method.query);
        EXPECT_EQ(reason(call(method.path, method.query, doctor)), accountrules::kUnknownKey);
    }

    // A device key's release (nobody logged in) leaves the device its key.
    const std::string device = services.accounts->issueKey(0);
    ASSERT_EQ(reason(call(paths::kUserNew, "m=DelSSOSessionKey", device)), "(accepted)");
    EXPECT_TRUE(services.accounts->knows(device));
}

}  // namespace
}  // namespace standin::testing
