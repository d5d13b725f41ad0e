// What users wrote, kept in the data folder: a restart over the same folder meets it again.
#include "platform/testing/TempFolder.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/LiteratureListServlet.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/ReviewServlet.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace standin::testing {
namespace {

using nlohmann::json;

// One run of the service over a data folder, as the program runs it (keeping what it writes there).
class ServiceRun {
public:
    // Loading and keeping use the same folder, which is what lets a later run find this one's
    // changes. If the start fails there is no server, and keepIn is skipped.
    explicit ServiceRun(const std::filesystem::path& folder) : services_(Services::start(folder)) {
        if (services_.server) services_.keepIn(folder);
    }
    // Stops the server while services_ is still whole, since members are destroyed only after this
    // body has run. Ending the scope of a run is thus how the tests shut the service down.
    ~ServiceRun() {
        if (services_.server) services_.server->stop();
    }
    // To be asserted before call is used, because call reads the port from the server without
    // checking that there is one.
    bool started() const { return services_.server != nullptr; }
    const Services& services() const { return services_; }

    // A form POST of params (the key added) to path; the reply parsed.
    json call(const std::string& path, const std::string& key, httplib::Params params) const {
        httplib::Client client("127.0.0.1", services_.server->port());
        client.set_read_timeout(30, 0);
        // Params is a multimap, so this adds an entry and replaces nothing; callers should not put
        // a sessionKey of their own in params.
        params.emplace("sessionKey", key);
        const auto result = client.Post(path, params);
        // No response gives a null json and a body that is not JSON gives a discarded one. Neither
        // is an object, so ok and field accept both without indexing them.
        return result ? json::parse(result->body, nullptr, false) : json();
    }
    json literature(const std::string& key, httplib::Params params) const {
        return call(paths::kLiterature, key, std::move(params));
    }

private:
    Services services_;
};

bool ok(const json& reply) {
    return reply.is_object() && reply["resultObj"]["result"] == true;
}

// Collects one text field from each row of obj. A row without it adds an empty string, so
// positions still match the rows, and a reply without a list gives an empty result.
std::vector<std::string> field(const json& reply, const char* name) {
    std::vector<std::string> out;
    if (reply.is_object() && reply["obj"].is_array())
        for (const auto& row : reply["obj"]) out.push_back(row.value(name, ""));
    return out;
}

bool holds(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

class KeptStateTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no service is started
    // without its folder.
    void SetUp() override { ASSERT_TRUE(temp); }
    // GoogleTest builds a new fixture for each test, so the runs within one test share this folder
    // while the other test has its own object.
    platform::TempFolder temp{"paperlark-standin-kept"};
};

TEST_F(KeptStateTest, ARestartOverTheSameFolderKeepsFavouritesCommentsSubscriptionsAndKeywords) {
    // Declared outside the block because the values picked during the first run are needed to
    // question the second.
    std::string key, added, dropped, article, voted, journal, unsubscribed;
    {
        ServiceRun before(temp.path());
        ASSERT_TRUE(before.started());
        // The key is issued once and used in both runs, so the test also depends on the restarted
        // service still accepting it.
        key = before.services().accounts->issueKey(UserAccounts::kDoctorId);
        const json& articles = before.services().catalog->articles();
        const json favourites = LiteratureListServlet::favorites(*before.services().catalog);
        ASSERT_FALSE(favourites.empty());
        dropped = favourites[0]["itemUID"];
        // Takes the first article that is not among the sample favourites; adding one that is
        // already there would prove nothing about what was kept.
        for (const auto& item : articles) {
            const std::string uid = item["itemUID"];
            if (std::none_of(favourites.begin(), favourites.end(),
                             [&](const json& f) { return f["itemUID"] == uid; })) {
                added = uid;
                break;
            }
        }
        ASSERT_TRUE(ok(before.literature(
            key, {{"m", "SubmitUserFavData"}, {"groupName", "literature"}, {"uid", added}, {"type", "add"}})));
        ASSERT_TRUE(ok(before.literature(
            key, {{"m", "SubmitUserFavData"}, {"groupName", "literature"}, {"uid", dropped}, {"type", "cancel"}})));

        article = articles[1]["itemUID"];
        const json listed = before.call(paths::kReview, key, {{"m", "GetReviewList"}, {"itemid", article}});
        ASSERT_FALSE(field(listed, "content").empty());
        // The id must be read before the new comment is posted, because new comments come first
        // and would take position 0. It is a number in the reply but goes back as a form value,
        // hence the text.
        voted = std::to_string(listed["obj"][0]["id"].get<long long>());
        ASSERT_TRUE(ok(before.call(paths::kReview, key,
                                   {{"m", "CreateReview"}, {"itemid", article}, {"content", "重启之后还在"}})));
        ASSERT_TRUE(ok(before.call(paths::kReview, key,
                                   {{"m", "CommentAttitude"}, {"commentItemId", voted}, {"attitude", "true"}})));

        journal = std::to_string(Catalog::kFirstJournalId + 9);       // not one of the doctor's
        unsubscribed = std::to_string(Catalog::kFirstJournalId + 1);  // one of them
        ASSERT_TRUE(ok(before.literature(key, {{"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", journal}})));
        ASSERT_TRUE(
            ok(before.literature(key, {{"m", "subscibeJournal"}, {"doWhat", "cancel"}, {"idArr", unsubscribed}})));

        // One word is added and one sample word removed, since keeping only the additions would
        // let the removed sample return after the restart.
        ASSERT_TRUE(ok(before.literature(key, {{"m", "AddKeyword"}, {"keyword", "脓毒症"}})));
        ASSERT_TRUE(ok(before.literature(key, {{"m", "RemoveKeyword"}, {"keyword", "高血压"}})));
    }

    // The first run has ended with its block, so its server is stopped before this one opens the
    // same folder.
    ServiceRun after(temp.path());
    ASSERT_TRUE(after.started());
    const auto favourites = field(after.literature(key, {{"m", "GetLiteratureListByUserFav"}}), "itemUID");
    EXPECT_TRUE(holds(favourites, added)) << "the favourite added before the restart";
    EXPECT_FALSE(holds(favourites, dropped)) << "the favourite removed before the restart";

    const json comments = after.call(paths::kReview, key, {{"m", "GetReviewList"}, {"itemid", article}});
    ASSERT_FALSE(field(comments, "content").empty());
    EXPECT_EQ(comments["obj"][0]["content"], "重启之后还在");
    // Repeats the vote cast before the restart, with the same key and comment. Being refused as
    // already voted shows that the voter was kept along with the comment.
    EXPECT_EQ(
        after.call(paths::kReview, key,
                   {{"m", "CommentAttitude"}, {"commentItemId", voted}, {"attitude", "true"}})["resultObj"]["reason"],
        ReviewServlet::kAlreadyVoted)
        << "the vote is remembered";
    // Numbering has to continue after the kept comments. If it began again at its first value, the
    // new comment could share an id with an old one, and votes would no longer tell them apart.
    const json another =
        after.call(paths::kReview, key, {{"m", "CreateReview"}, {"itemid", article}, {"content", "又一条"}});
    ASSERT_TRUE(ok(another));
    EXPECT_NE(another["obj"]["id"], comments["obj"][0]["id"]) << "new comments never take a kept one's id";

    const auto journals =
        field(after.literature(key, {{"m", "getJournalByDefineSpecialty2"}, {"rtype", "3"}}), "itemID");
    EXPECT_TRUE(holds(journals, journal));
    EXPECT_FALSE(holds(journals, unsubscribed));

    const auto words = field(after.literature(key, {{"m", "GetUserKeywordList"}}), "keyword");
    EXPECT_TRUE(holds(words, "脓毒症"));
    EXPECT_FALSE(holds(words, "高血压"));
}

// Each part of the kept state has its own file, so spoiling the keywords must cost the keywords
// alone.
TEST_F(KeptStateTest, ADamagedPartStartsAfreshAndTheOthersStand) {
    std::string key;
    {
        ServiceRun before(temp.path());
        ASSERT_TRUE(before.started());
        key = before.services().accounts->issueKey(UserAccounts::kDoctorId);
        ASSERT_TRUE(ok(before.literature(key, {{"m", "AddKeyword"}, {"keyword", "脓毒症"}})));
        // A change to a second part, made in the same run, to show later that it is still read
        // when the keywords cannot be.
        ASSERT_TRUE(ok(before.literature(
            key,
            {{"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", std::to_string(Catalog::kFirstJournalId + 9)}})));
    }
    // Written only after the first run has stopped, so that run cannot write over it. Opening the
    // stream empties the file, and the temporary closes at the end of the statement, so the damage
    // is on disk before the next start.
    std::ofstream(KeptState::fileOf(temp.path(), "keywords")) << "{not json";

    ServiceRun after(temp.path());
    ASSERT_TRUE(after.started());
    const auto words = field(after.literature(key, {{"m", "GetUserKeywordList"}}), "keyword");
    // The added word is gone and the samples are back, so the damaged file is treated as if there
    // were none and does not stop the start.
    EXPECT_FALSE(holds(words, "脓毒症"));
    EXPECT_TRUE(holds(words, "高血压")) << "the sample keywords again";
    const auto journals =
        field(after.literature(key, {{"m", "getJournalByDefineSpecialty2"}, {"rtype", "3"}}), "itemID");
    EXPECT_TRUE(holds(journals, std::to_string(Catalog::kFirstJournalId + 9)));
}

}  // namespace
}  // namespace standin::testing
