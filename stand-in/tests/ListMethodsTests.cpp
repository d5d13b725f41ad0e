/*
 * Checks list replies, the saving of specialties, the error log and the address of a full text.
 * Requests go through the fixture's server, and the replies are compared with its catalogue and
 * accounts. Where a reply alone is not enough, the tests look at what was left behind: the choice
 * stored for a device, the requests the server recorded, or the file behind a returned address.
 */
#include "stand-in/tests/StandinFixture.h"

#include "stand-in/servlets/LiteratureListServlet.h"
#include "stand-in/servlets/SpecialtyServlet.h"

namespace standin::testing {
namespace {

using nlohmann::json;

// Adds nothing to the fixture; a class of its own gives these tests their suite name.
class ListMethodsTest : public StandinTest {};

TEST_F(ListMethodsTest, FavoritesNeedALoginKey) {
    const json refused = parsed(post(literature, "m=GetLiteratureListByUserFav&sessionKey=null"));
    EXPECT_FALSE(refused["resultObj"]["result"].get<bool>());
    EXPECT_EQ(refused["resultObj"]["reason"], "请先登录");

    const std::string doctor = services.accounts->issueKey(UserAccounts::kDoctorId);
    const json reply = parsed(post(literature, "m=GetLiteratureListByUserFav&sessionKey=" + doctor));
    ASSERT_TRUE(reply["resultObj"]["result"].get<bool>());
    ASSERT_EQ(reply["obj"].size(), 10u);
    EXPECT_EQ(reply["numRows"], 10);
    // The sample favourites start at the sixth article, so a reply that merely listed the
    // catalogue from its beginning would fail here.
    EXPECT_EQ(reply["obj"][0]["itemID"], services.catalog->articles()[5]["itemID"]);
    EXPECT_TRUE(reply["obj"][0].contains("attachList"));
}

// No page size is sent, and then the whole list comes back at once. Both methods also accept
// "null" as the key.
TEST_F(ListMethodsTest, CollectionListsCarryEveryCollection) {
    for (const char* method : {"getLiteraturegroupBySpecialty", "getLiteraturegroupByLoginStatus"}) {
        const json reply = parsed(post(literature, std::string("m=") + method + "&sessionKey=null"));
        ASSERT_TRUE(reply["resultObj"]["result"].get<bool>()) << method;
        EXPECT_EQ(reply["obj"].size(), services.catalog->collections().size()) << method;
        EXPECT_EQ(reply["obj"][0]["itemID"], services.catalog->collections()[0]["itemID"]) << method;
    }
}

TEST_F(ListMethodsTest, SpecialtySaveChecksTheIdsAndTheKey) {
    const std::string device = services.accounts->issueKey(0);
    struct Case {
        std::string idArr;
        std::string key;
        bool saved;
        std::string reason;  // of a refusal, when it matters
    };
    // The order of the rows matters: the first stores 301 and 302, the second replaces them with
    // 301, and the refused rows after it must leave that alone. %2C is a comma, so the first row
    // also shows that a trailing comma is accepted, while commas without an id are not.
    const Case cases[] = {{"301%2C302%2C", device, true, ""},
                          {"301", device, true, ""},
                          {"999%2C", device, false, ""},
                          {"", device, false, ""},
                          {"%2C%2C", device, false, ""},
                          {"301", "null", false, "登录已失效，请重新登录"},
                          {"301", "", false, "登录已失效，请重新登录"},
                          {"301", "K000000000000", false, "登录已失效，请重新登录"}};
    for (const auto& c : cases) {
        const std::string body =
            "idArr=" + c.idArr + "&m=SaveSpecialtyByDeviceID&groupName=literature&sessionKey=" + c.key;
        auto result = client().Post(paths::kUserNew, body, "application/x-www-form-urlencoded");
        const json reply = parsed(result);
        EXPECT_EQ(reply["resultObj"]["result"].get<bool>(), c.saved) << c.idArr << " " << c.key;
        // An empty reason in the table means that the text is not compared, not that the reply has
        // none.
        if (!c.reason.empty()) {
            EXPECT_EQ(reply["resultObj"]["reason"], c.reason) << c.key;
        }
    }
    EXPECT_EQ(services.accounts->chosenOnDevice(services.accounts->deviceOf(device)), std::vector<long long>{301})
        << "the last accepted choice, untouched by the refusals";
    // Empty pieces between commas are dropped: "12,34," gives two ids and ",,7" gives one.
    EXPECT_EQ(SpecialtyServlet::ids("12,34,"), (std::vector<std::string>{"12", "34"}));
    EXPECT_EQ(SpecialtyServlet::ids(",,7"), (std::vector<std::string>{"7"}));
}

TEST_F(ListMethodsTest, ErrorLogNeedsText) {
    const json empty = parsed(post(paths::kMessagePush, "m=UpdateErrorLog"));
    EXPECT_FALSE(empty["resultObj"]["result"].get<bool>());
    const json reply = parsed(post(paths::kMessagePush, "m=UpdateErrorLog&errorMsg=crash%20at%2012%3A00"));
    EXPECT_TRUE(reply["resultObj"]["result"].get<bool>());
    // The server records the refused request too, so there are two entries and the one with the
    // text is at index 1. Its parameter is read back decoded, with %20 as a space and %3A as a
    // colon.
    const auto logged = server->requestsFor(paths::kMessagePush, "UpdateErrorLog");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].param("errorMsg"), "crash at 12:00");
}

TEST_F(ListMethodsTest, FullTextAddressByGet) {
    const auto& article = services.catalog->articles()[0];
    // The id is taken from the catalogue; if several attachments were of type pdf, the last would
    // be used.
    std::string attachId;
    for (const auto& attach : article["attachList"])
        if (attach["attachtype"] == "pdf") attachId = attach["attachId"];
    ASSERT_FALSE(attachId.empty());
    auto result = client().Get((literature + "?m=DownloadPDF&attachId=" + attachId + "&sessionKey=null").c_str());
    const json reply = parsed(result);
    ASSERT_TRUE(reply["resultObj"]["result"].get<bool>());
    const std::string address = reply["obj"];
    const std::string prefix = server->baseUrl();
    // The address is absolute. The client is already bound to the server, so the prefix is checked
    // and then cut off to leave the path to fetch.
    ASSERT_EQ(address.rfind(prefix, 0), 0u);
    auto pdf = client().Get(address.substr(prefix.size()).c_str());
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->status, 200);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // body begins with the PDF signature.
    EXPECT_EQ(pdf->body.rfind("%PDF", 0), 0u);
}

}  // namespace
}  // namespace standin::testing
