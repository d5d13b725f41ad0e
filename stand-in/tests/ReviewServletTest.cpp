#include <gtest/gtest.h>

#include "platform/testing/TempFolder.h"
#include "stand-in/Services.h"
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
    void SetUp() override {
        server = Server::create(folder.path());
        catalog = Catalog::generate("http://127.0.0.1:1");
        Services::install(*server, catalog);
        uid = catalog->articles()[0]["itemUID"];
    }
    json call(std::map<std::string, std::string> params) {
        Request request;
        request.method = "POST";
        request.path = paths::kReview;
        request.params = std::move(params);
        return json::parse(server->respond(request).body);
    }
    platform::TempFolder folder{"paperlark-review"};
    std::shared_ptr<Server> server;
    std::shared_ptr<Catalog> catalog;
    std::string uid;
};

TEST_F(ReviewServletTest, ListsPageByPageWithTheShapesTheServicesSend) {
    const json first = call({{"m", "GetReviewList"}, {"itemid", uid}, {"pageIndex", "0"}, {"pageSize", "20"}});
    EXPECT_EQ(first["numRows"], ReviewServlet::kBusiestArticleComments);
    ASSERT_EQ(first["obj"].size(), 20u);
    EXPECT_FALSE(first["obj"][2].contains("userName"));
    bool numbers = false, texts = false;
    for (const auto& c : first["obj"]) (c["support"].is_string() ? texts : numbers) = true;
    EXPECT_TRUE(numbers && texts);
    EXPECT_EQ(call({{"m", "GetReviewList"}, {"itemid", uid}, {"pageIndex", "2"}, {"pageSize", "20"}})["obj"].size(),
              5u);
    EXPECT_EQ(call({{"m", "GetReviewList"}, {"itemid", "nothing"}})["numRows"], 0);
}

TEST_F(ReviewServletTest, ACommentIsKeptAsSentAndAVoteCountsOncePerKey) {
    const json written = call({{"m", "CreateReview"}, {"sessionKey", "k"}, {"itemid", uid}, {"content", "a&b=c+d#e"}});
    ASSERT_TRUE(written["resultObj"]["result"].get<bool>());
    const json list = call({{"m", "GetReviewList"}, {"itemid", uid}});
    EXPECT_EQ(list["obj"][0]["content"], "a&b=c+d#e");
    EXPECT_EQ(list["numRows"], ReviewServlet::kBusiestArticleComments + 1);
    for (const auto& refused :
         {call({{"m", "CreateReview"}, {"sessionKey", "null"}, {"itemid", uid}, {"content", "x"}}),
          call({{"m", "CreateReview"}, {"sessionKey", "k"}, {"itemid", uid}, {"content", ""}}),
          call({{"m", "CreateReview"}, {"sessionKey", "k"}, {"itemid", "none"}, {"content", "x"}})})
        EXPECT_FALSE(refused["resultObj"]["result"].get<bool>());

    const std::string id = std::to_string(list["obj"][1]["id"].get<long long>());
    const json vote =
        call({{"m", "CommentAttitude"}, {"sessionKey", "k"}, {"commentItemId", id}, {"attitude", "true"}});
    ASSERT_TRUE(vote["resultObj"]["result"].get<bool>());
    const json again =
        call({{"m", "CommentAttitude"}, {"sessionKey", "k"}, {"commentItemId", id}, {"attitude", "false"}});
    EXPECT_FALSE(again["resultObj"]["result"].get<bool>());
    EXPECT_EQ(again["resultObj"]["reason"], ReviewServlet::kAlreadyVoted);
    EXPECT_TRUE(call({{"m", "CommentAttitude"},
                      {"sessionKey", "other"},
                      {"commentItemId", id},
                      {"attitude", "false"}})["resultObj"]["result"]
                    .get<bool>());
}

}  // namespace
}  // namespace standin
