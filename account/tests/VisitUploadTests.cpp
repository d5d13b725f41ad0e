#include <filesystem>
#include <fstream>

#include "UserCentreTest.h"
#include "account/Statistics.h"
#include "account/StatisticsService.h"
#include "account/StatisticsVisit.h"
#include "account/UBaseQueueDao.h"
#include "platform/foundation/Crypto.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/StatisticsServlet.h"

namespace paperlark::testing {
namespace {

namespace fs = std::filesystem;
using Json = platform::Json;

class VisitUploadTest : public UserCentreTest {
protected:
    // With the error code a missing folder gives an empty list instead of an exception. The order
    // of a directory walk is unspecified, so the names are sorted; as they begin with the time,
    // that is also the order of time.
    std::vector<std::string> visitFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(StatisticsVisit::folder(), error)) {
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Only the visit folder itself is created, so a name with a subfolder needs that subfolder
    // made beforehand. A failed ASSERT here ends this helper, not the test that called it.
    void writeVisit(const std::string& name, const Json& visit) const {
        platform::Sandbox::ensureDirectory(StatisticsVisit::folder());
        ASSERT_TRUE(platform::PropertyList::write(StatisticsVisit::folder() + "/" + name, visit));
    }
    // Records the service turned down are counted too: the test with the refused file expects two
    // after a run in which one of two was refused.
    std::vector<Json> received() const { return standin::StatisticsServlet::records(*services.server); }
    // The run is over when the call returns, so callers can check files and requests right away.
    void upload() const { StatisticsService::init()->UpdataStatistics(); }
};

TEST_F(VisitUploadTest, EmptyVisitWritesEmptyListsAndRemovesTheDatabase) {
    // Opening the database creates its file. The next line makes sure of it, as the later check
    // that it is gone would otherwise pass without anything having been removed.
    UBaseDao::sharedInstanceForStatics();
    ASSERT_TRUE(fs::exists(documents() + "/iStatics.db"));
    StatisticsVisit::setEndTimeAndData();
    const auto files = visitFiles();
    ASSERT_EQ(files.size(), 1u);
    // An empty list is written as an empty text, not as an empty array. The copy is taken before
    // extandList is added, so the nested lists do not contain themselves.
    const Json lists{{"staticEventList", ""},
                     {"staticErrorRequestList", ""},
                     {"staticPageViewList", ""},
                     {"staticPageViewSkipList", ""}};
    Json expected = lists;
    expected["extandList"] = lists;
    EXPECT_EQ(platform::PropertyList::readObject(StatisticsVisit::folder() + "/" + files[0]), expected);
    EXPECT_FALSE(fs::exists(documents() + "/iStatics.db"));
    const Json record = platform::PropertyList::readObject(documents() + "/TheNewUser.plist");
    EXPECT_EQ(files[0], record["endTime"].get<std::string>() + ".plist");
}

TEST_F(VisitUploadTest, VisitsEndingInTheSameSecondKeepBothFiles) {
    Statistics::insertEventWithEventController("首页", "first");
    waitForRecords();
    StatisticsVisit::setEndTimeAndData();
    Statistics::insertEventWithEventController("首页", "second");
    waitForRecords();
    StatisticsVisit::setEndTimeAndData();  // the virtual clock has not moved
    const auto files = visitFiles();
    ASSERT_EQ(files.size(), 2u);
    // The second file gets a counter after the time. A dot sorts before an underscore, so
    // "10:00:00.plist" comes before "10:00:00_001.plist" and files[0] is the earlier visit.
    EXPECT_NE(files[1].find("_001.plist"), std::string::npos);
    const Json first = platform::PropertyList::readObject(StatisticsVisit::folder() + "/" + files[0]);
    const Json second = platform::PropertyList::readObject(StatisticsVisit::folder() + "/" + files[1]);
    EXPECT_EQ(first["staticEventList"][0]["eventRelatedId"], "first");
    EXPECT_EQ(second["staticEventList"][0]["eventRelatedId"], "second");
}

TEST_F(VisitUploadTest, DatabaseStaysWhenTheVisitFileCannotBeWritten) {
    Statistics::insertEventWithEventController("首页", "X");
    waitForRecords();
    platform::Sandbox::ensureDirectory(documents());
    // A plain file now sits where the folder belongs, so the visit file has nowhere to go. The
    // documents folder must exist first, or this file could not be created either.
    std::ofstream(StatisticsVisit::folder()) << "not a folder";
    StatisticsVisit::setEndTimeAndData();
    ASSERT_TRUE(fs::exists(documents() + "/iStatics.db"));
    EXPECT_TRUE(UBaseQueueDao::getStatisticsEvent());
}

TEST_F(VisitUploadTest, VisitReachesTheServiceAndLeavesNoFile) {
    startServices();
    writeUserRecord({{"userID", "42"}, {"startTime", "2024-05-01 08:00:00"}});
    // The ampersand, plus sign and space have a meaning of their own in a form body; the received
    // text must still equal this one.
    Statistics::insertEventWithEventController("期刊", "a&b+c d");
    Statistics::pageWithCurrentView("首页", "期刊");
    waitForRecords();
    StatisticsVisit::setEndTimeAndData();
    upload();
    EXPECT_TRUE(visitFiles().empty());
    const auto records = received();
    ASSERT_EQ(records.size(), 1u);
    const Json& record = records[0];
    EXPECT_EQ(record["staticEventList"][0]["eventRelatedId"], "a&b+c d");
    EXPECT_EQ(record["staticEventList"][0]["userid"], "42");
    // Only one page change was recorded, so it makes up the whole, written as text with six
    // decimals.
    EXPECT_EQ(record["staticPageViewSkipList"][0]["probability"], "100.000000%");
    EXPECT_EQ(record["extandList"]["staticPageViewList"], "");
    // The run replaces the start time in the user record, yet the visit must go out with the time
    // it really began.
    EXPECT_EQ(record["startTime"], "2024-05-01 08:00:00");
    EXPECT_EQ(record["channelName"], "");
    EXPECT_EQ(record["netType"], "WIFI");
    EXPECT_EQ(record["netWorking"], "NotNetWork");
    EXPECT_EQ(record["deviceID"], platform::Device::current().identifierForVendor());
    EXPECT_EQ(record["systVersion"], "8.0");
    // The ticket is the MD5 of system name, version and cipher password joined by commas, so the
    // name is taken from the record itself to rebuild it.
    EXPECT_EQ(record["ticket"], platform::md5Hex(record["systName"].get<std::string>() + ",8.0," +
                                                 platform::Settings::shared().cipherPassword()));
    EXPECT_EQ(services.server->requestsFor(standin::paths::kStatistics)[0].method, "POST");
    // The run ends by starting the next visit.
    const Json user = platform::PropertyList::readObject(documents() + "/TheNewUser.plist");
    EXPECT_NE(user["startTime"], "2024-05-01 08:00:00");
}

TEST_F(VisitUploadTest, WithoutAUserRecordTheVisitTextsAreNull) {
    startServices();
    writeVisit("2024-05-01 09:00:00.plist", {{"staticEventList", ""}});
    upload();
    const auto records = received();
    ASSERT_EQ(records.size(), 1u);
    // Without a user record these fields carry the four-letter text null, not a JSON null and not
    // an empty text.
    EXPECT_EQ(records[0]["startTime"], "null");
    EXPECT_EQ(records[0]["endTime"], "null");
    EXPECT_EQ(records[0]["channelName"], "null");
}

// One way the service or the network can respond, with what must become of three waiting files.
// allTried matters only when delivered is false, since delivered files were necessarily all sent.
struct AnswerCase {
    const char* name;
    std::optional<standin::Failure> failure;
    bool offline;
    bool delivered;  // the files are gone
    bool allTried;   // every file was sent (an answer, even a refusal, does not end the run)
};

// Gives googletest a readable name in place of the raw bytes of the struct. It is found through
// the namespace of AnswerCase, so the two must stay together.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class UploadAnswerTest : public VisitUploadTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(UploadAnswerTest, FilesGoOnlyAfterA2xxAnswer) {
    const auto& c = GetParam();
    startServices();
    writeVisit("2024-05-01 10:00:00.plist", {{"staticEventList", "one"}});
    writeVisit("2024-05-01 11:00:00.plist", {{"staticEventList", "two"}});
    writeVisit("2024-05-01 12:00:00.plist", {{"staticEventList", "three"}});
    if (c.failure) services.server->setFailure(standin::paths::kStatistics, "", *c.failure);
    if (c.offline) platform::OnlineStatus::setOnlineProvider([] { return false; });
    upload();
    const auto requests = services.server->requestsFor(standin::paths::kStatistics);
    if (c.delivered) {
        EXPECT_TRUE(visitFiles().empty());
        ASSERT_EQ(requests.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // The files were written as one, two, three with rising times, so this also checks
            // that the earliest visit is sent first.
            const auto data = platform::parseJson(requests[i].param("data"));
            ASSERT_TRUE(data);
            EXPECT_EQ((*data)["staticEventList"], (std::vector<std::string>{"one", "two", "three"}[i]));
        }
    } else {
        EXPECT_EQ(visitFiles().size(), 3u);
        // A refusal or server error is an answer, so the run goes on to all 3 files. A dropped
        // connection ends it after 1 request, and offline nothing is sent, which makes 0.
        EXPECT_EQ(requests.size(), c.allTried ? 3u : c.offline ? 0u : 1u);
    }
}

// The last argument turns the case name into the test's name, so names must differ from each other
// and hold only characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Cases, UploadAnswerTest,
                         ::testing::Values(AnswerCase{"Success", std::nullopt, false, true, true},
                                           AnswerCase{"Refusal", standin::Failure::refuse("拒绝"), false, false, true},
                                           AnswerCase{"NotJson", standin::Failure::body("{}"), false, true, true},
                                           AnswerCase{"ServerError", standin::Failure::serverError(), false, false,
                                                      true},
                                           AnswerCase{"Dropped", standin::Failure::drop(), false, false, false},
                                           AnswerCase{"Offline", std::nullopt, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisitUploadTest, AFileTheServiceAlwaysRefusesNeitherBlocksTheOthersNorStaysForEver) {
    startServices();
    writeVisit("2024-05-01 10:00:00.plist", {{"staticEventList", "refused"}});
    writeVisit("2024-05-01 11:00:00.plist", {{"staticEventList", "later"}});
    // The service turns the first record down at every run and takes the others.
    auto original = services.server->handler(standin::paths::kStatistics, "record");
    ASSERT_TRUE(original);
    services.server->handle(standin::paths::kStatistics, "record", [original](const standin::Request& request) {
        // The quotes are part of the search, so only the whole JSON text "refused" matches.
        if (request.param("data").find("\"refused\"") != std::string::npos) return standin::Reply::failure("拒绝");
        return original(request);
    });
    upload();
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[1]["staticEventList"], "later");
    EXPECT_EQ(visitFiles(), (std::vector<std::string>{"2024-05-01 10:00:00.plist"}));

    // Kept through the launches before the last allowed refusal, then removed.
    for (int run = 2; run < StatisticsService::kMaxRefusedLaunches; ++run) upload();
    EXPECT_EQ(visitFiles(), (std::vector<std::string>{"2024-05-01 10:00:00.plist"}));
    // A new visit waits behind the refused one in the final run, to show that giving up on a file
    // does not keep the next from being sent.
    writeVisit("2024-05-02 10:00:00.plist", {{"staticEventList", "next visit"}});
    upload();
    EXPECT_TRUE(visitFiles().empty());
    // Once the refused file is gone there is nothing left to count, and the file with the counts
    // goes as well.
    EXPECT_FALSE(fs::exists(StatisticsService::refusalsFile()));
    EXPECT_EQ(received().back()["staticEventList"], "next visit");
    // The first run sends 2 requests, each run in the loop 1 and the last run 2. With a limit of 3
    // that is 2 + 1 + 2 = 5, the limit plus 2.
    EXPECT_EQ(services.server->requestsFor(standin::paths::kStatistics).size(),
              2u + static_cast<std::size_t>(StatisticsService::kMaxRefusedLaunches));
}

TEST_F(VisitUploadTest, OfflineRunLogsAndKeepsTheFile) {
    startServices();
    writeVisit("2024-05-01 10:00:00.plist", {{"staticEventList", ""}});
    platform::OnlineStatus::setOnlineProvider([] { return false; });
    upload();
    const auto lines = platform::Log::captured();
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the last line begins with the text.
    EXPECT_EQ(lines.back().rfind("Something wrong: ", 0), 0u);
}

// Only readable .plist files directly in the visit folder are sent. The damaged one is moved to
// another folder and does not stop the file after it, while notes.txt and the file in the
// subfolder stay where they are although their content is readable.
TEST_F(VisitUploadTest, UnreadableFileIsSetAsideAndOthersAreSent) {
    startServices();
    writeVisit("2024-05-01 10:00:00.plist", {{"staticEventList", "before"}});
    std::ofstream(StatisticsVisit::folder() + "/2024-05-01 11:00:00.plist") << "not a property list";
    writeVisit("2024-05-01 12:00:00.plist", {{"staticEventList", "after"}});
    writeVisit("notes.txt", {{"staticEventList", "ignored"}});
    platform::Sandbox::ensureDirectory(StatisticsVisit::folder() + "/sub");
    writeVisit("sub/2024-05-01 09:00:00.plist", {{"staticEventList", "nested"}});
    upload();
    const auto records = received();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["staticEventList"], "before");
    EXPECT_EQ(records[1]["staticEventList"], "after");
    EXPECT_EQ(visitFiles(), (std::vector<std::string>{"notes.txt"}));
    EXPECT_TRUE(fs::exists(StatisticsService::unreadableFolder() + "/2024-05-01 11:00:00.plist"));
    EXPECT_TRUE(fs::exists(StatisticsVisit::folder() + "/sub/2024-05-01 09:00:00.plist"));
    // A second run finds nothing left to send: the count stays at 2, and the file set aside is not
    // picked up again.
    upload();
    EXPECT_EQ(received().size(), 2u);
}

// A missing visit folder is no error: no request is made, but the run still reaches its end and
// writes a start time.
TEST_F(VisitUploadTest, RunWithoutAFolderSendsNothingAndStartsAVisit) {
    startServices();
    upload();
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kStatistics).empty());
    const Json user = platform::PropertyList::readObject(documents() + "/TheNewUser.plist");
    EXPECT_TRUE(user["startTime"].is_string());
}

TEST_F(VisitUploadTest, ConcurrentRunsSendEachFileOnce) {
    startServices();
    for (int i = 0; i < 5; ++i) writeVisit("2024-05-01 10:00:0" + std::to_string(i) + ".plist", {{"n", i}});
    for (int i = 0; i < 3; ++i) {
        platform::detachThread("upload", [] { StatisticsService::init()->UpdataStatistics(); });
    }
    // The uploads run on detached threads, so their end has to be awaited before anything is
    // counted. Three runs over five files must give 5 records, not up to 15.
    waitForRecords();
    EXPECT_EQ(received().size(), 5u);
    EXPECT_TRUE(visitFiles().empty());
}

TEST(StatisticsServiceForm, EncodesEveryFieldInFull) {
    const auto body = StatisticsService::encodeDictionary({{"k", "a&b=c+d e/é"}});
    ASSERT_TRUE(body);
    EXPECT_EQ(body->substr(0, 5), "data=");
    EXPECT_EQ(body->substr(body->size() - 9), "&m=record");
    // The search starts behind "data=", 5 characters long, and the first separator found must be
    // the one opening "&m=record", 9 characters from the end. Any of these characters left
    // unescaped in the value would be found earlier.
    EXPECT_EQ(body->find_first_of("&=+ /", 5), body->size() - 9);
    // The byte 0xff never occurs in valid UTF-8, so the text cannot be written as JSON and the
    // result is empty.
    EXPECT_FALSE(StatisticsService::toJSONString(Json("\xff")));
    EXPECT_EQ(StatisticsService::md5HexDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace paperlark::testing
