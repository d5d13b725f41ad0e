/*
 * Checks the wrappers that delete, set and search through a SyncConnection: which callbacks they
 * make, in which order and with which values. Where a stored reply matters, a test first runs a
 * search with the same parameters to leave one. It then creates the wrapper, waits until its
 * connection has stopped and compares the recorded events. A stored reply is reported during
 * creation, so tests that rule one out look at the recorder before they wait.
 */
#include "core/net/tests/NetFixture.h"
#include "core/net/tests/Recorders.h"

#include "core/net/ServletAddress.h"

namespace paperlark::testing {
namespace {

using platform::Json;

class WrapperTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        for (const char* method : {"Search", "SearchPubMed", "RemoveKeyword", "SubmitUserFavData"}) {
            // The pointer is captured by value and points to a string literal, so it stays valid
            // after the loop. The sent keyword is echoed, which lets a test recognise its own
            // request in the answer.
            server->handle(literature, method, [method](const standin::Request& request) {
                // A list, as these methods answer (the new keyword list, the favourites, the results).
                return standin::Reply::success(Json::array({{{"m", method}, {"keyword", request.param("keyword")}}}));
            });
        }
        recorder = std::make_shared<WrapperRecorder>();
    }
    // The request must not be null. SetService and SearchService give up theirs on cancel, so a
    // test that needs it later takes the pointer beforehand.
    bool finish(const std::shared_ptr<SyncConnection>& request) {
        return waitFor([&] { return !request->isRunning(); });
    }
    // Leaves a stored reply for params.
    void store(const Json& params) {
        // A recorder of its own keeps the events of this preparing search out of the one the test
        // examines.
        auto warm = std::make_shared<WrapperRecorder>();
        // A search serves for any operation name: the reply is found again by its parameters, not
        // by the wrapper that fetched it. That is how a RemoveKeyword reply gets stored.
        auto search = SearchService::initWithParams(params, warm);
        ASSERT_TRUE(finish(search->request()));
    }

    std::shared_ptr<WrapperRecorder> recorder;
};

TEST_F(WrapperTest, DeleteHandsBackTheRowPositionAndNeverAStoredReply) {
    const Json params = {{"m", "RemoveKeyword"}, {"keyword", "asthma"}, {"sessionKey", "K1"}};
    store(params);
    auto service = DeleteService::initWithParams(params, recorder);
    // The request is already under way here. The index has to be set before the wait below,
    // because deleteSuccess is reported during it and hands the index back.
    service->setIndex(std::pair<int, int>{0, 3});
    EXPECT_TRUE(recorder->events.empty());  // the stored reply is not reported
    ASSERT_TRUE(finish(service->request()));
    ASSERT_EQ(recorder->names(), (std::vector<std::string>{"deleteSuccess"}));
    EXPECT_EQ(recorder->events[0].value["obj"][0]["keyword"], "asthma");
    // any_cast throws unless the type is exactly the one that was set, so the index must come back
    // as a pair of ints.
    const auto index = std::any_cast<std::pair<int, int>>(recorder->events[0].index);
    EXPECT_EQ(index, (std::pair<int, int>{0, 3}));
}

TEST_F(WrapperTest, SetNeverReportsAStoredReply) {
    const Json params = {{"m", "SubmitUserFavData"}, {"uid", "abc"}, {"sessionKey", "K1"}};
    store(params);
    // The same parameters as the stored reply, so there is one that could be reported. The single
    // setSuccess below shows that it was passed over.
    auto service = SetService::initWithParams(params, recorder);
    EXPECT_TRUE(recorder->events.empty());
    ASSERT_TRUE(finish(service->request()));
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"setSuccess"}));
}

TEST_F(WrapperTest, RepeatedSearchHandsOverTheEarlierReplyUnlessItIsAPlainSearch) {
    struct Case {
        const char* method;
        std::vector<std::string> second;
    };
    // A repeated SearchPubMed reports the stored reply and then the fresh one, two events. A
    // repeated Search reports only the fresh one.
    for (const Case& c : {Case{"SearchPubMed", {"searchCache", "searchSuccess"}}, Case{"Search", {"searchSuccess"}}}) {
        const Json params = {{"m", c.method}, {"keyword", "stroke"}, {"sessionKey", "K1"}};
        store(params);
        auto again = std::make_shared<WrapperRecorder>();
        auto service = SearchService::initWithParams(params, again);
        const auto running = service->request();
        ASSERT_TRUE(running);
        ASSERT_TRUE(finish(running));
        EXPECT_EQ(again->names(), c.second) << c.method;
        // Every callback names the request that carried it, the stored reply's (made while the search
        // was being created) too.
        EXPECT_EQ(again->requests, std::vector<std::shared_ptr<SyncConnection>>(c.second.size(), running)) << c.method;
    }
}

TEST_F(WrapperTest, CancelledWrappersReportNothingMore) {
    server->setFailure(literature, "", standin::Failure::hang());
    auto set = SetService::initWithParams({{"m", "SubmitUserFavData"}, {"uid", "u1"}}, recorder);
    auto search = SearchService::initWithParams({{"m", "Search"}, {"keyword", "k"}}, recorder);
    auto erase = DeleteService::initWithParams({{"m", "RemoveKeyword"}, {"keyword", "k"}}, recorder);
    // Taken before the cancel, since the set wrapper lets go of its request there and the pointer
    // could not be asked for afterwards.
    auto setRequest = set->request();
    auto eraseRequest = erase->request();
    // All three requests must be held by the server, so that each cancel meets one that is still
    // running.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 3; }));
    set->cancel();
    search->cancel();
    erase->cancel();
    // The wrappers differ after a cancel. Set drops its request and its delegate, search drops
    // only the request, and delete still returns the request it had.
    EXPECT_FALSE(set->request());
    EXPECT_FALSE(set->ddelegate());
    EXPECT_FALSE(search->request());
    EXPECT_TRUE(search->ddelegate());  // the search keeps its delegate
    EXPECT_EQ(erase->request(), eraseRequest);
    EXPECT_FALSE(setRequest->isRunning());
    server->clearFailures();
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 0; }));

    // A whole further request, with its own recorder, runs to its answer after the held ones are
    // released. That leaves time for a late callback of a cancelled wrapper to show up in the
    // first recorder.
    auto later = std::make_shared<WrapperRecorder>();
    auto probe = SetService::initWithParams({{"m", "SubmitUserFavData"}, {"uid", "u2"}}, later);
    ASSERT_TRUE(finish(probe->request()));
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(WrapperTest, TransportFailuresReachEachDelegateWithTheirCode) {
    setOffline(true);
    auto set = SetService::initWithParams({{"m", "SubmitUserFavData"}}, recorder);
    auto search = SearchService::initWithParams({{"m", "Search"}}, recorder);
    auto erase = DeleteService::initWithParams({{"m", "RemoveKeyword"}}, recorder);
    ASSERT_TRUE(waitFor([&] { return recorder->events.size() == 3; }));
    // The names are compared in sequence, so the failures must come in the order in which the
    // wrappers were created.
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"setFail", "searchFail", "deleteFail"}));
    for (const auto& event : recorder->events) EXPECT_EQ(event.value, platform::NetError::NotConnectedToInternet);
}

TEST_F(WrapperTest, PerCallWrappersAnswerTheirOwnCallAndNeverWithAStoredReply) {
    const Json params = {{"m", "RemoveKeyword"}, {"keyword", "asthma"}, {"sessionKey", "K1"}};
    store(params);
    auto owner = std::make_shared<Recorder>();
    // Makes the three answer functions for one call and marks their events with its tag. The tag
    // is copied because the functions outlive this call. The owner is held by reference and lasts
    // until the test ends.
    auto answers = [&owner](const std::string& tag) {
        SyncAnswers made;
        made.cached = [&owner, tag](const Json&) { owner->record(tag + " cache"); };
        // Records the operation name from the first row of the answer, which shows that a wrapper
        // got the reply to its own request.
        made.succeeded = [&owner, tag](const Json& reply) { owner->record(tag, reply["obj"][0]["m"]); };
        made.failed = [&owner, tag](const platform::NetError& error) { owner->record(tag + " fail", error.code); };
        return made;
    };
    auto erase = DeleteService::initWithParams(params, owner, answers("delete"));
    EXPECT_TRUE(owner->events.empty());
    ASSERT_TRUE(finish(erase->request()));
    auto set = SetService::initWithParams({{"m", "SubmitUserFavData"}, {"uid", "u1"}}, owner, answers("set"));
    ASSERT_TRUE(finish(set->request()));
    // The same parameters as the deletion above. The search reports the stored reply which the
    // deletion left unreported, so it adds two events and the list has four.
    auto search = SearchService::initWithParams(params, ServletAddress::literature(), owner, answers("search"));
    ASSERT_TRUE(finish(search->request()));
    ASSERT_EQ(owner->names(), (std::vector<std::string>{"delete", "set", "search cache", "search"}));
    EXPECT_EQ(owner->events[0].value, "RemoveKeyword");
    EXPECT_EQ(owner->events[1].value, "SubmitUserFavData");
}

}  // namespace
}  // namespace paperlark::testing
