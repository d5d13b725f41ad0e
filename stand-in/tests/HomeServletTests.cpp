#include "stand-in/tests/StandinFixture.h"

#include "stand-in/servlets/HomeServlet.h"

#include <set>

namespace standin::testing {
namespace {

using nlohmann::json;

class HomeServletTest : public StandinTest {
protected:
    // The path part of an address the stand-in handed out.
    std::string local(const std::string& address) const {
        const std::string prefix = server->baseUrl();
        return address.rfind(prefix, 0) == 0 ? address.substr(prefix.size()) : address;
    }
    // Width and height of a PNG body (from its header), or {0, 0}.
    static std::pair<int, int> pngSize(const std::string& body) {
        // A PNG opens with 8 signature bytes, then the 4-byte length and 4-byte type of its header
        // chunk. Width therefore sits at byte 16 and height at byte 20, and 24 bytes are the least
        // that hold both.
        if (body.size() < 24 || body.compare(1, 3, "PNG") != 0) return {0, 0};
        auto word = [&](size_t at) {
            // The bytes are big-endian. The casts to unsigned char matter because a plain char of
            // 0x80 or more may be negative and would fill the upper bits when widened: 00 00 02 80
            // must give 640.
            return (static_cast<unsigned char>(body[at]) << 24) | (static_cast<unsigned char>(body[at + 1]) << 16) |
                   (static_cast<unsigned char>(body[at + 2]) << 8) | static_cast<unsigned char>(body[at + 3]);
        };
        return {word(16), word(20)};
    }
};

TEST_F(HomeServletTest, BannersCoverEveryKindWithWidePictures) {
    const json reply = parsed(post(literature, "m=GetAdpicBannerList&sessionKey=null"));
    ASSERT_TRUE(reply["resultObj"]["result"].get<bool>());
    const json& list = reply["obj"];
    // Fatal on purpose of order: the code below indexes list[1] and list[3], and indexing a const
    // json array past its end is undefined.
    ASSERT_EQ(list.size(), static_cast<size_t>(HomeServlet::kBanners));
    std::set<std::string> kinds;
    for (const auto& banner : list) {
        kinds.insert(banner["itemObject"].get<std::string>());
        for (const char* key : {"picUrl", "itemObject", "fullLink", "itemName", "itemID", "itemGroupName"})
            EXPECT_TRUE(banner[key].is_string()) << key;
        // The client is already bound to the server, so it wants a path and not the full address
        // given in picUrl.
        auto picture = client().Get(local(banner["picUrl"]).c_str());
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->status, 200);
        const auto [width, height] = pngSize(picture->body);
        // Compares the ratio 32:11 by cross-multiplying, which avoids rounding. A 640 by 220
        // picture gives 7040 on both sides.
        EXPECT_EQ(width * 11, height * 32) << banner["picUrl"];
    }
    for (const char* kind : {"URL", "journal", "URL_INNER", "ArchiveListViewController"})
        EXPECT_EQ(kinds.count(kind), 1u);
    // The set drops duplicates, so the four kinds found above plus a size of five leave exactly
    // one other kind, however many banners share a kind.
    EXPECT_EQ(kinds.size(), 5u);  // and one kind the application does not know
    // These two checks depend on banner order: the second banner must point at the first journal
    // and the fourth at the first collection.
    EXPECT_EQ(list[1]["itemID"], services.catalog->journals()[0]["itemID"]);
    EXPECT_EQ(list[3]["itemID"], services.catalog->collections()[0]["itemID"]);
}

TEST_F(HomeServletTest, PicksAndEveryoneReadingCarryTheirFields) {
    const json picks = parsed(post(literature, "m=GetLiteratureListByElite&sessionKey=null"));
    ASSERT_TRUE(picks["resultObj"]["result"].get<bool>());
    EXPECT_EQ(picks["obj"].size(), static_cast<size_t>(HomeServlet::kPicks));

    const json everyone =
        parsed(post(literature, "m=getEveryOneFocusListData&pageIndex=0&pageSize=20&sessionKey=null"));
    ASSERT_TRUE(everyone["resultObj"]["result"].get<bool>());
    ASSERT_EQ(everyone["obj"].size(), 20u);
    // numRows is the length of the whole list, not of the page, so it stays apart from the 20 rows
    // asked for.
    EXPECT_EQ(everyone["numRows"], HomeServlet::kEveryoneReading);
    for (const auto& item : everyone["obj"]) {
        // The JSON types are part of the contract: userCollectNum is a number while commentNum,
        // also a count by its name, is text.
        EXPECT_TRUE(item["localStatus"].is_boolean());
        EXPECT_TRUE(item["localTime"].is_string());
        EXPECT_TRUE(item["userCollectNum"].is_number());
        EXPECT_TRUE(item["commentNum"].is_string());
        EXPECT_TRUE(item["userInfoSource"].is_string());
    }
}

TEST_F(HomeServletTest, ArticlePicturesHaveSmallCopies) {
    // The small copy's name is the full name plus .m and the extension once more. A dot in a
    // folder name is no extension, so files/p.d/b only gains .m.
    EXPECT_EQ(HomeServlet::thumbnailPath("files/p/b.jpg"), "files/p/b.jpg.m.jpg");
    EXPECT_EQ(HomeServlet::thumbnailPath("files/p.d/b"), "files/p.d/b.m");
    const json picks = parsed(post(literature, "m=GetLiteratureListByElite&sessionKey=null"));
    int pictures = 0;
    for (const auto& item : picks["obj"]) {
        for (const auto& attach : item["attachList"]) {
            if (attach["attachtype"] != "image") continue;
            // The address is cut down to its path first, then turned into the small copy's name,
            // which must be served like any other file.
            auto small = client().Get(HomeServlet::thumbnailPath(local(attach["attachpath"])).c_str());
            ASSERT_TRUE(small);
            EXPECT_EQ(small->status, 200) << attach["attachpath"];
            ++pictures;
        }
    }
    // Without this the test would pass even if no pick had an image attached, since the loop would
    // check nothing.
    EXPECT_GT(pictures, 0);
}

TEST_F(HomeServletTest, FeedPagesByTwentyAndOneAccountHasFortyFive) {
    const auto& accounts = services.accounts;
    const std::string student = accounts->issueKey(UserAccounts::kStudentId);
    const std::string doctor = accounts->issueKey(UserAccounts::kDoctorId);

    struct Case {
        std::string key;
        int pageIndex;
        size_t rows;
        long long numRows;
    };
    // The null key and the doctor page through the full catalogue. The student has 45 articles:
    // pages 0 and 1 take 40, page 2 holds the last 5, and page 3 is a successful empty reply that
    // still reports 45.
    const Case cases[] = {
        {"null", 0, 20, Catalog::kArticleCount},
        {doctor, 1, 20, Catalog::kArticleCount},
        {student, 0, 20, 45},
        {student, 2, 5, 45},
        {student, 3, 0, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " page " + std::to_string(c.pageIndex));
        const json reply =
            parsed(post(literature, "m=GetLiteratureByUserOrDeviceID&pageIndex=" + std::to_string(c.pageIndex) +
                                        "&sessionKey=" + c.key));
        ASSERT_TRUE(reply["resultObj"]["result"].get<bool>());
        EXPECT_EQ(reply["obj"].size(), c.rows);
        EXPECT_EQ(reply["numRows"], c.numRows);
    }
}

TEST_F(HomeServletTest, BannerReportNamesKnownBanners) {
    struct Case {
        std::string idArr;
        bool ok;
    };
    // The home page's banners and the banners under articles (advertisements, an article's own).
    const Case cases[] = {{"9101", true},  {"9102%2C9105", true}, {"9001", true}, {"9001%2C9101", true},
                          {"8999", false}, {"", false},           {"%2C", false}};
    // %2C is an encoded comma, so 9102%2C9105 reports two banners at once. An unknown id is
    // refused, and so is a list that holds no id, whether it is empty or a lone comma.
    for (const auto& c : cases) {
        const json reply = parsed(post(paths::kMessagePush, "m=readOneBanner&idArr=" + c.idArr));
        EXPECT_EQ(reply["resultObj"]["result"].get<bool>(), c.ok) << c.idArr;
    }
    // Refused reports are logged as well, so all seven cases count.
    EXPECT_EQ(server->requestsFor(paths::kMessagePush, "readOneBanner").size(), std::size(cases));
}

TEST_F(HomeServletTest, EveryMethodPlaysItsFailures) {
    const std::pair<std::string, std::string> methods[] = {
        {literature, "GetAdpicBannerList"},
        {literature, "GetLiteratureListByElite"},
        {literature, "GetLiteratureByUserOrDeviceID"},
        {literature, "getEveryOneFocusListData"},
        {paths::kMessagePush, "readOneBanner"},
    };
    for (const auto& [path, m] : methods) {
        SCOPED_TRACE(m);
        // One query serves all five methods: idArr is there for readOneBanner and pageIndex for
        // the paged lists.
        const std::string query = "m=" + m + "&idArr=9101&pageIndex=0";
        server->setFailure(path, m, Failure::refuse("服务器维护中"));
        const json refused = parsed(post(path, query));
        EXPECT_FALSE(refused["resultObj"]["result"].get<bool>());
        EXPECT_EQ(refused["resultObj"]["reason"], "服务器维护中");

        // Each setFailure for the same path and method takes over from the one before, so no
        // clearing is needed between the steps.
        server->setFailure(path, m, Failure::nonJson());
        auto garbled = post(path, query);
        ASSERT_TRUE(garbled);
        // With exceptions turned off, the parser returns a discarded value for text that is not
        // JSON, which is the expected outcome here.
        EXPECT_TRUE(json::parse(garbled->body, nullptr, false).is_discarded());

        server->setFailure(path, m, Failure::serverError());
        auto failed = post(path, query);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->status, 500);

        server->setFailure(path, m, Failure::drop());
        // A dropped connection yields no response at all, so the result itself is false and there
        // is no status to read.
        EXPECT_FALSE(post(path, query));

        server->clearFailure(path, m);
        // The same query succeeds once the failure is cleared, which shows that the refusals above
        // came from the injected failure and not from the request.
        EXPECT_TRUE(parsed(post(path, query))["resultObj"]["result"].get<bool>());
    }
}

}  // namespace
}  // namespace standin::testing
