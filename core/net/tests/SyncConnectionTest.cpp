/*
 * Follows SyncConnection from creation to its last callback against the test server. A stored
 * reply is reported while the request is being created, and the network's answer arrives later
 * through the main loop. The tests therefore look at the recorder twice, once right after sending
 * and once after finish. They also cover which key a reply is stored under, what cancelling and
 * being offline do, and what happens when the receiver is gone.
 */
#include "core/net/tests/NetFixture.h"
#include "core/net/tests/Recorders.h"

#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace paperlark::testing {
namespace {

using platform::Json;

class SyncConnectionTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Methods the screens send that the sample service answers with the parameters it received.
        for (const char* method : {"Search", "GetReviewList", "SearchPubMed"}) {
            // Echoes the keyword as the server understood it, which lets a test see whether typed
            // text survived the trip.
            server->handle(literature, method, [](const standin::Request& request) {
                return standin::Reply::success({{"keyword", request.param("keyword")}});
            });
        }
    }

    // Returns without running the main loop, so whatever the recorder holds at that moment was
    // reported during creation.
    std::shared_ptr<SyncConnection> send(const Json& params, const std::shared_ptr<SyncRecorder>& recorder) {
        return SyncConnection::initWithParams(params, ServletAddress::literature(), recorder);
    }
    // Runs the main loop until the request has ended, and returns false if the time limit of
    // waitFor passes first.
    bool finish(const std::shared_ptr<SyncConnection>& request) {
        return waitFor([&] { return !request->isRunning(); });
    }
};

// Sends the same query twice, with an empty store and then with the reply of the first request in
// it.
TEST_F(SyncConnectionTest, StoredReplyComesFirstInsideCreationThenTheNetworkReply) {
    const Json params = {{"m", "GetLiteratureListByUserFav"}, {"sessionKey", "K1234567890"}};
    auto first = std::make_shared<SyncRecorder>();
    auto request = send(params, first);
    ASSERT_TRUE(finish(request));
    // With nothing stored there is no "cache" event at all, rather than one with an empty value.
    ASSERT_EQ(first->names(), (std::vector<std::string>{"success"}));
    EXPECT_EQ(first->events[0].value["obj"].size(), 10u);

    auto second = std::make_shared<SyncRecorder>();
    request = send(params, second);
    ASSERT_EQ(second->names(), (std::vector<std::string>{"cache"}));  // before anything was sent
    EXPECT_EQ(second->events[0].value, first->events[0].value);
    ASSERT_TRUE(finish(request));
    EXPECT_EQ(second->names(), (std::vector<std::string>{"cache", "success"}));

    // The servlet got the key; the store's key has none.
    const auto received = requestsFor(literature, "GetLiteratureListByUserFav");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].param("sessionKey"), "K1234567890");
    EXPECT_EQ(request->cacheKey(), "m=GetLiteratureListByUserFav");
    EXPECT_TRUE(platform::UserDefaults::standard().contains("m=GetLiteratureListByUserFav"));
    const Json defaults = platform::UserDefaults::standard().dictionary();
    // Looks through all the keys in the defaults, not just the expected one, so that a login key
    // slipping into another entry is noticed too.
    for (const auto& [key, value] : defaults.items()) EXPECT_EQ(key.find("K1234567890"), std::string::npos) << key;
}

// The login key is left out of the storage key, so two keys on a device without a logged-in user
// share a reply. A user id is part of the storage key, so replies of different users stay apart.
TEST_F(SyncConnectionTest, RequestsDifferingOnlyInTheirKeyShareAStoredReplyButUsersDoNot) {
    auto recorder = std::make_shared<SyncRecorder>();
    ASSERT_TRUE(finish(send({{"m", "GetLiteratureListByUserFav"}, {"sessionKey", "K-one-123456"}}, recorder)));

    auto other = std::make_shared<SyncRecorder>();
    auto request = send({{"m", "GetLiteratureListByUserFav"}, {"sessionKey", "K-two-123456"}}, other);
    // The login key differs, yet the reply stored by the first request is found.
    EXPECT_EQ(other->names(), (std::vector<std::string>{"cache"}));
    ASSERT_TRUE(finish(request));

    // A logged-in user never gets the device's (or another user's) stored favourites.
    userCentre->userID = "20001";
    auto user = std::make_shared<SyncRecorder>();
    request = send({{"m", "GetLiteratureListByUserFav"}, {"sessionKey", "K-user-123456"}}, user);
    EXPECT_EQ(user->names(), std::vector<std::string>{});
    EXPECT_EQ(request->cacheKey(), "m=GetLiteratureListByUserFav&userID=20001");
    ASSERT_TRUE(finish(request));

    // By now the device and user 20001 both have a stored reply, so the empty list below shows
    // separation from both.
    userCentre->userID = "20002";
    auto next = std::make_shared<SyncRecorder>();
    request = send({{"m", "GetLiteratureListByUserFav"}, {"sessionKey", "K-next-123456"}}, next);
    EXPECT_EQ(next->names(), std::vector<std::string>{});
    ASSERT_TRUE(finish(request));
}

// The keyword is escaped once by the caller and decoded once by the server. The same loop checks
// which methods keep a reply for the next request.
TEST_F(SyncConnectionTest, TypedTextArrivesUnchangedAndOnlySomeMethodsAreStored) {
    struct Case {
        const char* method;
        bool stored;
    };
    for (const Case& c : {Case{"Search", false}, Case{"GetReviewList", false}, Case{"SearchPubMed", true}}) {
        const Json params = {
            {"m", c.method}, {"keyword", platform::percentEscape("heart & lung")}, {"sessionKey", "K9"}};
        const std::string address = RequestForm::address(ServletAddress::literature(), params);
        // "heart & lung" appears escaped exactly once. Escaping it again would turn %20 into
        // %2520, and leaving the ampersand bare would end the parameter early.
        EXPECT_NE(address.find("keyword=heart%20%26%20lung"), std::string::npos) << address;

        auto first = std::make_shared<SyncRecorder>();
        ASSERT_TRUE(finish(send(params, first)));
        ASSERT_EQ(first->names(), (std::vector<std::string>{"success"})) << c.method;
        EXPECT_EQ(first->events[0].value["obj"]["keyword"], "heart & lung") << c.method;

        auto again = std::make_shared<SyncRecorder>();
        auto request = send(params, again);
        // Counted before the loop has run, so the one event that can be there is the stored reply.
        EXPECT_EQ(again->names().size(), c.stored ? 1u : 0u) << c.method;
        ASSERT_TRUE(finish(request));
    }
}

// A body that cannot be parsed is reported as "success" with null, and the earlier stored reply
// stays available to later requests.
TEST_F(SyncConnectionTest, ABodyThatIsNotJsonArrivesAsNothingAndKeepsTheStoredReply) {
    const Json params = {{"m", "getLiteraturegroupBySpecialty"}};
    auto recorder = std::make_shared<SyncRecorder>();
    ASSERT_TRUE(finish(send(params, recorder)));
    ASSERT_FALSE(platform::UserDefaults::standard().get("m=getLiteraturegroupBySpecialty").is_null());

    server->setFailure(literature, "getLiteraturegroupBySpecialty", standin::Failure::nonJson());
    auto broken = std::make_shared<SyncRecorder>();
    ASSERT_TRUE(finish(send(params, broken)));
    ASSERT_EQ(broken->names(), (std::vector<std::string>{"cache", "success"}));
    EXPECT_TRUE(broken->events[1].value.is_null());

    // Lets the server answer normally again, so the last request ends like an ordinary one.
    server->clearFailures();
    auto after = std::make_shared<SyncRecorder>();
    auto request = send(params, after);
    EXPECT_EQ(after->names(), std::vector<std::string>{"cache"});
    // Both are "cache" events, one from before the broken body and one from after it, so equality
    // means the body left no trace in the store.
    EXPECT_EQ(after->events[0].value, broken->events[0].value);
    ASSERT_TRUE(finish(request));
}

TEST_F(SyncConnectionTest, CancelledBeforeTheReplyNothingFollows) {
    server->setFailure(literature, "getLiteraturegroupBySpecialty", standin::Failure::hang());
    auto cancelled = std::make_shared<SyncRecorder>();
    auto request = send({{"m", "getLiteraturegroupBySpecialty"}}, cancelled);
    // Waits until the server holds the request, so that the cancel falls between sending and reply
    // and not before the request went out.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    request->requestCancel();
    request->requestCancel();  // harmless twice
    // Lets the held reply go, giving it a real chance to reach the cancelled request.
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 0; }));

    // A later request finishing shows the loop has run past the cancelled one's reply.
    auto later = std::make_shared<SyncRecorder>();
    ASSERT_TRUE(finish(send({{"m", "getLiteraturegroupByLoginStatus"}}, later)));
    // Runs what is still queued, so that a late callback would show up in the checks below.
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(cancelled->events.empty());
    EXPECT_FALSE(request->isRunning());
    // Cancelling also lets go of the delegate, so the request has nobody left to call.
    EXPECT_FALSE(request->delegate());
}

// Being offline does not stop a request from being made: the stored reply is still reported, and
// the failure follows as a callback of its own.
TEST_F(SyncConnectionTest, OfflineTheRequestStillGoesAndFailsWithNoConnection) {
    auto recorder = std::make_shared<SyncRecorder>();
    ASSERT_TRUE(finish(send({{"m", "getLiteraturegroupBySpecialty"}}, recorder)));
    // Set by hand, so the test can see which request clears it: the offline one must leave it
    // alone.
    share->settings().setWarnIsNotConnected(true);
    setOffline(true);
    auto offline = std::make_shared<SyncRecorder>();
    auto request = send({{"m", "getLiteraturegroupBySpecialty"}}, offline);
    EXPECT_TRUE(share->settings().warnIsNotConnected());
    ASSERT_TRUE(finish(request));
    ASSERT_EQ(offline->names(), (std::vector<std::string>{"cache", "fail"}));
    // The recorder keeps the error's code, so it is compared with the constant directly.
    EXPECT_EQ(offline->events[1].value, platform::NetError::NotConnectedToInternet);
    // The stored reply stays after a failure.
    EXPECT_FALSE(platform::UserDefaults::standard().get("m=getLiteraturegroupBySpecialty").is_null());

    setOffline(false);
    request = send({{"m", "getLiteraturegroupBySpecialty"}}, std::make_shared<SyncRecorder>());
    // Checked before finish, so the flag is cleared while the request is being created and not by
    // its reply.
    EXPECT_FALSE(share->settings().warnIsNotConnected());  // cleared by a request made online
    ASSERT_TRUE(finish(request));
}

// Storing the reply belongs to the request and must not depend on its delegate still being there.
TEST_F(SyncConnectionTest, ADroppedDelegateStillLeavesTheStoredReply) {
    auto recorder = std::make_shared<SyncRecorder>();
    auto request = send({{"m", "getLiteraturegroupByLoginStatus"}, {"sessionKey", "null"}}, recorder);
    // Drops the test's own reference before the main loop has run, so the reply comes after it.
    recorder.reset();
    ASSERT_TRUE(finish(request));
    // The request sent the text "null" as its login key, and the storage key leaves it out like
    // any other.
    EXPECT_FALSE(platform::UserDefaults::standard().get("m=getLiteraturegroupByLoginStatus").is_null());
}

// Answers given with the call: each call hears only its own, and only while its owner lives.
TEST_F(SyncConnectionTest, PerCallAnswersReachTheirOwnerOnlyWhileItLives) {
    const Json params = {{"m", "SearchPubMed"}, {"keyword", "sepsis"}};
    auto owner = std::make_shared<Recorder>();
    // The callbacks hold a plain pointer on purpose of the lifetime check: a shared one could keep
    // the owner alive and the last part would prove nothing. Such a pointer is valid only while
    // the owner lives, so the request must stop calling once the owner is gone.
    auto answers = [](Recorder* to, const std::string& tag) {
        SyncAnswers made;
        made.cached = [to, tag](const Json& cached) { to->record(tag + " cache", cached); };
        made.succeeded = [to, tag](const Json& reply) { to->record(tag + " success", reply); };
        made.failed = [to, tag](const platform::NetError& error) { to->record(tag + " fail", error.code); };
        return made;
    };
    auto first = SyncConnection::initWithParams(params, ServletAddress::literature(), owner, answers(owner.get(), "a"));
    ASSERT_TRUE(finish(first));
    auto second =
        SyncConnection::initWithParams(params, ServletAddress::literature(), owner, answers(owner.get(), "b"));
    ASSERT_TRUE(finish(second));
    // The tag shows which call's callbacks ran. The first call finds nothing stored and so has no
    // cache event, and none of the second call's events reach the callbacks tagged "a".
    EXPECT_EQ(owner->names(), (std::vector<std::string>{"a success", "b cache", "b success"}));
    EXPECT_EQ(owner->events[2].value["obj"]["keyword"], "sepsis");

    // A gone owner hears nothing, yet the reply is still stored.
    auto gone = std::make_shared<Recorder>();
    // Observes the owner without keeping it alive.
    std::weak_ptr<Recorder> watch = gone;
    auto orphan = SyncConnection::initWithParams({{"m", "getLiteraturegroupBySpecialty"}}, ServletAddress::literature(),
                                                 gone, answers(gone.get(), "c"));
    // The owner goes before the loop has run, so the reply finds it gone.
    gone.reset();
    ASSERT_TRUE(finish(orphan));
    // Shows that neither the request nor its callbacks kept a reference to the owner.
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(platform::UserDefaults::standard().get("m=getLiteraturegroupBySpecialty").is_null());
}

}  // namespace
}  // namespace paperlark::testing
