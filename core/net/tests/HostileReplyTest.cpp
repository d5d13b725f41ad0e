/*
 * Sends broken, incomplete or misleading reply bodies through the two request paths and checks
 * what each may change on the device. SyncConnection keeps its replies in the user defaults, while
 * NTDataService keeps them through ListReplyStore. Most tests first get a good reply stored, then
 * make the test server answer the same method with a chosen body and compare the store with the
 * copy taken before. The callbacks land in a recorder, so a test checks both what the caller was
 * told and what was kept.
 */
#include "core/net/tests/NetFixture.h"
#include "core/net/tests/Recorders.h"

#include "core/data/ApplicationLists.h"
#include "core/data/ReadPlist.h"
#include "core/net/ListReplyStore.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Gives as many closing as opening brackets, so 3 levels make [[[]]]. The text is well-formed
// JSON, which leaves its depth as the one thing a parser can object to.
std::string deeplyNested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// Bodies a broken proxy or a hostile server sends where a reply envelope belongs.
struct HostileBody {
    // Label for SCOPED_TRACE, so that a failure inside a loop names the body that caused it.
    const char* name;
    // An owning string, because some bodies are put together at run time from deeplyNested.
    std::string body;
};

// The bodies fail at different stages. Some are not JSON at all, such as the cut-off text or the
// byte c3, which needs a continuation byte and is followed by 28. 1e999 is beyond the range of a
// double. Others parse but lack an object under "resultObj" at the top level. A body added here
// runs in both tests that loop over the list, so neither path may accept it as an envelope.
const std::vector<HostileBody>& hostileBodies() {
    // Built once and then shared by reference, so the 80000 characters of each nested body are not
    // put together again for every test.
    static const std::vector<HostileBody> bodies = {
        {"empty", ""},
        {"HTML", "<html><body>502 Bad Gateway</body></html>"},
        {"truncated", R"({"resultObj":{"result":true},"obj":[{"itemID":"1")"},
        {"bad UTF-8", "{\"resultObj\":{\"result\":true},\"obj\":[\"\xc3\x28\"]}"},
        {"number too large", "1e999"},
        {"number too large inside", R"({"resultObj":{"result":true},"obj":[],"numRows":1e999})"},
        {"top-level array", R"([{"resultObj":{"result":true},"obj":[]}])"},
        {"top-level text", R"("ok")"},
        {"null", "null"},
        {"result object a text", R"({"resultObj":"true","obj":[]})"},
        {"result object a list", R"({"resultObj":[true],"obj":[]})"},
        {"no result object", R"({"obj":[{"itemID":"9"}]})"},
        {"deeply nested", deeplyNested(40000)},
        {"deeply nested inside", R"({"resultObj":{"result":true},"obj":)" + deeplyNested(40000) + "}"},
    };
    return bodies;
}

class HostileReplyTest : public NetTest {
protected:
    // Runs the main loop until the request has ended, which is when the tests read its recorder. A
    // false result means the time limit of waitFor passed first.
    bool finish(const std::shared_ptr<SyncConnection>& request) {
        return waitFor([&] { return !request->isRunning(); });
    }
    // Starts a request through the data service. The service is also kept in services_, so a test
    // may ignore the returned pointer without ending the service's life early.
    std::shared_ptr<NTDataService> dataRequest(const Json& params, const std::shared_ptr<DataRecorder>& recorder) {
        auto service = NTDataService::initTheService();
        service->DataServiceWithParams(params, ServletAddress::literature(), recorder);
        services_.push_back(service);
        return service;
    }
    // Waits for a number of callbacks rather than for the end of the request. The tests pass 2,
    // one for the stored copy and one for the network's answer, and compare the names afterwards.
    bool answered(const std::shared_ptr<DataRecorder>& recorder, size_t count) {
        return waitFor([&] { return recorder->events.size() >= count; });
    }
    // Holds the services until the fixture goes. GoogleTest makes a new fixture for each test, so
    // the vector starts empty every time.
    std::vector<std::shared_ptr<NTDataService>> services_;
};

// Covers SyncConnection in three steps: bodies that are no envelope, envelopes without usable
// data, and an accepted empty list. The first two must leave the stored reply as it was, and the
// last must replace it.
TEST_F(HostileReplyTest, OnlyAnEnvelopeReplacesTheStoredReplyOfAQuery) {
    const Json params = {{"m", "getLiteraturegroupBySpecialty"}};
    // The query text itself is the key here, since the request has no login key and no user is
    // logged in.
    const std::string key = "m=getLiteraturegroupBySpecialty";
    auto warm = std::make_shared<SyncRecorder>();
    ASSERT_TRUE(finish(SyncConnection::initWithParams(params, ServletAddress::literature(), warm)));
    const Json stored = platform::UserDefaults::standard().get(key);
    // Makes sure there is a real envelope to lose. Without it the comparisons below could pass on
    // an empty store.
    ASSERT_TRUE(isReplyEnvelope(stored));

    for (const auto& c : hostileBodies()) {
        SCOPED_TRACE(c.name);
        server->setFailure(literature, "getLiteraturegroupBySpecialty", standin::Failure::body(c.body));
        auto recorder = std::make_shared<SyncRecorder>();
        ASSERT_TRUE(finish(SyncConnection::initWithParams(params, ServletAddress::literature(), recorder)));
        // An unusable body still ends in "success" on this path, so a receiver has to look at the
        // value itself. The assertion also guards the access to events[1] below.
        ASSERT_EQ(recorder->names(), (std::vector<std::string>{"cache", "success"}));
        EXPECT_FALSE(isReplyEnvelope(recorder->events[1].value));
        EXPECT_EQ(platform::UserDefaults::standard().get(key), stored);
    }

    // Envelopes without the query's data are handed over but leave the stored copy too: a refusal, an
    // acceptance without "obj", and "obj" given as a text or a number.
    for (const char* body :
         {R"({"resultObj":{"result":false,"reason":"维护中"}})", R"({"resultObj":{"result":false},"obj":[]})",
          R"({"resultObj":{"result":true}})", R"({"resultObj":{"result":true},"obj":null})",
          R"({"resultObj":{"result":true},"obj":"[]"})", R"({"resultObj":{"result":true},"obj":0})"}) {
        SCOPED_TRACE(body);
        server->setFailure(literature, "getLiteraturegroupBySpecialty", standin::Failure::body(body));
        auto recorder = std::make_shared<SyncRecorder>();
        ASSERT_TRUE(finish(SyncConnection::initWithParams(params, ServletAddress::literature(), recorder)));
        ASSERT_EQ(recorder->names(), (std::vector<std::string>{"cache", "success"}));
        // Being kept out of the store does not alter the delivery: the caller gets the parsed body
        // exactly as it was sent.
        EXPECT_EQ(recorder->events[1].value, Json::parse(body));
        EXPECT_EQ(platform::UserDefaults::standard().get(key), stored);
    }
    // An accepted empty list is the query's data: it replaces the copy.
    server->setFailure(literature, "getLiteraturegroupBySpecialty",
                       standin::Failure::body(R"({"resultObj":{"result":true},"obj":[]})"));
    auto empty = std::make_shared<SyncRecorder>();
    ASSERT_TRUE(finish(SyncConnection::initWithParams(params, ServletAddress::literature(), empty)));
    // The loop above also sent an empty "obj" list, but with a false result, and that one was not
    // stored. Acceptance is what makes the difference.
    EXPECT_EQ(platform::UserDefaults::standard().get(key), Json::parse(R"({"resultObj":{"result":true},"obj":[]})"));
}

// An accepted envelope must also carry data of the kind its method answers with. Each case stores
// one reply, sends another for the same method and checks which of the two is kept.
TEST_F(HostileReplyTest, OnlyDataOfTheShapeTheMethodAnswersReplacesTheStoredReply) {
    struct Case {
        const char* method;
        // This and the body are the JSON text of "obj" alone; the loop wraps both in an accepted
        // envelope.
        const char* stored;
        const char* body;
        // True if the second reply must take the place of the first.
        bool replaces;
    };
    const Case cases[] = {
        // A list method: a dictionary, empty or of rows, never stands in for its list.
        {"getLiteraturegroupBySpecialty", R"([{"itemID":"1"}])", R"({})", false},
        {"getLiteraturegroupBySpecialty", R"([{"itemID":"1"}])", R"({"0":{"itemID":"2"},"1":{"itemID":"3"}})", false},
        {"GetUserKeywordList", R"(["肝癌"])", R"({"rows":["胃癌"]})", false},
        {"getLiteraturegroupBySpecialty", R"([{"itemID":"1"}])", R"([{"itemID":"2"}])", true},
        // A dictionary method: a list or an empty dictionary leaves the stored one.
        {"InitData", R"({"favorite":[1]})", R"([])", false},
        {"InitData", R"({"favorite":[1]})", R"({})", false},
        {"InitData", R"({"favorite":[1]})", R"({"favorite":[2]})", true},
        // A method answering either: still never an empty dictionary.
        {"loadAdvert", R"({"pic":"a.png"})", R"({})", false},
        {"loadAdvert", R"({"pic":"a.png"})", R"([{"pic":"b.png"}])", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.body);
        const Json params = {{"m", c.method}};
        const std::string key = std::string("m=") + c.method;
        const Json stored = {{"resultObj", {{"result", true}}}, {"obj", Json::parse(c.stored)}};
        // setFailure serves here to dictate the body of a perfectly good reply, so that the stored
        // starting point is known exactly.
        server->setFailure(literature, c.method, standin::Failure::body(stored.dump()));
        // No delegate is passed, as storing the reply does not depend on anyone listening.
        ASSERT_TRUE(finish(SyncConnection::initWithParams(params, ServletAddress::literature(), {})));
        ASSERT_EQ(platform::UserDefaults::standard().get(key), stored);

        const Json reply = {{"resultObj", {{"result", true}}}, {"obj", Json::parse(c.body)}};
        server->setFailure(literature, c.method, standin::Failure::body(reply.dump()));
        auto recorder = std::make_shared<SyncRecorder>();
        ASSERT_TRUE(finish(SyncConnection::initWithParams(params, ServletAddress::literature(), recorder)));
        ASSERT_EQ(recorder->names(), (std::vector<std::string>{"cache", "success"}));
        EXPECT_EQ(recorder->events[1].value, reply);
        // The whole envelope is compared. For InitData holding {"favorite":[1]}, the answer []
        // leaves that reply in place, while {"favorite":[2]} becomes the new stored one.
        EXPECT_EQ(platform::UserDefaults::standard().get(key), c.replaces ? reply : stored);
    }
}

// The same bodies as in the first test, now through the data service. This path reports "fail"
// where SyncConnection reports "success" with an unusable value.
TEST_F(HostileReplyTest, HostileBodiesFailTheDataServiceAndKeepItsFiles) {
    const Json params = {{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", 0}, {"pageSize", 20}};
    auto warm = std::make_shared<DataRecorder>();
    dataRequest(params, warm);
    // The data service reports "cache" even for a query that has nothing stored yet, so the first
    // request also yields two events.
    ASSERT_TRUE(answered(warm, 2));
    const std::string key = "m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=20";
    const Json stored = ListReplyStore::cached(key);
    ASSERT_FALSE(stored.is_null());

    for (const auto& c : hostileBodies()) {
        SCOPED_TRACE(c.name);
        server->setFailure(literature, "GetLiteratureByUserOrDeviceID", standin::Failure::body(c.body));
        auto recorder = std::make_shared<DataRecorder>();
        dataRequest(params, recorder);
        ASSERT_TRUE(answered(recorder, 2));
        EXPECT_EQ(recorder->names(), (std::vector<std::string>{"cache", "fail"}));
        // Checked after every body, so the trace shows which one damaged the page.
        EXPECT_EQ(ListReplyStore::cached(key), stored);
    }
}

// Here the server accepts the request but sends no list. That is no failure for the caller, who
// gets "success" and the reply, yet the stored page must survive it.
TEST_F(HostileReplyTest, AnAcceptedReplyWithoutAListNeverReplacesAStoredPage) {
    const Json params = {{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", 0}, {"pageSize", 20}};
    const std::string key = "m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=20";
    auto warm = std::make_shared<DataRecorder>();
    dataRequest(params, warm);
    ASSERT_TRUE(answered(warm, 2));
    const Json stored = ListReplyStore::cached(key);
    // The page must have rows, otherwise losing them would go unnoticed below.
    ASSERT_FALSE(platform::jsonArray(stored, "obj").empty());

    const char* const bodies[] = {
        R"({"resultObj":{"result":true}})",
        R"({"resultObj":{"result":true},"obj":null})",
        R"({"resultObj":{"result":true},"obj":{"itemID":"1"}})",
        R"({"resultObj":{"result":true},"obj":"nothing new"})",
        R"({"resultObj":{"result":true},"obj":0,"numRows":0})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        server->setFailure(literature, "GetLiteratureByUserOrDeviceID", standin::Failure::body(body));
        auto recorder = std::make_shared<DataRecorder>();
        dataRequest(params, recorder);
        ASSERT_TRUE(answered(recorder, 2));
        ASSERT_EQ(recorder->names(), (std::vector<std::string>{"cache", "success"}));
        // The reply is delivered as sent, with no list put in where "obj" is missing or of another
        // type.
        EXPECT_EQ(recorder->events[1].value, Json::parse(body));
        EXPECT_EQ(ListReplyStore::cached(key), stored);
    }
    // The same holds for the lists that are stored whole.
    server->setFailure(literature, "getLiteraturegroupBySpecialty", standin::Failure::body(bodies[0]));
    auto whole = std::make_shared<DataRecorder>();
    dataRequest({{"m", "getLiteraturegroupBySpecialty"}}, whole);
    ASSERT_TRUE(answered(whole, 2));
    // This query was not requested before in this test, so null shows that the reply without "obj"
    // was not stored at all.
    EXPECT_TRUE(ListReplyStore::cached("m=getLiteraturegroupBySpecialty").is_null());
}

// Items of a reply are stored in files found by their id, and the application keeps lists of its
// own in the same store. An item whose id equals the name of such a list must not overwrite it.
TEST_F(HostileReplyTest, ItemIdsNeverTakeTheFileOfOneOfTheApplicationsLists) {
    const char* const lists[] = {ApplicationLists::kAdvertisements, ApplicationLists::kBadge,
                                 ApplicationLists::kUpdateNotice, ApplicationLists::kUpdateAcknowledged,
                                 ApplicationLists::kPushSetting};
    ReadPlist store;
    Json items = Json::array();
    for (const char* list : lists) {
        // Each list gets known contents first, so an overwritten file shows up as a difference.
        ASSERT_TRUE(platform::PropertyList::write(store.getListPath(list), Json::array({"mine"})));
        items.push_back({{"itemID", list}, {"title", "hostile"}});
    }
    // The control item: its file proves that the items of this reply were stored, and that the
    // lists were not spared merely because nothing was written.
    items.push_back({{"itemID", "777"}, {"title", "ordinary"}});
    server->setFailure(literature, "HostileIds",
                       standin::Failure::body(Json{{"resultObj", {{"result", true}}}, {"obj", items}}.dump()));
    auto recorder = std::make_shared<DataRecorder>();
    dataRequest({{"m", "HostileIds"}}, recorder);
    ASSERT_TRUE(answered(recorder, 2));
    ASSERT_EQ(recorder->names(), (std::vector<std::string>{"cache", "success"}));
    // All six items still reach the caller; the reserved ids matter for the files and not for the
    // delivery.
    EXPECT_EQ(recorder->events[1].value["obj"].size(), items.size());
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        EXPECT_EQ(store.getPlistList(list), Json::array({"mine"}));
        EXPECT_TRUE(ApplicationLists::contains(list));
    }
    // back() is the item with id 777, the last one added.
    EXPECT_EQ(store.getPlistPic("777"), items.back());
    EXPECT_FALSE(ApplicationLists::contains("777"));
}

}  // namespace
}  // namespace paperlark::testing
