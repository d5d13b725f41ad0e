/*
 * Tests the journal methods: the tab lists, the paged and filtered catalogue, subscribing, and the
 * articles of a journal. Requests are handed straight to server->respond, so no socket is
 * involved, yet routing, keys and injected failures still apply. Session keys are obtained as a
 * client would get them, by registering a device and then logging in with the device's key. Some
 * tests also call JournalServlet's static functions to compare the replies with the data behind
 * them.
 */
#include "stand-in/tests/StandinFixture.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/JournalServlet.h"

namespace standin::testing {
namespace {

using nlohmann::json;

class JournalServletTest : public StandinTest {
protected:
    // Builds a POST by hand and runs it in process. The parameters are plain decoded values here,
    // so nothing needs URL encoding.
    json call(const std::string& path, std::map<std::string, std::string> params) {
        Request request;
        request.method = "POST";
        request.path = path;
        request.params = std::move(params);
        // A body that is not JSON comes back as a discarded value instead of an exception, which
        // the last test relies on.
        return json::parse(server->respond(request).body, nullptr, false);
    }
    json journals(std::map<std::string, std::string> params) { return call(literature, std::move(params)); }

    // Registers a device and returns its key. Both the device information sent and the key
    // received are encrypted with SharedCipher; if the key cannot be decrypted the result is an
    // empty string.
    std::string deviceKey() {
        const json reply =
            call(paths::kUser, {{"m", "DeviceRegister"}, {"deviceInfo", SharedCipher::encrypt("phone")}});
        return SharedCipher::decrypt(reply["obj"].get<std::string>()).value_or("");
    }
    std::string userKey(const std::string& login) {
        // Logging in takes a session key itself, so a device is registered first on each call. The
        // key returned afterwards belongs to the account and not to the device.
        const json reply = call(paths::kUserNew, {{"m", "LoginV2"},
                                                  {"sessionKey", deviceKey()},
                                                  {"Account", login},
                                                  {"UserPassword", UserAccounts::kPassword}});
        return SharedCipher::decrypt(reply["obj"]["sessionKey"].get<std::string>()).value_or("");
    }
    // Keeps the order of the rows, so comparing the result with a list checks the order as well as
    // the contents.
    static std::vector<std::string> ids(const json& reply) {
        std::vector<std::string> out;
        for (const auto& row : reply["obj"]) out.push_back(row["itemID"]);
        return out;
    }
    static bool ok(const json& reply) { return reply["resultObj"]["result"].get<bool>(); }
};

TEST_F(JournalServletTest, TheTabListsFollowTheKey) {
    const std::string device = deviceKey();
    const json recommended =
        journals({{"m", "getRemmendJournalByUserDeviceID"}, {"rtype", "1"}, {"sessionKey", device}});
    ASSERT_TRUE(ok(recommended));
    EXPECT_EQ(recommended["obj"].size(), 6u);
    EXPECT_EQ(recommended["datestr"], JournalServlet::kDefaultDate);
    EXPECT_TRUE(recommended["obj"][0]["isRecommend"].get<bool>());

    // Subscriptions belong to an account. A valid device key is therefore refused with a request
    // to log in, and the unknown key tried next is refused too.
    const json refused = journals({{"m", "getJournalByDefineSpecialty2"}, {"rtype", "3"}, {"sessionKey", device}});
    EXPECT_FALSE(ok(refused));
    EXPECT_EQ(refused["resultObj"]["reason"], "请先登录");
    EXPECT_FALSE(ok(journals({{"m", "getJournalByDefineSpecialty2"}, {"rtype", "3"}, {"sessionKey", "stolen"}})));

    const json mine =
        journals({{"m", "getJournalByDefineSpecialty2"}, {"rtype", "3"}, {"sessionKey", userKey("13800000001")}});
    ASSERT_TRUE(ok(mine));
    // The login 13800000001 is the doctor's account, so the list must match the doctor's seeded
    // subscriptions in the same order.
    EXPECT_EQ(ids(mine), JournalServlet::seededSubscriptions(UserAccounts::kDoctorId));
    EXPECT_EQ(mine["datestr"], JournalServlet::kDefaultDate);
}

TEST_F(JournalServletTest, RowsCarryTheFieldVariants) {
    const json all = JournalServlet::journals(*services.catalog);
    // The servlet's list is longer than the catalogue's own, because kEditions further entries are
    // added to it.
    ASSERT_EQ(all.size(), services.catalog->journals().size() + JournalServlet::kEditions);
    // The first five rows show every form updateNum can take here: text, number, text again,
    // absent and null. The checks go by position, so reordering the journals breaks them.
    EXPECT_EQ(all[0]["updateNum"], "0");
    EXPECT_EQ(all[1]["updateNum"], 3);
    EXPECT_EQ(all[2]["updateNum"], "12");
    EXPECT_FALSE(all[3].contains("updateNum"));
    EXPECT_TRUE(all[4]["updateNum"].is_null());
    EXPECT_TRUE(all[0]["impact_f_forIOS"].is_string());
    // This is the four-letter text null, not a JSON null, so a reader that only tests for null
    // would take it as a value.
    EXPECT_EQ(all[1]["impact_f_forIOS"], "null");
    EXPECT_FALSE(all[2].contains("impact_f_forIOS"));

    const json page = journals({{"m", "getRemmendJournalByLoginStatus"},
                                {"rtype", "3"},
                                {"pageIndex", "0"},
                                {"pageSize", "20"},
                                {"sessionKey", deviceKey()}});
    ASSERT_TRUE(ok(page));
    for (const auto& row : page["obj"])
        EXPECT_FALSE(row["subscibe"].is_null()) << "every journal counts its subscribers: " << row["itemName"];
    // For row 4 the sum is 120 + 148 + 1 = 269, where the final 1 is the doctor's own
    // subscription. The count is therefore made up of a base and the real subscribers.
    EXPECT_EQ(page["obj"][4]["subscibe"], 120 + 4 * 37 + 1) << "the seeded doctor is one of them";
    // The same field is text in one row and a number in another, so its type cannot be relied on.
    EXPECT_TRUE(page["obj"][5]["subscibe"].is_string());
    EXPECT_TRUE(page["obj"][0]["subscibe"].is_number());
}

TEST_F(JournalServletTest, TheCatalogueIsPagedAndFiltered) {
    const std::string key = deviceKey();
    auto page = [&](const std::string& index) {
        return journals({{"m", "getRemmendJournalByLoginStatus"},
                         {"rtype", "3"},
                         {"pageIndex", index},
                         {"pageSize", "20"},
                         {"sessionKey", key}});
    };
    const json first = page("0"), second = page("1"), third = page("2");
    // Thirty journals at 20 a page give 20, then 10, then an empty page past the end, while
    // numRows stays at 30.
    EXPECT_EQ(first["obj"].size(), 20u);
    EXPECT_EQ(second["obj"].size(), 10u);
    EXPECT_EQ(third["obj"].size(), 0u);
    EXPECT_EQ(first["numRows"], 30);

    const std::string specialty = services.catalog->specialties()[1]["itemID"];
    const json filtered = journals({{"m", "getJournalBySpecialtyID"},
                                    {"specialtyid", specialty},
                                    {"pageIndex", "0"},
                                    {"pageSize", "20"},
                                    {"sessionKey", key}});
    ASSERT_TRUE(ok(filtered));
    ASSERT_EQ(filtered["obj"].size(), 2u) << "the journal and its English edition";
    for (const auto& row : filtered["obj"]) EXPECT_EQ(row["specialtyID"], specialty);
    // Leaving out specialtyid is an error; it does not fall back to the unfiltered list.
    EXPECT_FALSE(ok(journals({{"m", "getJournalBySpecialtyID"}, {"sessionKey", key}})));
}

TEST_F(JournalServletTest, TheSamplesAgreeWithThemselves) {
    // A specialty of the catalogue lists the journals of its field.
    struct Case {
        std::string specialty;
        std::string journal;
    } cases[] = {{"普通外科", "中华外科杂志"},
                 {"儿科", "中华儿科杂志"},
                 {"神经内科", "中华神经科杂志"},
                 {"眼科", "中华眼科杂志"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specialty);
        std::string specialty;
        for (const auto& s : services.catalog->specialties())
            if (s["itemName"] == c.specialty) specialty = s["itemID"];
        // The id is looked up by name, so a specialty that has been renamed or removed stops the
        // test here and not with a confusing empty list.
        ASSERT_FALSE(specialty.empty());
        const json listed = journals({{"m", "getJournalBySpecialtyID"},
                                      {"specialtyid", specialty},
                                      {"pageIndex", "0"},
                                      {"pageSize", "20"},
                                      {"sessionKey", "null"}});
        ASSERT_TRUE(ok(listed));
        std::vector<std::string> names;
        for (const auto& row : listed["obj"]) names.push_back(row["itemName"]);
        // Both the contents and the order count: for 眼科 the list must be 中华眼科杂志 followed by
        // 中华眼科杂志（英文版）, and nothing else.
        EXPECT_EQ(names, (std::vector<std::string>{c.journal, c.journal + "（英文版）"}));
    }
    // A journal that says it has new articles has at least that many.
    for (const auto& journal : JournalServlet::journals(*services.catalog)) {
        const std::string id = journal["itemID"];
        SCOPED_TRACE(id);
        long long count = 0;
        if (journal.contains("updateNum")) {
            const json& n = journal["updateNum"];
            // Brings the forms of updateNum to one number: the text 12 and the number 12 both give
            // 12, while null, like an absent field, leaves 0 and so asks nothing of the journal.
            count = n.is_string() ? std::stoll(n.get<std::string>()) : n.is_number() ? n.get<long long>() : 0;
        }
        EXPECT_GE(static_cast<long long>(JournalServlet::articlesOf(*services.catalog, id).size()), count);
    }
}

TEST_F(JournalServletTest, SubscribingChecksTheKeyAndTheStatus) {
    struct Case {
        std::string login;
        std::string reason;
    };
    // (A not-activated account cannot log in here, so the activation refusal is not reached.)
    const Case refusals[] = {{"", "请先登录"}, {"13800000003", "请先选择身份"}};
    for (const auto& c : refusals) {
        // An empty login stands for a visitor who has only registered a device, which is what
        // leads to the first refusal.
        const std::string key = c.login.empty() ? deviceKey() : userKey(c.login);
        const json reply =
            journals({{"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", "1010"}, {"sessionKey", key}});
        EXPECT_FALSE(ok(reply)) << c.login;
        EXPECT_EQ(reply["resultObj"]["reason"], c.reason) << c.login;
    }

    const std::string key = userKey("13800000002");
    // Reads the subscriptions back through the server each time, so the checks see what was stored
    // and not just the reply to the change.
    auto mine = [&] {
        return ids(journals({{"m", "getJournalByDefineSpecialty2"}, {"rtype", "3"}, {"sessionKey", key}}));
    };
    EXPECT_EQ(mine(), (std::vector<std::string>{"1002", "1004"}));
    const json added = journals({{"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", "1010"}, {"sessionKey", key}});
    EXPECT_EQ(added["resultObj"]["result"], true);
    // A new subscription goes to the end, and cancelling one leaves the others in their order.
    EXPECT_EQ(mine(), (std::vector<std::string>{"1002", "1004", "1010"}));
    journals({{"m", "subscibeJournal"}, {"doWhat", "cancel"}, {"idArr", "1002"}, {"sessionKey", key}});
    EXPECT_EQ(mine(), (std::vector<std::string>{"1004", "1010"}));

    const json page = journals(
        {{"m", "getRemmendJournalByLoginStatus"}, {"pageIndex", "0"}, {"pageSize", "20"}, {"sessionKey", key}});
    // Rows follow the journal ids from 1001, so row 9 is 1010, just added, and row 1 is 1002, just
    // cancelled.
    EXPECT_EQ(page["obj"][9]["isSubscibe"], 1);
    EXPECT_EQ(page["obj"][1]["isSubscibe"], 0);
    // An id that no journal has is refused, and so is an unknown action: drop is not taken as
    // cancel even though 1010 is subscribed.
    EXPECT_FALSE(ok(journals({{"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", "77"}, {"sessionKey", key}})));
    EXPECT_FALSE(ok(journals({{"m", "subscibeJournal"}, {"doWhat", "drop"}, {"idArr", "1010"}, {"sessionKey", key}})));
}

TEST_F(JournalServletTest, ArticlesComeTwentyAPage) {
    struct Case {
        std::string id;
        std::vector<size_t> pages;
        long long numRows;
    };
    // The cases cover the page edges: 45 ends in a short page of 5, 20 fills one page exactly and
    // is followed by an empty one, 24 leaves 4, and 1016 has no articles at all. numRows must be
    // the same on every page.
    const Case cases[] = {
        {"1001", {20, 20, 5, 0}, 45}, {"1002", {20, 0}, 20}, {"1003", {20, 4, 0}, 24}, {"1016", {0}, 0}};
    for (const auto& c : cases) {
        for (size_t p = 0; p < c.pages.size(); ++p) {
            const json reply = journals({{"m", "GetLiteratureListByMagazineName"},
                                         {"magazineId", c.id},
                                         {"pageIndex", std::to_string(p)},
                                         {"sessionKey", "null"}});
            ASSERT_TRUE(ok(reply)) << c.id;
            EXPECT_EQ(reply["obj"].size(), c.pages[p]) << c.id << " page " << p;
            EXPECT_EQ(reply["numRows"], c.numRows) << c.id;
        }
    }
    const json first = journals({{"m", "GetLiteratureListByMagazineName"}, {"magazineId", "1001"}, {"pageIndex", "0"}});
    EXPECT_EQ(first["obj"][0]["itemGroupName"], "中华医学杂志");
    EXPECT_TRUE(first["obj"][0].contains("attachList"));
    // An unknown journal is refused, unlike 1016 above, which is known but empty and answers
    // successfully.
    EXPECT_FALSE(ok(journals({{"m", "GetLiteratureListByMagazineName"}, {"magazineId", "x"}})));
}

TEST_F(JournalServletTest, TheUpdateDateSwitchesAndFailuresApply) {
    // The date is changed through the control endpoint of the same server, so the next list must
    // already carry it in place of kDefaultDate.
    call(paths::kControl, {{"m", "setJournalDate"}, {"value", "20131215"}});
    const json reply =
        journals({{"m", "getRemmendJournalByUserDeviceID"}, {"rtype", "1"}, {"sessionKey", deviceKey()}});
    EXPECT_EQ(reply["datestr"], "20131215");

    server->setFailure(literature, "getRemmendJournalByUserDeviceID", Failure::refuse("服务维护中"));
    const json refused =
        journals({{"m", "getRemmendJournalByUserDeviceID"}, {"rtype", "1"}, {"sessionKey", deviceKey()}});
    EXPECT_EQ(refused["resultObj"]["reason"], "服务维护中");
    server->setFailure(literature, "GetLiteratureListByMagazineName", Failure::nonJson());
    // The injected body is not JSON, so call hands back a discarded value; nothing may be indexed
    // in it.
    EXPECT_TRUE(journals({{"m", "GetLiteratureListByMagazineName"}, {"magazineId", "1001"}}).is_discarded());
}

}  // namespace
}  // namespace standin::testing
