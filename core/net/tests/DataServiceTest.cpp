#include "core/net/tests/NetFixture.h"
#include "core/net/tests/Recorders.h"

#include <filesystem>
#include <optional>

#include "core/data/ApplicationConfig.h"
#include "core/data/ReadPlist.h"
#include "core/net/ListReplyStore.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/TransferThreads.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Taken out of each article before the reply is handed over and stored; the article's own file
// keeps them. Lists of collections are not slimmed and still have their description.
const char* const kRemovedKeys[] = {"descriptionchn", "description", "literaturereference", "url", "mapUrl"};

class DataServiceTest : public NetTest {
protected:
    // Starts an asynchronous request; the service is kept until the test ends.
    std::shared_ptr<NTDataService> request(const Json& params, const std::shared_ptr<DataRecorder>& recorder) {
        auto service = NTDataService::initTheService();
        service->DataServiceWithParams(params, ServletAddress::literature(), recorder);
        services_.push_back(service);
        return service;
    }
    // The count includes the "cache" event that comes first, so waiting for the outcome of a
    // request means waiting for 2.
    bool answered(const std::shared_ptr<DataRecorder>& recorder, size_t count) {
        return waitFor([&] { return recorder->events.size() >= count; });
    }
    static Json page(int index) {
        return {{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", index}, {"pageSize", 20}};
    }
    // The id is put into the path as it stands, without escaping, so a test looking for an id with
    // a slash must pass the escaped form, such as a%2Fb.
    static std::string itemFile(const std::string& itemId) {
        return ReadPlist::shelfFolder(ReadPlist::kItemShelf) + "/" + itemId + ".plist";
    }
    // The folder as a reader finds it once the cache writer is done.
    static std::vector<std::string> replyFiles() {
        // Files are written in the background; without this wait the listing could miss one that
        // is still on its way.
        platform::CacheFiles::settleForTesting();
        std::vector<std::string> names;
        std::error_code error;
        // With the error code passed, a folder that does not exist gives an empty list instead of
        // an exception. The order of the names is not defined, which does not matter to callers
        // expecting a single file.
        for (const auto& entry : std::filesystem::directory_iterator(ReadPlist::replyFolder(), error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::vector<std::shared_ptr<NTDataService>> services_;
};

TEST_F(DataServiceTest, APageOfArticlesIsStoredThenServedFromTheCacheOnlineAndOffline) {
    userCentre->storedKey = "DEVICE-KEY-0001";
    auto first = std::make_shared<DataRecorder>();
    request(page(0), first);
    // Checked before any waiting: the stored reply, here null because nothing is stored yet, is
    // told inside the call itself.
    ASSERT_EQ(first->names(), (std::vector<std::string>{"cache"}));
    EXPECT_TRUE(first->events[0].value.is_null());
    ASSERT_TRUE(answered(first, 2));
    ASSERT_EQ(first->names(), (std::vector<std::string>{"cache", "success"}));
    // A reference into the first recorder's events, used until the end of the test. It stays valid
    // because that recorder gets no further events; another one could move the vector's contents.
    const Json& reply = first->events[1].value;
    ASSERT_EQ(reply["obj"].size(), 20u);
    // The total the service reports for the whole list, not the 20 rows of this page.
    EXPECT_EQ(reply["numRows"], 240);
    EXPECT_EQ(requestsFor(literature, "GetLiteratureByUserOrDeviceID")[0].param("sessionKey"), "DEVICE-KEY-0001");

    // Slimmed in the reply and the cache; whole in each item file.
    for (size_t i = 0; i < 20; ++i) {
        const Json& item = reply["obj"][i];
        for (const char* key : kRemovedKeys) EXPECT_FALSE(item.contains(key)) << key;
        EXPECT_EQ(item["itemID"], articles()[i]["itemID"]);
        const auto whole = platform::PropertyList::read(itemFile(item["itemID"]));
        ASSERT_TRUE(whole) << item["itemID"];
        EXPECT_EQ((*whole)["url"], articles()[i]["url"]);
        EXPECT_EQ((*whole)["description"], articles()[i]["description"]);
        EXPECT_EQ((*whole)["attachList"], articles()[i]["attachList"]);
    }
    // The name is made of the parameters in key order. The session key went out with the request
    // but is not part of the name, and no user is set here, so there is no userID in it either.
    const std::string cacheName = "m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=20.plist";
    EXPECT_EQ(replyFiles(), std::vector<std::string>{cacheName});
    EXPECT_EQ(platform::PropertyList::read(ReadPlist::replyFolder() + "/" + cacheName), reply);

    auto second = std::make_shared<DataRecorder>();
    request(page(0), second);
    ASSERT_EQ(second->names(), (std::vector<std::string>{"cache"}));
    // The stored copy equals the slimmed reply the first caller got, so both callers see the same
    // shape. A stored page does not replace the request: a success from the service still follows.
    EXPECT_EQ(second->events[0].value, reply);
    ASSERT_TRUE(answered(second, 2));
    EXPECT_EQ(second->names(), (std::vector<std::string>{"cache", "success"}));

    setOffline(true);
    auto offline = std::make_shared<DataRecorder>();
    request(page(0), offline);
    // Offline, both events come within the call: the stored page is still served, and the failure
    // follows without waiting for the network.
    ASSERT_EQ(offline->names(), (std::vector<std::string>{"cache", "fail"}));
    EXPECT_EQ(offline->events[0].value, reply);
    EXPECT_EQ(offline->events[1].value, "亲，好像未连接网络哦");
    // Gives anything still queued on the main loop a chance to run, so that a late second failure
    // would show up in the count below.
    platform::RunLoop::main().runPending();
    EXPECT_EQ(offline->events.size(), 2u);
    EXPECT_EQ(requestsFor(literature, "GetLiteratureByUserOrDeviceID").size(), 2u);  // nothing sent offline
}

TEST_F(DataServiceTest, CollectionListsAreKeptWholeWithoutItemFiles) {
    auto recorder = std::make_shared<DataRecorder>();
    request({{"m", "getLiteraturegroupByLoginStatus"}}, recorder);
    ASSERT_TRUE(answered(recorder, 2));
    const Json& reply = recorder->events[1].value;
    EXPECT_EQ(reply["obj"].size(), services().catalog->collections().size());
    // The description is one of the keys taken out of articles; here it must survive, and no
    // folder for item files may appear.
    EXPECT_TRUE(reply["obj"][0].contains("description"));
    EXPECT_FALSE(platform::Sandbox::fileExists(ReadPlist::listFolder()));
    // The key for the store is the file name without its .plist ending.
    EXPECT_EQ(ListReplyStore::cached("m=getLiteraturegroupByLoginStatus"), reply);
}

TEST_F(DataServiceTest, FailuresBecomeShortMessagesAndKeepTheCache) {
    auto warm = std::make_shared<DataRecorder>();
    request({{"m", "getLiteraturegroupBySpecialty"}}, warm);
    ASSERT_TRUE(answered(warm, 2));
    const Json stored = ListReplyStore::cached("m=getLiteraturegroupBySpecialty");
    // Needed for the comparisons in the loop: if nothing had been stored, null would equal null
    // there and they would prove nothing.
    ASSERT_FALSE(stored.is_null());

    struct Case {
        standin::Failure failure;
        std::string message;
    };
    // Only a refusal carries words of its own to the user. A dropped connection, a reply that is
    // not JSON and a server error all end in the same general message.
    const Case cases[] = {
        {standin::Failure::refuse("暂无权限"), "暂无权限"},
        {standin::Failure::drop(), "亲，网络连接不畅"},
        {standin::Failure::nonJson(), "亲，网络连接不畅"},
        {standin::Failure::serverError(), "亲，网络连接不畅"},
    };
    for (const auto& c : cases) {
        // Setting a failure for the same action takes the place of the one from the case before,
        // so nothing is cleared in between.
        server->setFailure(literature, "getLiteraturegroupBySpecialty", c.failure);
        auto recorder = std::make_shared<DataRecorder>();
        request({{"m", "getLiteraturegroupBySpecialty"}}, recorder);
        ASSERT_TRUE(answered(recorder, 2)) << c.message;
        ASSERT_EQ(recorder->names(), (std::vector<std::string>{"cache", "fail"})) << c.message;
        EXPECT_EQ(recorder->events[1].value, c.message);
        // A failed request neither removes nor overwrites the stored reply, so the next caller
        // still gets the page from before.
        EXPECT_EQ(ListReplyStore::cached("m=getLiteraturegroupBySpecialty"), stored);
    }
}

TEST_F(DataServiceTest, ACompletionHearsTheStoredReplyThenTheOutcome) {
    auto warm = std::make_shared<DataRecorder>();
    request({{"m", "getLiteraturegroupBySpecialty"}}, warm);
    ASSERT_TRUE(answered(warm, 2));
    const Json stored = ListReplyStore::cached("m=getLiteraturegroupBySpecialty");

    struct Case {
        std::optional<standin::Failure> failure;
        std::optional<std::string> message;
    };
    // In the first case both fields are empty: no failure is injected, and the outcome must then
    // have no failure text either.
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {standin::Failure::refuse("暂无权限"), "暂无权限"},
                          {standin::Failure::drop(), "亲，网络连接不畅"}};
    for (const auto& c : cases) {
        server->clearFailures();
        if (c.failure) server->setFailure(literature, "getLiteraturegroupBySpecialty", *c.failure);
        std::vector<std::string> heard;
        std::optional<NTDataService::Outcome> outcome;
        auto service = NTDataService::initTheService();
        // This form takes functions instead of a delegate: the first hears the outcome, the second
        // the stored reply. They write to locals of this loop by reference, which is why the loop
        // waits for the outcome before going on.
        service->DataServiceWithParams(
            {{"m", "getLiteraturegroupBySpecialty"}}, ServletAddress::literature(),
            [&](const NTDataService::Outcome& o) {
                heard.push_back("done");
                outcome = o;
            },
            [&](const Json& cached) {
                heard.push_back("cache");
                EXPECT_EQ(cached, stored);
            });
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); })) << c.message.value_or("success");
        EXPECT_EQ(heard, (std::vector<std::string>{"cache", "done"}));
        // Compares two optionals, so a success must have no message at all; an empty text would
        // not be equal.
        EXPECT_EQ(outcome->failure, c.message);
        if (outcome->succeeded()) {
            EXPECT_EQ(outcome->reply["obj"].size(), stored["obj"].size());
        }
    }

    // A cancelled request tells nothing more.
    server->clearFailures();
    server->setFailure(literature, "getLiteraturegroupBySpecialty", standin::Failure::hang());
    bool told = false;
    auto service = NTDataService::initTheService();
    service->DataServiceWithParams({{"m", "getLiteraturegroupBySpecialty"}}, ServletAddress::literature(),
                                   [&](const NTDataService::Outcome&) { told = true; });
    // The request has to reach the service before it is cancelled; otherwise the test would only
    // show that an unsent request stays silent.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    service->requestCancel();
    server->clearFailures();
    server->releaseHung();
    // Silence cannot be waited for, so a second request serves as a marker: after its answer and a
    // run of the queued work, an outcome of the cancelled request would have had its turn.
    auto later = std::make_shared<DataRecorder>();
    request({{"m", "getLiteraturegroupByLoginStatus"}}, later);
    ASSERT_TRUE(answered(later, 2));
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(told);
}

// A reply belongs to the user the request was made for: one answered after another user logged in is
// stored as the first one's, never as the next one's.
TEST_F(DataServiceTest, AReplyThatOutlivesAChangeOfUserIsStoredForTheUserWhoAskedForIt) {
    userCentre->storedKey = "DEVICE-KEY-0003";
    userCentre->loggedIn = true;
    userCentre->userID = "20001";
    server->setFailure(literature, "GetLiteratureByUserOrDeviceID", standin::Failure::hang());
    auto recorder = std::make_shared<DataRecorder>();
    request(page(0), recorder);
    // Changing the user only after the service holds the request makes sure that the request was
    // made as 20001 and answered as 20002.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    // Another user meanwhile; then the first one's reply comes.
    userCentre->userID = "20002";
    server->clearFailures();
    server->releaseHung();
    ASSERT_TRUE(answered(recorder, 2));
    ASSERT_EQ(recorder->names(), (std::vector<std::string>{"cache", "success"}));
    // The two keys differ only in the user's id. The id has to be fixed when the request is made;
    // read when the reply comes, it would give 20002 here.
    EXPECT_TRUE(ListReplyStore::cached(RequestForm::userCacheKey(page(0), "20002")).is_null())
        << "stored as the next user's";
    EXPECT_FALSE(ListReplyStore::cached(RequestForm::userCacheKey(page(0), "20001")).is_null())
        << "not kept for the user who asked";
}

TEST_F(DataServiceTest, TheCallersParametersStayUnchangedAndNoKeyReachesAFileName) {
    userCentre->storedKey = "USER-KEY-777777";
    userCentre->userID = "20001";
    // Brings a session key of its own. The service must send the user's stored key in its place,
    // while the caller's object and the copy from dic() keep CALLER-KEY-1.
    const Json params = {{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", 1}, {"sessionKey", "CALLER-KEY-1"}};
    const Json before = params;
    auto recorder = std::make_shared<DataRecorder>();
    auto service = request(params, recorder);
    EXPECT_EQ(params, before);
    EXPECT_EQ(service->dic(), before);
    ASSERT_TRUE(answered(recorder, 2));
    EXPECT_EQ(requestsFor(literature, "GetLiteratureByUserOrDeviceID")[0].param("sessionKey"), "USER-KEY-777777");
    // Neither of the two keys appears in the name; the user's id does, which keeps the stored
    // pages of different users apart.
    EXPECT_EQ(replyFiles(), std::vector<std::string>{"m=GetLiteratureByUserOrDeviceID&pageIndex=1&userID=20001.plist"});

    // Another user (or nobody) does not get this user's stored page.
    userCentre->userID.reset();
    auto other = std::make_shared<DataRecorder>();
    request(params, other);
    EXPECT_TRUE(other->events[0].value.is_null());
    // Waits for the outcome so that the request does not run on into the end of the test.
    ASSERT_TRUE(answered(other, 2));
}

TEST_F(DataServiceTest, ItemFilesNeedAnIdAndStayInsideTheirFolder) {
    // Five odd entries: no id, an id that climbs out of the folder, an id with a slash, a number
    // as id, and an entry that is no object at all.
    server->handle(literature, "OddItems", [](const standin::Request&) {
        return standin::Reply::success(Json::array({{{"itemName", "no id"}, {"url", "u"}},
                                                    {{"itemID", "../../escape"}, {"url", "u"}},
                                                    {{"itemID", "a/b"}, {"url", "u"}},
                                                    {{"itemID", 42}, {"url", "u"}},
                                                    "not an item"}));
    });
    auto recorder = std::make_shared<DataRecorder>();
    request({{"m", "OddItems"}}, recorder);
    ASSERT_TRUE(answered(recorder, 2));
    const Json& reply = recorder->events[1].value;
    ASSERT_EQ(reply["obj"].size(), 5u);
    // An entry without an id is slimmed like the others although no file keeps its url; the plain
    // text entry passes through unchanged.
    EXPECT_FALSE(reply["obj"][0].contains("url"));
    EXPECT_EQ(reply["obj"][4], "not an item");

    std::vector<std::string> files;
    platform::CacheFiles::settleForTesting();
    // Searches subfolders too, so an id with a slash that had made a folder would be found here
    // under the wrong name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ReadPlist::listFolder()))
        if (!entry.is_directory()) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // Three files for five entries: the one without an id and the plain text get none. The number
    // 42 is filed as the text "42", and a/b as a%2Fb, one name instead of a folder with a file in
    // it.
    std::vector<std::string> expected = {ReadPlist::fileNameFor("42"), ReadPlist::fileNameFor("../../escape"),
                                         ReadPlist::fileNameFor("a/b")};
    // Both lists are sorted because a folder is read in no fixed order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_FALSE(platform::Sandbox::fileExists(platform::Sandbox::caches() + "/../../escape.plist"));
    EXPECT_FALSE(platform::Sandbox::fileExists(ReadPlist::listFolder() + "/../../escape.plist"));
    EXPECT_TRUE(platform::Sandbox::fileExists(itemFile("a%2Fb")));
    EXPECT_TRUE(platform::Sandbox::fileExists(itemFile("42")));
}

TEST_F(DataServiceTest, CancelledServiceReportsNothingMore) {
    server->setFailure(literature, "getLiteraturegroupBySpecialty", standin::Failure::hang());
    auto recorder = std::make_shared<DataRecorder>();
    auto service = request({{"m", "getLiteraturegroupBySpecialty"}}, recorder);
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    service->requestCancel();
    // Cancelling also lets go of the delegate, so the service has nobody left to tell.
    EXPECT_FALSE(service->delegate());
    server->clearFailures();
    server->releaseHung();
    auto later = std::make_shared<DataRecorder>();
    request({{"m", "getLiteraturegroupByLoginStatus"}}, later);
    ASSERT_TRUE(answered(later, 2));
    platform::RunLoop::main().runPending();
    // The "cache" event was told inside the call, before the cancel; neither a success nor a
    // failure may have joined it.
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"cache"}));
}

// A save told to someone whose answer to a failure starts a list request (a screen built on it): that
// request does not send the save again at once; the next list request after the answer does.
class ListOnFailure : public SpecialtySaveDelegate {
public:
    explicit ListOnFailure(std::function<void()> startList) : startList_(std::move(startList)) {}
    void setfailwithMessage(const std::string&) override {
        // Counted before the list is started, so the failure is on record even while the new
        // request is telling its stored reply.
        ++failures;
        startList_();
    }
    int failures = 0;

private:
    std::function<void()> startList_;
};

TEST_F(DataServiceTest, AFailedSaveIsSentOncePerFailureAndAgainByTheNextListRequest) {
    userCentre->storedKey = services().accounts->issueKey(0);
    const std::string userNew = standin::paths::kUserNew;
    for (const auto& failure : {standin::Failure::refuse("保存失败"), standin::Failure::drop()}) {
        server->clearLog();
        server->setFailure(userNew, "SaveSpecialtyByDeviceID", failure);
        auto recorder = std::make_shared<DataRecorder>();
        // The list request starts inside the failure callback, at the moment when the save has
        // only just failed; this is where a resend could turn into an endless round of failures.
        auto listener = std::make_shared<ListOnFailure>([&] { request(page(0), recorder); });
        ASSERT_TRUE(NTDataService::postSpecialtyInBackground(Json::array({309}), listener));
        ASSERT_TRUE(waitFor([&] { return listener->failures == 1 && recorder->events.size() >= 2; }));
        // First the transfers end, then their queued results run on the main loop. Only then does
        // a count of one mean that no second save was on its way.
        platform::TransferThreads::waitUntilIdle();
        platform::RunLoop::main().runPending();
        EXPECT_EQ(requestsFor(userNew, "SaveSpecialtyByDeviceID").size(), 1u) << "one send per failure";
        server->clearFailures();
        auto later = std::make_shared<DataRecorder>();
        // Nothing here asks for a save: the list kept from the failure goes out again because
        // another list is requested, and this time the service accepts it.
        request(page(1), later);
        ASSERT_TRUE(answered(later, 2));
        ASSERT_TRUE(waitFor([] { return !NTDataService::isSpecialtySaveUnderWay(); }));
        // The log was emptied at the start of the round, so the two are the failed save and its
        // repeat.
        EXPECT_EQ(requestsFor(userNew, "SaveSpecialtyByDeviceID").size(), 2u) << "the next list request sends it";
        EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
        // Put back so that the second round cannot find the flag left true by the first.
        ApplicationConfig::set("isSprcialty", false, true);
    }
}

}  // namespace
}  // namespace paperlark::testing
