/*
 * Checks the server beneath the individual services: its life cycle, how it finds a handler, the
 * reply envelope, paging, file addresses and the request log. Requests travel over HTTP to the
 * loopback port, and outcomes are read from the reply or from the server's own record of requests
 * and refused pages. Handlers are looked up by path plus the m parameter, and some tests add their
 * own to the running server. Log and handlers live as long as the one server of a test.
 */
#include "StandinFixture.h"

#include <vector>

namespace standin::testing {
namespace {

using nlohmann::json;

TEST_F(StandinTest, StartsOnLoopbackAndStopsTwice) {
    EXPECT_GT(server->port(), 0);
    EXPECT_EQ(server->baseUrl(), "http://127.0.0.1:" + std::to_string(server->port()));
    // Stopping must be repeatable, because the fixture's TearDown stops the server once more after
    // this test.
    server->stop();
    server->stop();
    EXPECT_FALSE(server->running());
    // A result is false only when no response came at all. A server still running would make it
    // true even with a 404.
    EXPECT_FALSE(client().Get("/files/pdf/fulltext-1.pdf"));
}

TEST_F(StandinTest, RoutesByMethodFromQueryFormBodyOrGet) {
    struct Case {
        const char* name;
        // The lambdas refer to the local query string and run later in the loop, so the string has
        // to outlive the table.
        std::function<httplib::Result()> send;
    };
    const std::string query = "m=GetLiteratureByUserOrDeviceID&pageIndex=1&pageSize=5";
    const std::vector<Case> cases = {
        {"query, empty body", [&] { return post(literature, query); }},
        {"form body", [&] { return client().Post(literature.c_str(), query, "application/x-www-form-urlencoded"); }},
        {"GET", [&] { return client().Get((literature + "?" + query).c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = parsed(c.send());
        ASSERT_TRUE(reply.is_object());
        EXPECT_EQ(reply["resultObj"]["result"], true);
        ASSERT_EQ(reply["obj"].size(), 5u);
        // Page numbers start at 0: index 1 with size 5 skips 1 * 5 articles, so the first row is
        // article 5.
        EXPECT_EQ(reply["obj"][0]["itemID"], services.catalog->articles()[5]["itemID"]);
        // The count covers the whole list, not the 5 rows sent.
        EXPECT_EQ(reply["numRows"], Catalog::kArticleCount);
    }
}

TEST_F(StandinTest, PagesEndCleanly) {
    struct Case {
        std::string params;
        size_t rows;
    };
    // The rows rest on a catalogue of 240 articles. Index 11 of size 20 starts at 220 and fills
    // its page, index 12 starts at 240 and finds nothing, and index 3 of size 70 starts at 210 and
    // has 30 left. A change to the article count means working these out again.
    const std::vector<Case> cases = {
        {"pageIndex=0", 20},                   // default page size
        {"pageIndex=11&pageSize=20", 20},      // last full page
        {"pageIndex=12&pageSize=20", 0},       // past the end
        {"pageIndex=3&pageSize=70", 30},       // partial last page
        {"pageIndex=-4&pageSize=10", 10},      // nonsense index reads as the first page
        {"pageIndex=abc&pageSize=0", 20},      // bad numbers fall back
        {"pageIndex=0&pageSize=100000", 100},  // capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        auto reply = parsed(post(literature, "m=GetLiteratureByUserOrDeviceID&" + c.params));
        ASSERT_TRUE(reply["obj"].is_array());
        EXPECT_EQ(reply["obj"].size(), c.rows);
        EXPECT_EQ(reply["numRows"], Catalog::kArticleCount);
    }
}

TEST_F(StandinTest, EnvelopeShapeForSuccessAndUnknownMethod) {
    auto ok = parsed(post(literature, "m=GetLiteratureByUserOrDeviceID&pageIndex=0"));
    // Compares the whole object, so an extra key in resultObj fails as well.
    EXPECT_EQ(ok["resultObj"], json({{"result", true}, {"reason", ""}}));

    for (const char* query : {"m=NoSuchMethod", "", "m="}) {
        SCOPED_TRACE(query);
        auto result = post(literature, query);
        ASSERT_TRUE(result);
        // An unknown method is not an HTTP error: the status stays 200, and callers have to read
        // result to notice the refusal.
        EXPECT_EQ(result->status, 200);
        auto reply = parsed(result);
        EXPECT_EQ(reply["resultObj"]["result"], false);
        EXPECT_FALSE(reply["resultObj"]["reason"].get<std::string>().empty());
        EXPECT_TRUE(reply["obj"].is_null());
        // A refusal leaves the count out altogether; a count of 0 would not pass.
        EXPECT_FALSE(reply.contains("numRows"));
    }
}

TEST_F(StandinTest, DownloadPdfGivesTheFullTextAddress) {
    std::string pdfId, imageId;
    for (const auto& article : services.catalog->articles()) {
        // The conditional picks which string receives the id, and whatever is not a pdf counts as
        // an image. Later attachments overwrite earlier ones until an article ends with both
        // strings filled.
        for (const auto& attach : article["attachList"]) {
            (attach["attachtype"] == "pdf" ? pdfId : imageId) = attach["id"];
        }
        if (!pdfId.empty() && !imageId.empty()) break;
    }
    auto reply = parsed(post(literature, "m=DownloadPDF&attachId=" + pdfId));
    EXPECT_EQ(reply["resultObj"]["result"], true);
    const std::string address = reply["obj"];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It must hold before the base address is cut off to leave the path for the client.
    ASSERT_EQ(address.rfind(server->baseUrl(), 0), 0u);
    auto file = client().Get(address.substr(server->baseUrl().size()).c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body.substr(0, 5), "%PDF-");

    // An attachment of another type, an id expected to be unknown and an empty id must all be
    // refused, not answered with an address.
    for (const std::string& id : {imageId, std::string("999"), std::string()}) {
        EXPECT_EQ(parsed(post(literature, "m=DownloadPDF&attachId=" + id))["resultObj"]["result"], false) << id;
    }
}

TEST_F(StandinTest, LogKeepsEveryRequest) {
    server->clearLog();
    httplib::Headers headers = {{"X-Probe", "1"}};
    // Here m is only in the query, pageIndex only in the body and sessionKey in both, which shows
    // that the two sources are merged and which one takes precedence.
    client().Post((literature + "?m=GetLiteratureByUserOrDeviceID&sessionKey=null").c_str(), headers,
                  "pageIndex=2&sessionKey=abc", "application/x-www-form-urlencoded");
    post(literature, "m=DownloadPDF&attachId=1");
    client().Get("/files/missing.png");

    const auto all = server->requests();
    // Later lines index up to all[2], so a short log has to stop the test here. The third entry
    // shows that a request for a missing file is logged too.
    ASSERT_EQ(all.size(), 3u);
    const Request& first = all[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, literature);
    EXPECT_EQ(first.param("m"), "GetLiteratureByUserOrDeviceID");
    EXPECT_EQ(first.param("pageIndex"), "2");
    EXPECT_EQ(first.param("sessionKey"), "abc");  // the body wins over the query
    EXPECT_EQ(first.body, "pageIndex=2&sessionKey=abc");
    // Sent as X-Probe and found as x-probe, so header names are looked up without regard to case.
    EXPECT_EQ(first.header("x-probe"), "1");
    EXPECT_LE(first.time, all[2].time);
    EXPECT_EQ(all[2].method, "GET");
    EXPECT_EQ(all[2].path, "/files/missing.png");

    EXPECT_EQ(server->requestsFor(literature).size(), 2u);
    ASSERT_EQ(server->requestsFor(literature, "DownloadPDF").size(), 1u);
    EXPECT_EQ(server->requestsFor(literature, "DownloadPDF")[0].param("attachId"), "1");
    EXPECT_TRUE(server->requestsFor(literature, "Search").empty());
    server->clearLog();
    EXPECT_TRUE(server->requests().empty());
}

// An address is one page: a second registration of it is refused and the first page stays, and the
// services register each of their pages once.
TEST_F(StandinTest, APageAddressIsRegisteredOnce) {
    // Checked before this test registers anything, so an entry here would come from the services'
    // own registration at start.
    EXPECT_EQ(server->refusedPages(), std::vector<std::string>{});
    const auto page = [](const std::string& words) {
        // The words are captured by value because the handler runs on a later request, when the
        // parameter of page is long gone.
        return [words](const Request&) { return Reply::text(words, 200, "text/html;charset=UTF-8"); };
    };
    EXPECT_TRUE(server->handle("/pages/once.html", "", page("first")));
    EXPECT_FALSE(server->handle("/pages/once.html", "", page("second")));
    auto reply = client().Get("/pages/once.html");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "first");
    EXPECT_EQ(server->refusedPages(), std::vector<std::string>{"/pages/once.html"});
}

TEST_F(StandinTest, HandlersCanBeAddedAndThrowingOnesAnswer500) {
    server->handle("/ReviewService/ReviewDataServlet", "GetReviewList",
                   [](const Request& request) { return Reply::success(json::array({request.param("id")}), 1); });
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a handler.
    server->handle("/ReviewService/ReviewDataServlet", "Broken",
                   [](const Request&) -> Reply { throw std::runtime_error("bad"); });
    auto reply = parsed(post("/ReviewService/ReviewDataServlet", "m=GetReviewList&id=7"));
    // Parameters reach a handler as text, so the id comes back as the string 7 and not as a
    // number.
    EXPECT_EQ(reply["obj"], json::array({"7"}));
    EXPECT_EQ(reply["numRows"], 1);
    auto broken = post("/ReviewService/ReviewDataServlet", "m=Broken");
    ASSERT_TRUE(broken);
    // The exception must stay inside the server and turn into a response; the client still gets a
    // complete answer.
    EXPECT_EQ(broken->status, 500);
}

}  // namespace
}  // namespace standin::testing
