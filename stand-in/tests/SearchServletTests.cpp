/*
 * Checks the search methods and the feedback page by the answers of a started server. The table,
 * paging and failure tests send HTTP requests through the fixture's client, while the subscription
 * test hands requests straight to the server object after logging in through the account methods.
 * Expected site rows are read from the catalogue the server itself was started with, so they
 * follow its data. The server belongs to one test, so a failure set or a journal subscribed to in
 * one test does not reach the next.
 */
#include "stand-in/tests/StandinFixture.h"

#include "stand-in/SharedCipher.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/SearchServlet.h"

#include <algorithm>

namespace standin::testing {
namespace {

using nlohmann::json;

// Adds direct calls to the fixture, so a test can pass plain parameter values without
// percent-encoding them.
class SearchServletTest : public StandinTest {
protected:
    // Skips the HTTP layer by calling respond itself. Parsing is told not to throw, so a body that
    // is no JSON comes back as a discarded value.
    json call(const std::string& path, std::map<std::string, std::string> params) {
        Request request;
        request.method = "POST";
        request.path = path;
        request.params = std::move(params);
        return json::parse(server->respond(request).body, nullptr, false);
    }
    // Logging in takes two steps in a fixed order: DeviceRegister yields an encrypted device key
    // in obj, and LoginV2 needs that key decrypted as its sessionKey. The login reply carries the
    // user's key, again encrypted, under obj.sessionKey. A key that cannot be decrypted becomes an
    // empty string here, so the trouble shows up in the caller's checks.
    std::string userKey(const std::string& login) {
        const json device =
            call(paths::kUser, {{"m", "DeviceRegister"}, {"deviceInfo", SharedCipher::encrypt("phone")}});
        const json reply =
            call(paths::kUserNew, {{"m", "LoginV2"},
                                   {"sessionKey", SharedCipher::decrypt(device["obj"].get<std::string>()).value_or("")},
                                   {"Account", login},
                                   {"UserPassword", UserAccounts::kPassword}});
        return SharedCipher::decrypt(reply["obj"]["sessionKey"].get<std::string>()).value_or("");
    }
};

TEST_F(SearchServletTest, SearchesPageAndSuggest) {
    struct Case {
        const char* query;
        bool rows;          // some rows came
        bool moreThanPage;  // numRows above the page size
        // A null pointer demands that the field is absent, while any other pointer, even one to an
        // empty string, demands that it is present and equal.
        const char* word;   // nullptr: no `word`
    };
    // Search and searchJournal read their term from keyword, searchFromPubmed from searchKey.
    // Chinese terms are percent-encoded UTF-8, three bytes to a character, so the six escapes of
    // the first row make two characters.
    const Case cases[] = {
        {"m=Search&keyword=%E6%82%A3%E8%80%85&pageIndex=0&pageSize=20", true, true, nullptr},  // 患者
        {"m=Search&keyword=THERAPY&pageIndex=0&pageSize=20", true, true, nullptr},
        {"m=Search&keyword=%E4%B8%AD%E5%8D%8E%E7%9C%BC%E7%A7%91%E6%9D%82%E5%BF%97&pageIndex=0&pageSize=20", true, false,
         nullptr},  // 中华眼科杂志
        {"m=Search&keyword=%E8%82%BA%E7%99%8C&pageIndex=0&pageSize=20", true, false, "肺;非小细胞肺癌;靶向治疗"},
        {"m=Search&keyword=%E5%BF%83%E6%A2%97&pageIndex=0&pageSize=20", false, false, "心;心肌梗死;急性心肌梗死"},
        {"m=Search&keyword=%E7%BD%95%E8%A7%81%E7%97%85&pageIndex=0&pageSize=20", false, false, ""},
        {"m=Search&keyword=zzzz&pageIndex=0&pageSize=20", false, false, nullptr},
        {"m=Search&keyword=&pageIndex=0&pageSize=20", false, false, nullptr},
        {"m=searchFromPubmed&searchKey=patients&pageIndex=0&pageSize=20", true, true, nullptr},
        {"m=searchFromPubmed&searchKey=diabetis&pageIndex=0&pageSize=20", false, false, "a;diabetes;type 2 diabetes"},
        {"m=searchFromPubmed&searchKey=&pageIndex=0&pageSize=20", false, false, nullptr},
        {"m=searchJournal&keyword=%E4%B8%AD%E5%8D%8E&pageIndex=0&pageSize=20", true, true, nullptr},  // 中华
        {"m=searchJournal&keyword=%E8%8B%B1%E6%96%87%E7%89%88&pageIndex=0&pageSize=20", true, false, nullptr},
    };
    for (const auto& c : cases) {
        const json reply = parsed(post(literature, c.query + std::string("&sessionKey=null")));
        // A failed request parses to null and a bad body to a discarded value. Both stop the test
        // here, before the lookups below could throw on them.
        ASSERT_TRUE(reply.is_object()) << c.query;
        EXPECT_TRUE(reply["resultObj"]["result"].get<bool>()) << c.query;
        EXPECT_EQ(!reply["obj"].empty(), c.rows) << c.query;
        // numRows counts all matches and obj holds one page of them. The 20 repeats the pageSize
        // of the table's queries, so exactly 20 matches still count as one page.
        EXPECT_EQ(reply["numRows"].get<long long>() > 20, c.moreThanPage) << c.query;
        EXPECT_LE(reply["obj"].size(), 20u) << c.query;
        // The default given to value is a null json, so a missing field fails the comparison
        // instead of throwing.
        if (c.word)
            EXPECT_EQ(reply.value("word", json()), c.word) << c.query;
        else
            EXPECT_FALSE(reply.contains("word")) << c.query;
    }
}

// Works through the three kinds of result row in turn: journals, PubMed entries and site articles.
TEST_F(SearchServletTest, PagesFollowTheIndexAndRowsCarryTheirFields) {
    const json first =
        parsed(post(literature, "m=searchJournal&keyword=%E4%B8%AD%E5%8D%8E&pageIndex=0&pageSize=20&sessionKey=null"));
    const json second =
        parsed(post(literature, "m=searchJournal&keyword=%E4%B8%AD%E5%8D%8E&pageIndex=1&pageSize=20&sessionKey=null"));
    ASSERT_EQ(first["obj"].size(), 20u);
    // The second page must hold all that the first left over: with 27 matches it would have 7
    // rows. This works only while the keyword matches at most 40 journals, because a page stops at
    // 20.
    EXPECT_EQ(second["obj"].size(), first["numRows"].get<size_t>() - 20);
    EXPECT_NE(first["obj"][0]["itemID"], second["obj"][0]["itemID"]);
    // Keys are matched letter by letter, so the spelling isSubscibe is part of what the reply must
    // keep.
    for (const char* key : {"itemID", "itemName", "picUrl", "isSubscibe"})
        EXPECT_TRUE(first["obj"][0].contains(key)) << key;

    const json pubmed =
        parsed(post(literature, "m=searchFromPubmed&searchKey=patients&pageIndex=0&pageSize=20&sessionKey=null"));
    // Counts rows instead of demanding a space in each one. An empty result would skip the loop,
    // leave the count at 0 and fail the check after it.
    int spaced = 0;
    for (const auto& row : pubmed["obj"]) {
        for (const char* key : {"itemUID", "itemName", "literaturereference", "description", "url"})
            EXPECT_TRUE(row[key].is_string()) << key;
        if (row["url"].get<std::string>().find(' ') != std::string::npos) ++spaced;
    }
    EXPECT_GT(spaced, 0) << "some addresses carry spaces";

    // Site rows: each article as the catalogue has it, its Chinese title and its English one.
    const json site =
        parsed(post(literature, "m=Search&keyword=%E6%82%A3%E8%80%85&pageIndex=0&pageSize=20&sessionKey=null"));
    ASSERT_EQ(site["obj"].size(), 20u);
    for (const auto& row : site["obj"]) {
        // Finds the article by itemUID, then compares the whole object, so a field added, dropped
        // or changed on the way out fails the test. The check for end must come before the
        // iterator is dereferenced.
        const auto same = std::find_if(services.catalog->articles().begin(), services.catalog->articles().end(),
                                       [&](const json& a) { return a["itemUID"] == row["itemUID"]; });
        ASSERT_NE(same, services.catalog->articles().end());
        EXPECT_EQ(row, *same);
    }
}

// Runs one search three times, before and after subscribing and then as another caller, so that
// only the session key or the subscription can change the flag.
TEST_F(SearchServletTest, JournalRowsFollowTheCallersSubscriptions) {
    // The journal the student does not subscribe to at start: 中华外科杂志.
    const std::map<std::string, std::string> search = {
        {"m", "searchJournal"}, {"keyword", "中华外科杂志"}, {"pageIndex", "0"}};
    const std::string key = userKey("13800000002");
    // Copies the shared parameters on each call, so one caller's key never stays behind in the
    // next search.
    auto as = [&](const std::string& sessionKey) {
        auto params = search;
        params["sessionKey"] = sessionKey;
        return call(literature, params);
    };
    const json before = as(key);
    ASSERT_FALSE(before["obj"].empty());
    EXPECT_EQ(before["obj"][0]["isSubscibe"], 0);
    // The identifier comes from the search reply and goes back as idArr, which shows that the two
    // methods agree on it.
    const std::string id = before["obj"][0]["itemID"];
    const json added =
        call(literature, {{"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", id}, {"sessionKey", key}});
    ASSERT_TRUE(added["resultObj"]["result"].get<bool>());
    EXPECT_EQ(as(key)["obj"][0]["isSubscibe"], 1);
    EXPECT_EQ(as("null")["obj"][0]["isSubscibe"], 0) << "another caller sees its own flag";
}

TEST_F(SearchServletTest, FeedbackPageShowsWhatItGotAndFailuresApply) {
    // Once decoded, the key is K+1 and info starts with a bold tag. The page must show that tag as
    // escaped text, and the key is looked for in its decoded form.
    auto page = client().Get("/feedback2.html?sessionKey=K%2B1&vPage=&info=%3Cb%3E%E5%B8%8C%E6%9C%9B");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("&lt;b&gt;希望"), std::string::npos) << page->body;
    EXPECT_EQ(page->body.find("K+1"), std::string::npos) << "the key is never shown";

    // A failure is set for a path and a method name. The refusal still arrives as a normal JSON
    // envelope, with result false and the given reason.
    server->setFailure(literature, "Search", Failure::refuse("维护中"));
    const json refused = parsed(post(literature, "m=Search&keyword=a&pageIndex=0&pageSize=20"));
    EXPECT_FALSE(refused["resultObj"]["result"].get<bool>());
    EXPECT_EQ(refused["resultObj"]["reason"], "维护中");
    server->setFailure(literature, "searchJournal", Failure::nonJson());
    // A discarded value means that a body arrived and was not JSON. A lost connection would have
    // given null and failed this check.
    EXPECT_TRUE(parsed(post(literature, "m=searchJournal&keyword=a")).is_discarded());
    // The page is requested without an m parameter, so no method name goes with its path. The 500
    // is still a complete HTTP answer, which is why the result itself must be true.
    server->setFailure(SearchServlet::kFeedbackPage, "", Failure::serverError());
    auto failed = client().Get("/feedback2.html?sessionKey=K");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
}

}  // namespace
}  // namespace standin::testing
