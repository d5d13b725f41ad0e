/*
 * Checks how full texts are handed out: DownloadPDF on the literature servlet answers with an
 * address in `obj`, and the file is fetched from there in a second request. Sample files are drawn
 * on demand, so the tests ask for the address before they fetch or measure a file. The session key
 * is checked on the way, and the last test covers RecoursePDF, the request for a full text by
 * mail.
 */
#include "StandinFixture.h"

#include "stand-in/SampleFullTexts.h"
#include "stand-in/UserAccounts.h"

namespace standin::testing {

// The address of a sample full text comes back, and the file is there to fetch.
TEST_F(StandinTest, DownloadPdfAnswersSampleFullTextsDrawnOnDemand) {
    struct Case {
        const char* attachId;
        const char* startsWith;  // the file's first bytes
    };
    // The success of the first request says nothing about the content: 590902 leads to a JSON
    // reply and 590903 to an HTML page, both served with status 200 like the PDFs.
    const Case cases[] = {{"590001", "%PDF-"},
                          {"590100", "%PDF-"},
                          {"590902", "{\"resultObj\""},
                          {"590903", "<html>"},
                          {"590901", "%PDF-"}};
    for (const auto& c : cases) {
        auto reply = parsed(client().Get((literature + "?m=DownloadPDF&attachId=" + c.attachId).c_str()));
        ASSERT_TRUE(reply["resultObj"]["result"].get<bool>()) << c.attachId;
        const std::string address = reply["obj"];
        const std::string prefix = server->baseUrl() + "/files/fulltext/";
        ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
        // The client is already bound to the server, so the base address is cut off and the path
        // is left.
        auto file = client().Get(address.substr(server->baseUrl().size()).c_str());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->status, 200);
        EXPECT_EQ(file->body.rfind(c.startsWith, 0), 0u) << c.attachId;
    }
    // An id that belongs to no full text is refused with a reason instead of getting an address
    // that leads nowhere.
    auto catalogPdf = parsed(client().Get((literature + "?m=DownloadPDF&attachId=nothing").c_str()));
    EXPECT_FALSE(catalogPdf["resultObj"]["result"].get<bool>());
    EXPECT_EQ(catalogPdf["resultObj"]["reason"], "全文不存在");
}

// The full text's address is a keyed answer: a key never issued, or retired, is refused as every user
// request is; a device's key, a user's and none at all are answered.
TEST_F(StandinTest, DownloadPdfRefusesAKeyTheServiceDoesNotKnow) {
    // Passing the old key to the second call retires it in favour of a new one, so `retired` is a
    // key that was once good.
    const std::string retired = services.accounts->issueKey(UserAccounts::kDoctorId);
    services.accounts->issueKey(UserAccounts::kDoctorId, retired);
    struct Case {
        std::string key;
        bool answered;
    };
    // The attachment is the same known one in each row, so the key alone decides. issueKey(0)
    // makes a key with no user behind it, as a device has, and the empty string stands for a
    // request without a login.
    const Case cases[] = {{"K000000000000", false},
                          {retired, false},
                          {services.accounts->issueKey(0), true},
                          {services.accounts->issueKey(UserAccounts::kDoctorId), true},
                          {"", true}};
    for (const auto& c : cases) {
        auto reply = parsed(client().Get((literature + "?m=DownloadPDF&attachId=590001&sessionKey=" + c.key).c_str()));
        EXPECT_EQ(reply["resultObj"]["result"].get<bool>(), c.answered) << c.key;
        if (!c.answered) {
            EXPECT_EQ(reply["resultObj"]["reason"], "登录已失效，请重新登录") << c.key;
        }
    }
}

TEST_F(StandinTest, FullTextsAroundTheMailLimitHaveExactSizes) {
    for (const char* id : {"590914", "590915"}) {
        auto reply = parsed(client().Get((literature + "?m=DownloadPDF&attachId=" + id).c_str()));
        ASSERT_TRUE(reply["resultObj"]["result"].get<bool>());
        const auto* entry = SampleFullTexts::find(id);
        // Measured after the request, which is what puts the file into the folder.
        EXPECT_EQ(std::filesystem::file_size(folder / entry->relativePath), entry->size);
    }
    // The two sizes lie on either side of 15 MiB: 15 * 1024 * 1024 = 15728640, and the first file
    // is one byte shorter.
    EXPECT_EQ(SampleFullTexts::find("590914")->size, 15728639u);
    EXPECT_EQ(SampleFullTexts::find("590915")->size, 15728640u);
}

TEST_F(StandinTest, FullTextRangesAreAnsweredOrIgnored) {
    // The reply is not needed; the request is made so that pages-3.pdf exists when it is fetched.
    client().Get((literature + "?m=DownloadPDF&attachId=590003").c_str());
    // An open range: everything from offset 100 to the end. Of a file of 1000 bytes that would be
    // bytes 100 to 999, 900 in all, hence size - 100 below.
    httplib::Headers range = {{"Range", "bytes=100-"}};
    auto partial = client().Get("/files/fulltext/pages-3.pdf", range);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->status, 206);
    const auto size = std::filesystem::file_size(folder / "files/fulltext/pages-3.pdf");
    EXPECT_EQ(partial->body.size(), size - 100);
    // With ranges ignored the same request gets status 200 and the file from its first byte, so a
    // caller that resumes a download must look at the status before appending.
    server->setIgnoreRange(true);
    auto whole = client().Get("/files/fulltext/pages-3.pdf", range);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body.size(), size);
}

TEST_F(StandinTest, RecoursePdfChecksTheLoginAddressAndArticle) {
    const std::string uid = services.catalog->articles()[0]["itemUID"];
    const std::string key = services.accounts->issueKey(UserAccounts::kDoctorId);
    struct Case {
        std::string query;
        std::string reason;  // "" for success
    };
    // The first row is right in every field, and each of the others spoils one: the key, the
    // address (no "%40", that is "@") or the article. The empty senderEmail is accepted.
    const Case cases[] = {
        {"sessionKey=" + key + "&receiverEmail=a%40b.com&uid=" + uid + "&senderEmail=", ""},
        {"sessionKey=null&receiverEmail=a%40b.com&uid=" + uid + "&senderEmail=", "请先登录"},
        {"sessionKey=" + key + "&receiverEmail=ab.com&uid=" + uid + "&senderEmail=", "邮箱格式不正确"},
        {"sessionKey=" + key + "&receiverEmail=a%40b.com&uid=nothing&senderEmail=", "文献不存在"},
    };
    for (const auto& c : cases) {
        auto reply = parsed(post(paths::kMessagePush, "m=RecoursePDF&" + c.query));
        EXPECT_EQ(reply["resultObj"]["result"].get<bool>(), c.reason.empty()) << c.query;
        if (!c.reason.empty()) {
            EXPECT_EQ(reply["resultObj"]["reason"], c.reason);
        }
    }
    // Reuses the row that succeeded above, so the refusal comes from the failure table and not
    // from the request.
    server->setFailure(paths::kMessagePush, "RecoursePDF", Failure::refuse("发送过于频繁"));
    auto refused = parsed(post(paths::kMessagePush, "m=RecoursePDF&" + cases[0].query));
    EXPECT_EQ(refused["resultObj"]["reason"], "发送过于频繁");
}

}  // namespace standin::testing
