/*
 * Checks comments and votes by handing requests straight to the server object and parsing the body
 * it returns. The set-up builds a server on a temporary folder, generates a catalogue, installs
 * the services and issues keys for two users. Since no form is decoded on the way, parameters are
 * written as plain text. The last test leaves the review path and sends writes to the literature
 * path as well, to show that both refuse an unknown key with the same reason.
 */
#include <gtest/gtest.h>

#include "platform/testing/TempFolder.h"
#include "stand-in/Services.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/ReviewServlet.h"

#include <filesystem>

#include <nlohmann/json.hpp>

namespace standin {
namespace {

using nlohmann::json;

// The review servlet answered in-process, without a socket.
class ReviewServletTest : public ::testing::Test {
protected:
    // The order is fixed: the services need the server and the catalogue, and the keys need the
    // accounts that the installation returns. The first article is used because it is the one with
    // the most comments.
    void SetUp() override {
        server = Server::create(folder.path());
        catalog = Catalog::generate("http://127.0.0.1:1");
        accounts = Services::install(*server, catalog);
        key = accounts->issueKey(UserAccounts::kDoctorId);
        other = accounts->issueKey(UserAccounts::kStudentId);
        uid = catalog->articles()[0]["itemUID"];
    }
    // Takes the parameters by value, so a caller can pass a map and go on using its own copy.
    json call(std::map<std::string, std::string> params, const char* path = paths::kReview) {
        Request request;
        request.method = "POST";
        request.path = path;
        request.params = std::move(params);
        return json::parse(server->respond(request).body);
    }
    // Declared before the server, so it is destroyed after the fixture has let go of the server
    // that was given its path.
    platform::TempFolder folder{"paperlark-review"};
    std::shared_ptr<Server> server;
    std::shared_ptr<Catalog> catalog;
    std::shared_ptr<UserAccounts> accounts;
    std::string uid;
    std::string key, other;
};

TEST_F(ReviewServletTest, ListsPageByPageWithTheShapesTheServicesSend) {
    const json first = call({{"m", "GetReviewList"}, {"itemid", uid}, {"pageIndex", "0"}, {"pageSize", "20"}});
    // The total covers all pages: two of 20 and a last one of 5 make 45.
    EXPECT_EQ(first["numRows"], ReviewServlet::kBusiestArticleComments);
    ASSERT_EQ(first["obj"].size(), 20u);
    // A comment may come without a user name, and the third of the sample is such a one.
    EXPECT_FALSE(first["obj"][2].contains("userName"));
    bool numbers = false, texts = false;
    // Notes for each row whether support is a string or something else. The conditional picks the
    // flag to set, and the first page must contain both forms.
    for (const auto& c : first["obj"]) (c["support"].is_string() ? texts : numbers) = true;
    EXPECT_TRUE(numbers && texts);
    EXPECT_EQ(call({{"m", "GetReviewList"}, {"itemid", uid}, {"pageIndex", "2"}, {"pageSize", "20"}})["obj"].size(),
              5u);
    EXPECT_EQ(call({{"m", "GetReviewList"}, {"itemid", "nothing"}})["numRows"], 0);
}

TEST_F(ReviewServletTest, ACommentIsKeptAsSentAndAVoteCountsOncePerKey) {
    const json written = call({{"m", "CreateReview"}, {"sessionKey", key}, {"itemid", uid}, {"content", "a&b=c+d#e"}});
    ASSERT_TRUE(written["resultObj"]["result"].get<bool>());
    const json list = call({{"m", "GetReviewList"}, {"itemid", uid}});
    // The newest comment comes first, and its special characters are unchanged.
    EXPECT_EQ(list["obj"][0]["content"], "a&b=c+d#e");
    EXPECT_EQ(list["numRows"], ReviewServlet::kBusiestArticleComments + 1);
    // One fault each: no user's key, no content, and an article that does not exist.
    for (const auto& refused :
         {call({{"m", "CreateReview"}, {"sessionKey", "null"}, {"itemid", uid}, {"content", "x"}}),
          call({{"m", "CreateReview"}, {"sessionKey", key}, {"itemid", uid}, {"content", ""}}),
          call({{"m", "CreateReview"}, {"sessionKey", key}, {"itemid", "none"}, {"content", "x"}})})
        EXPECT_FALSE(refused["resultObj"]["result"].get<bool>());

    // Index 1 is a comment from the sample, as index 0 is the one this key has just written.
    const std::string id = std::to_string(list["obj"][1]["id"].get<long long>());
    const json vote =
        call({{"m", "CommentAttitude"}, {"sessionKey", key}, {"commentItemId", id}, {"attitude", "true"}});
    ASSERT_TRUE(vote["resultObj"]["result"].get<bool>());
    // The opposite attitude is refused too: a vote is held per key and comment, so it cannot be
    // changed by voting again.
    const json again =
        call({{"m", "CommentAttitude"}, {"sessionKey", key}, {"commentItemId", id}, {"attitude", "false"}});
    EXPECT_FALSE(again["resultObj"]["result"].get<bool>());
    EXPECT_EQ(again["resultObj"]["reason"], ReviewServlet::kAlreadyVoted);
    EXPECT_TRUE(call({{"m", "CommentAttitude"},
                      {"sessionKey", other},
                      {"commentItemId", id},
                      {"attitude", "false"}})["resultObj"]["result"]
                    .get<bool>());
}

TEST_F(ReviewServletTest, EveryUserWriteFromAKeyTheServiceDoesNotKnowIsRefusedAlike) {
    // A key retired by a renewal the device never heard of.
    const std::string retired = accounts->issueKey(UserAccounts::kDoctorId);
    // Naming the old key retires it. The doctor's key from the set-up was not named and stays
    // valid, which the end of the loop relies on.
    accounts->issueKey(UserAccounts::kDoctorId, retired);
    const std::string comment =
        std::to_string(call({{"m", "GetReviewList"}, {"itemid", uid}})["obj"][0]["id"].get<long long>());
    const std::string journal = catalog->journals()[0].value("itemID", "");
    struct Write {
        const char* path;
        std::map<std::string, std::string> params;
    };
    // Each request is complete but for its key. The same parameters succeed with the user's own
    // key, so a refusal can only come from the key.
    const Write writes[] = {
        {paths::kLiterature, {{"m", "SubmitUserFavData"}, {"groupName", "literature"}, {"uid", uid}}},
        {paths::kLiterature, {{"m", "AddKeyword"}, {"keyword", "心衰"}}},
        {paths::kLiterature, {{"m", "RemoveKeyword"}, {"keyword", "糖尿病"}}},
        {paths::kLiterature, {{"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", journal}}},
        {paths::kReview, {{"m", "CreateReview"}, {"itemid", uid}, {"content", "x"}}},
        {paths::kReview, {{"m", "CommentAttitude"}, {"commentItemId", comment}, {"attitude", "true"}}},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.params.at("m"));
        for (const std::string& unknown : {retired, std::string("never-issued")}) {
            // A fresh copy for each attempt keeps the table as it is.
            auto params = write.params;
            params["sessionKey"] = unknown;
            const json answer = call(params, write.path);
            EXPECT_FALSE(answer["resultObj"]["result"].get<bool>());
            EXPECT_EQ(answer["resultObj"]["reason"], "登录已失效，请重新登录");
        }
        auto params = write.params;
        params["sessionKey"] = key;
        EXPECT_TRUE(call(params, write.path)["resultObj"]["result"].get<bool>()) << "the user's own key";
    }
}

}  // namespace
}  // namespace standin
