/*
 * Drives the collection, keyword, favourite and search methods of the literature path and compares
 * the replies with the catalogue and with fixed counts. The set-up issues three keys, for a
 * doctor, a student and a device nobody is logged in on, and call puts the chosen key at the end
 * of a query. The tests that change a list read it back under a renewed key of the same user and
 * under the other user's key, which shows that the state hangs on the user. The counts depend on
 * the sample data, so a change there has to be followed here.
 */
#include "stand-in/tests/StandinFixture.h"

#include "stand-in/servlets/ArticleServlet.h"
#include "stand-in/servlets/CollectionServlet.h"
#include "stand-in/servlets/KeywordServlet.h"

namespace standin::testing {
namespace {

using nlohmann::json;

// The library methods with keys of known users made by the stand-in's accounts.
class LibraryServletTest : public StandinTest {
protected:
    // The base set-up goes first, because the keys are issued from its services.
    void SetUp() override {
        StandinTest::SetUp();
        accounts = services.accounts;
        doctor = accounts->issueKey(UserAccounts::kDoctorId);
        student = accounts->issueKey(UserAccounts::kStudentId);
        device = accounts->issueKey(0);
    }
    // Neither part is encoded here, so a query has to arrive percent-encoded. The word "null"
    // stands in the place of a key for requests without one.
    json call(const std::string& key, const std::string& query) const {
        return parsed(post(literature, query + "&sessionKey=" + key));
    }
    static bool ok(const json& reply) { return reply["resultObj"]["result"].get<bool>(); }
    // Keeps the order of the reply, which the keyword test relies on when it takes the last word
    // as the one just added.
    static std::vector<std::string> words(const json& reply) {
        std::vector<std::string> out;
        for (const auto& row : reply["obj"]) out.push_back(row["keyword"]);
        return out;
    }

    std::shared_ptr<UserAccounts> accounts;
    std::string doctor, student, device;
};

TEST_F(LibraryServletTest, CollectionListsPageByTheAskedSize) {
    const json first = call("null", "m=getLiteraturegroupBySpecialty&pageSize=10&rtype=2&pageIndex=0");
    ASSERT_TRUE(ok(first));
    EXPECT_EQ(first["obj"].size(), 10u);
    EXPECT_EQ(first["numRows"], 25);
    // 25 collections at 10 a page leave 25 - 2 * 10 = 5 for page 2, and page 3 lies past the end:
    // it has no rows.
    EXPECT_EQ(call("null", "m=getLiteraturegroupBySpecialty&pageSize=10&pageIndex=2")["obj"].size(), 5u);
    EXPECT_TRUE(call("null", "m=getLiteraturegroupBySpecialty&pageSize=10&pageIndex=3")["obj"].empty());

    // The recommended list depends on the login state.
    const json out = call(device, "m=getLiteraturegroupByLoginStatus&pageSize=10&pageIndex=0");
    const json in = call(doctor, "m=getLiteraturegroupByLoginStatus&pageSize=10&pageIndex=0");
    EXPECT_EQ(out["obj"][0]["isSubscibe"], 0);
    EXPECT_EQ(in["obj"][0]["isSubscibe"], 1);
    EXPECT_NE(out["obj"][0]["itemID"], in["obj"][0]["itemID"]);
}

TEST_F(LibraryServletTest, CollectionArticlesComeTwentyAPage) {
    const auto& collections = services.catalog->collections();
    // The total stays the same whichever page is asked for: 45 articles give 5 rows on page 2, and
    // 20 articles fill page 0 and leave page 1 empty with a total of 20. A collection without
    // articles is still a success.
    struct Case {
        std::size_t collection;
        long page;
        std::size_t rows;
        long long total;
    };
    for (const Case& c :
         {Case{0, 0, 20, 45}, Case{0, 2, 5, 45}, Case{1, 0, 20, 20}, Case{1, 1, 0, 20}, Case{2, 0, 0, 0}}) {
        const std::string id = collections[c.collection]["itemID"];
        const json reply =
            call("null", "m=GetLiteratureListByGroupID&groupId=" + id + "&pageIndex=" + std::to_string(c.page));
        ASSERT_TRUE(ok(reply));
        EXPECT_EQ(reply["obj"].size(), c.rows) << id << " page " << c.page;
        EXPECT_EQ(reply["numRows"], c.total);
    }
    // An id that no collection has is refused, unlike the empty collection above.
    EXPECT_FALSE(ok(call("null", "m=GetLiteratureListByGroupID&groupId=42&pageIndex=0")));
}

TEST_F(LibraryServletTest, KeywordsArePerUserAndCountTheirArticles) {
    for (const std::string& key : {std::string("null"), device})
        EXPECT_FALSE(ok(call(key, "m=GetUserKeywordList"))) << key;

    const json list = call(doctor, "m=GetUserKeywordList");
    ASSERT_TRUE(ok(list));
    EXPECT_EQ(words(list), KeywordServlet::sampleKeywords());
    for (const auto& row : list["obj"])
        EXPECT_EQ(row["numrelationfiles"], KeywordServlet::articlesFor(*services.catalog, row["keyword"]).size());

    // "脓毒症" in UTF-8, percent-encoded.
    const json added = call(doctor, "m=AddKeyword&keyword=%E8%84%93%E6%AF%92%E7%97%87");
    // The reply to a change is the whole new list, with the added word at its end.
    ASSERT_TRUE(ok(added));
    EXPECT_EQ(words(added).back(), "脓毒症");
    EXPECT_GT(added["obj"].back()["numrelationfiles"].get<int>(), 0);
    // %20 is a single space: a blank keyword is refused, and the list checked next shows it was
    // not added.
    EXPECT_FALSE(ok(call(doctor, "m=AddKeyword&keyword=%20")));

    const json removed = call(doctor, "m=RemoveKeyword&keyword=%E9%AB%98%E8%A1%80%E5%8E%8B");  // 高血压
    EXPECT_EQ(words(removed), (std::vector<std::string>{"糖尿病", "肺癌", "脓毒症"}));
    // Another user keeps their own list; the same user on a new key sees the change.
    EXPECT_EQ(words(call(student, "m=GetUserKeywordList")), KeywordServlet::sampleKeywords());
    // Passing the old key renews it, so the doctor's first key is not used after this.
    const std::string again = accounts->issueKey(UserAccounts::kDoctorId, doctor);
    EXPECT_EQ(words(call(again, "m=GetUserKeywordList")), words(removed));
}

TEST_F(LibraryServletTest, FavouritesBelongToTheUserNotTheKey) {
    const json before = call(doctor, "m=GetLiteratureListByUserFav");
    ASSERT_TRUE(ok(before));
    const std::string uid = before["obj"][0]["itemUID"];
    const json after = call(doctor, "m=SubmitUserFavData&groupName=literature&type=cancel&uid=" + uid);
    ASSERT_TRUE(ok(after));
    // The one is added on the left because the sizes are unsigned and a subtraction could wrap
    // round.
    EXPECT_EQ(after["obj"].size() + 1, before["obj"].size());

    const std::string again = accounts->issueKey(UserAccounts::kDoctorId, doctor);
    EXPECT_EQ(call(again, "m=GetLiteratureListByUserFav")["obj"], after["obj"]);
    // Both users start with the same favourites, so the student's list must still equal the
    // doctor's list from before the cancel.
    EXPECT_EQ(call(student, "m=GetLiteratureListByUserFav")["obj"], before["obj"]);
    EXPECT_FALSE(ok(call(device, "m=GetLiteratureListByUserFav")));
}

TEST_F(LibraryServletTest, KeywordSearchPagesTheMatchingArticles) {
    const json all = KeywordServlet::articlesFor(*services.catalog, "糖尿病");
    // More than one page of matches is needed, or the page size and the total could not be told
    // apart.
    ASSERT_GT(all.size(), 20u);
    const json first = call("null", "m=Search&keyword=%E7%B3%96%E5%B0%BF%E7%97%85&pageIndex=0");
    ASSERT_TRUE(ok(first));
    EXPECT_EQ(first["obj"].size(), 20u);
    EXPECT_EQ(first["numRows"], all.size());
    EXPECT_EQ(first["obj"][0]["itemID"], all[0]["itemID"]);
}

}  // namespace
}  // namespace standin::testing
