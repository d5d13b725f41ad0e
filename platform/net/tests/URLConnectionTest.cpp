/*
 * Checks the URL connection against a loopback server: the order and thread of its callbacks,
 * cancelling, time-outs, refused addresses, redirects and the blocking form. Transfers run on
 * worker threads and their results wait for the main loop, so the tests let the two sides advance
 * separately to see what happens between them. Time-outs run on the loop's virtual clock and need
 * no real waiting. A recorder turns the callbacks into a list of short texts that can be compared
 * whole.
 */
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "platform/foundation/SyncWait.h"
#include "platform/net/URLConnection.h"

using namespace platform;

namespace {

// Records every callback as text and whether it came on the main thread.
class Recorder : public URLConnectionDelegate {
public:
    void connectionDidReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& r) override {
        note("response " + std::to_string(r.statusCode));
        response = r;
    }
    void connectionDidReceiveData(const std::shared_ptr<URLConnection>&, const std::string& data) override {
        // Pieces that follow each other count as one "data" event, so the expected lists do not
        // depend on how the network splits the body.
        if (events.empty() || events.back() != "data") note("data");
        body += data;
    }
    void connectionDidFinishLoading(const std::shared_ptr<URLConnection>&) override { note("finish"); }
    void connectionDidFailWithError(const std::shared_ptr<URLConnection>&, const NetError& e) override {
        note("fail " + std::to_string(e.code));
        error = e;
    }
    // The search from position 0 tests for a prefix, so "fail -1001" ends the connection just as
    // any other code does.
    bool ended() const { return !events.empty() && (events.back() == "finish" || events.back().rfind("fail", 0) == 0); }

    std::vector<std::string> events;
    bool allOnMain = true;
    URLResponse response;
    std::string body;
    NetError error;

private:
    void note(std::string e) {
        // Once false it stays false, so a single callback on a wrong thread is remembered to the
        // end.
        allOnMain = allOnMain && RunLoop::main().isMainThread();
        events.push_back(std::move(e));
    }
};

class URLConnectionTest : public NetTest {};

}  // namespace

TEST_F(URLConnectionTest, CallbacksComeInOrderOnTheMainLoopAndNeverInline) {
    auto recorder = std::make_shared<Recorder>();
    URLConnection::start(URLRequest::requestWithURL(server.url("/json")), recorder);
    // Callers may still be setting themselves up when start() returns, so no callback may come
    // from inside it.
    EXPECT_TRUE(recorder->events.empty());
    // The transfer finishes here while the main loop stands still; its results must stay queued
    // until runPending().
    waitForWorkersOnly();
    EXPECT_TRUE(recorder->events.empty()) << "delivered without the main loop";

    RunLoop::main().runPending();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"response 200", "data", "finish"}));
    EXPECT_TRUE(recorder->allOnMain);
    // Position 1 because the echoed JSON opens with a brace at position 0.
    EXPECT_EQ(recorder->body.find("\"method\":\"GET\""), 1u);
    EXPECT_EQ(recorder->response.expectedContentLength, static_cast<std::int64_t>(recorder->body.size()));
}

TEST_F(URLConnectionTest, CancelWithTheReplyAlreadyQueuedGivesNoCallbackAndReleasesTheConnection) {
    auto recorder = std::make_shared<Recorder>();
    auto connection = URLConnection::start(URLRequest::requestWithURL(server.url("/json")), recorder);
    std::weak_ptr<URLConnection> weak = connection;
    waitForWorkersOnly();
    // The worker is done and its results are already queued, so the cancel must hold back
    // callbacks that are only waiting for their turn.
    connection->cancel();
    connection.reset();
    RunLoop::main().runPending();
    EXPECT_TRUE(recorder->events.empty());
    // With the test's own reference gone, the drained queue was the last thing that could hold the
    // connection. If it is still alive here, something keeps it for good.
    EXPECT_TRUE(weak.expired());
}

TEST_F(URLConnectionTest, RunningConnectionKeepsItselfAliveAndSkipsADestroyedDelegate) {
    auto recorder = std::make_shared<Recorder>();
    // Only a weak pointer is kept, so the connection has to hold itself until its last callback
    // and let go right after it.
    std::weak_ptr<URLConnection> weak = URLConnection::start(URLRequest::requestWithURL(server.url("/json")), recorder);
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(runUntil([&] { return recorder->ended(); }));
    EXPECT_TRUE(weak.expired());

    auto gone = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> goneWeak = gone;
    URLConnection::start(URLRequest::requestWithURL(server.url("/json")), gone);
    // The connection must not own its delegate: resetting the only shared pointer destroys the
    // recorder while the transfer may still be running.
    gone.reset();
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    RunLoop::main().runPending();  // nothing to call; must not crash
    EXPECT_TRUE(goneWeak.expired());
}

TEST_F(URLConnectionTest, TimeOutOnTheVirtualClockFailsOnceWithMinus1001) {
    auto recorder = std::make_shared<Recorder>();
    URLConnection::start(URLRequest::requestWithURL(server.url("/slow"), 15), recorder);
    // The handler records the hit before it starts to wait, so from here on the request is known
    // to hang in the server.
    ASSERT_TRUE(runUntil([&] { return server.hits("/slow") == 1; }));
    RunLoop::main().advance(14.9);
    EXPECT_TRUE(recorder->events.empty());
    RunLoop::main().advance(0.2);
    // The list holds the failure alone: no response or data came before it, as /slow sends nothing
    // until released.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail -1001"}));
    EXPECT_EQ(recorder->error.domain, NetError::kURLDomain);
    EXPECT_EQ(recorder->error.description, "请求超时。");

    // The real answer now arrives after the failure was delivered. It must be dropped, so the
    // count of events stays at one.
    server.releaseSlow();
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    RunLoop::main().runPending();
    EXPECT_EQ(recorder->events.size(), 1u);
}

TEST_F(URLConnectionTest, OfflineFailsWithMinus1009OnTheNextTurn) {
    OnlineStatus::setOnlineProvider([] { return false; });
    auto recorder = std::make_shared<Recorder>();
    URLConnection::start(URLRequest::requestWithURL(server.url("/json")), recorder);
    EXPECT_TRUE(recorder->events.empty());
    // Even a failure known at once goes through the loop, so callers see the same order as with a
    // real transfer.
    RunLoop::main().runPending();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail -1009"}));
    // No hit on the server shows that the offline check comes before any attempt to connect.
    EXPECT_EQ(server.hits("/json"), 0);

    auto sync = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url("/json")));
    ASSERT_TRUE(sync.error);
    EXPECT_EQ(sync.error->code, -1009);
    EXPECT_EQ(sync.error->description, "似乎已断开与互联网的连接。");
}

TEST_F(URLConnectionTest, OnlyHttpAndHttpsAreFetched) {
    // The list mixes foreign schemes with an empty address and an http address that has one slash
    // and so no host; being http is not enough. All must end in the same -1002, through the loop
    // as well as in the blocking form.
    for (std::string url :
         {"ftp://127.0.0.1/x", "file:///etc/hostname", "objc:doSomething", "", "http:/nohost", "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        auto recorder = std::make_shared<Recorder>();
        URLConnection::start(URLRequest::requestWithURL(url), recorder);
        EXPECT_TRUE(recorder->events.empty());
        RunLoop::main().runPending();
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"fail -1002"}));
        auto sync = URLConnection::sendSynchronous(URLRequest::requestWithURL(url));
        ASSERT_TRUE(sync.error);
        EXPECT_EQ(sync.error->code, -1002);
    }
}

TEST_F(URLConnectionTest, RedirectsAreFollowedOverHttpOnly) {
    auto chain = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url("/redirect/3")));
    ASSERT_FALSE(chain.error);
    EXPECT_EQ(chain.response.statusCode, 200);
    // The response carries the address of the last hop, not the one asked for.
    EXPECT_EQ(chain.response.url, server.url("/json"));
    EXPECT_EQ(server.hits("/redirect/0"), 1);

    // Thirteen redirects would be needed here against four above, so the limit must lie in
    // between.
    auto tooMany = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url("/redirect/12")));
    ASSERT_TRUE(tooMany.error);
    EXPECT_EQ(tooMany.error->code, NetError::HTTPTooManyRedirects);

    // The target of a redirect is held to the same rule as a first address: it gives the same
    // -1002 and hands over no body.
    for (std::string path : {"/redirect-ftp", "/redirect-file"}) {
        SCOPED_TRACE(path);
        auto refused = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url(path)));
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code, -1002);
        EXPECT_TRUE(refused.body.empty());
    }
}

TEST_F(URLConnectionTest, CompressedBodyIsDecoded) {
    auto result = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url("/gzip")));
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.body, TestServer::gzipText());
}

TEST_F(URLConnectionTest, DroppedConnectionAndClosedPortFail) {
    auto recorder = std::make_shared<Recorder>();
    URLConnection::start(URLRequest::requestWithURL(server.url("/drop")), recorder);
    ASSERT_TRUE(runUntil([&] { return recorder->ended(); }));
    // Only the last event is compared, since a response and the first bytes may well have been
    // delivered before the break.
    EXPECT_EQ(recorder->events.back(), "fail -1005");

    // Nothing is expected to listen on port 1, so the connection is refused at once instead of
    // running into the limit of 5.
    auto refused = URLConnection::sendSynchronous(URLRequest::requestWithURL("http://127.0.0.1:1/json", 5));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, NetError::CannotConnectToHost);
    // The platform's own text, as a phone set to Chinese shows it.
    EXPECT_EQ(refused.error->description, "未能连接到服务器。");
}

TEST_F(URLConnectionTest, PostFormsAndServerErrorsArriveAsAnswers) {
    // First form: the parameters stay in the URL and the POST body is empty, which the server's
    // echo confirms.
    URLRequest query = URLRequest::requestWithURL(server.url("/json?m=GetList&pageIndex=0"));
    query.method = "POST";
    auto a = URLConnection::sendSynchronous(query);
    ASSERT_FALSE(a.error);
    EXPECT_NE(a.body.find("\"method\":\"POST\",\"body\":\"\""), std::string::npos) << a.body;
    EXPECT_NE(a.body.find("\"m\":\"GetList\""), std::string::npos);

    // Second form: the same kind of text travels as the body. The escaped comma %2C must arrive as
    // written, neither decoded nor escaped a second time.
    auto b = URLConnection::sendSynchronous(URLRequest::formPost(server.url("/json"), "m=Save&ids=1%2C2"));
    ASSERT_FALSE(b.error);
    EXPECT_NE(b.body.find("\"body\":\"m=Save&ids=1%2C2\""), std::string::npos) << b.body;
    EXPECT_NE(b.body.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_NE(b.body.find("\"m\":\"Save\""), std::string::npos);

    auto c = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url("/error500")));
    // An HTTP error status is still an answer: error stays empty and the body can be read for its
    // reason.
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.response.statusCode, 500);
    EXPECT_NE(c.body.find("boom"), std::string::npos);
}

TEST_F(URLConnectionTest, SendAsynchronousCompletesOnceWithTheWholeBody) {
    int calls = 0;
    std::string body;
    int status = 0;
    URLConnection::sendAsynchronous(URLRequest::requestWithURL(server.url("/gzip")),
                                    [&](const URLResponse& r, const std::string& b, const std::optional<NetError>& e) {
                                        ++calls;
                                        EXPECT_FALSE(e);
                                        body = b;
                                        status = r.statusCode;
                                    });
    // The completion must not run inside the call that starts the request.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    EXPECT_TRUE(TransferThreads::waitUntilIdle(20));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, 200);
    // The text is compared whole, so it must come already decoded and with all its pieces joined.
    EXPECT_EQ(body, TestServer::gzipText());
}

namespace {

class SyncWaitTest : public NetTest {
protected:
    void TearDown() override {
        // The hooks capture locals of the test body by reference, and those are gone by now, so no
        // later wait may call them.
        SyncWait::setHook({});
        NetTest::TearDown();
    }
};

TEST_F(SyncWaitTest, ASynchronousRequestOnTheMainThreadKeepsFramesComingAndTheLoopsWorkWaiting) {
    int frames = 0;
    bool postedRan = false;
    // The hook runs again and again while the main thread waits. The third call releases /slow, so
    // the request can only finish early if frames really keep coming.
    SyncWait::setHook([&] {
        EXPECT_TRUE(SyncWait::isWaiting());
        // The service answers once the window has drawn a few frames.
        if (++frames == 3) server.releaseSlow();
    });
    // Queued before the blocking call, yet it must not run during the wait: code after the call
    // counts on the loop's work not having slipped in between.
    RunLoop::main().post([&] { postedRan = true; });
    auto result = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url("/slow"), 20));
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.body, "late");
    EXPECT_GE(frames, 3);
    EXPECT_FALSE(SyncWait::isWaiting());
    EXPECT_FALSE(postedRan) << "the effects keep their order: the loop's work runs after the caller's";
    RunLoop::main().runPending();
    EXPECT_TRUE(postedRan);
}

TEST_F(SyncWaitTest, OffTheMainThreadTheRequestRunsInline) {
    int frames = 0;
    // The hook is there to draw frames for the main thread, so a request on another thread must
    // leave the count at 0.
    SyncWait::setHook([&] { ++frames; });
    std::string body;
    std::thread other(
        [&] { body = URLConnection::sendSynchronous(URLRequest::requestWithURL(server.url("/json"))).body; });
    // The join comes before body is read, so the two threads never use it at the same time.
    other.join();
    EXPECT_FALSE(body.empty());
    EXPECT_EQ(frames, 0);
}

}  // namespace
