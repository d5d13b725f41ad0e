/*
 * Puts entries into the server's failure table and checks what a request to the path and method
 * then gets. Most tests go over HTTP; the last one feeds rule texts to ControlServlet and asks a
 * server object directly. Modes that hold a request block the caller, so those tests post from a
 * second thread, wait until the server reports the request as held, and then release it or stop
 * the server before joining the thread.
 */
#include "StandinFixture.h"

#include "stand-in/servlets/ControlServlet.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace standin::testing {
namespace {

using nlohmann::json;

// The method named here is the one the tests put into the failure table; the two have to match for
// a failure to strike.
const std::string kList = "m=GetLiteratureByUserOrDeviceID&pageIndex=0";

// Waits (without sleeping) until `count` requests are held by a hang failure.
bool waitForHung(Server& server, int count) {
    // The limit turns a request that is not held into a failed test instead of an endless loop.
    // The steady clock keeps it independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.hungCount() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Sends the same request under one mode after another. The flags of a row build on each other:
// without a connection there is no status, and without JSON no result to look at.
TEST_F(StandinTest, EachFailureModeAnswersAsAsked) {
    struct Case {
        const char* name;
        Failure failure;
        bool connected;  // an HTTP reply arrives at all
        int status;
        bool json;
        bool result;
        std::string reason;
    };
    // A refusal with an empty reason is answered with a default text. The delayed request gets its
    // normal answer, just later.
    const std::vector<Case> cases = {
        {"drop", Failure::drop(), false, 0, false, false, ""},
        {"non-JSON", Failure::nonJson(), true, 200, false, false, ""},
        {"500", Failure::serverError(), true, 500, false, false, ""},
        {"refuse", Failure::refuse("请先登录"), true, 200, true, false, "请先登录"},
        {"refuse without reason", Failure::refuse(""), true, 200, true, false, "服务暂时不可用"},
        {"short delay", Failure::delay(0.01), true, 200, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new entry takes the place of the previous row's, as path and method are the same.
        server->setFailure(literature, "GetLiteratureByUserOrDeviceID", c.failure);
        auto result = post(literature, kList);
        // Has to stop the test on a mismatch, because the lines below dereference the result.
        ASSERT_EQ(static_cast<bool>(result), c.connected);
        if (!c.connected) continue;
        EXPECT_EQ(result->status, c.status);
        auto reply = parsed(result);
        ASSERT_EQ(reply.is_object(), c.json);
        if (!c.json) continue;
        EXPECT_EQ(reply["resultObj"]["result"], c.result);
        EXPECT_EQ(reply["resultObj"]["reason"], c.reason);
        // Other methods of the servlet are untouched.
        EXPECT_EQ(parsed(post(literature, "m=Unknown"))["resultObj"]["reason"], "不支持的方法: Unknown");
    }
    // Every failure is logged like any request.
    EXPECT_EQ(server->requestsFor(literature, "GetLiteratureByUserOrDeviceID").size(), cases.size());

    server->clearFailures();
    EXPECT_EQ(parsed(post(literature, kList))["resultObj"]["result"], true);
}

TEST_F(StandinTest, ServletWideAndFileFailures) {
    // An empty method covers the whole path, so two different methods fail below. A file is
    // addressed the same way, by its path.
    server->setFailure(literature, "", Failure::serverError());
    server->setFailure("/files/pdf/fulltext-1.pdf", "", Failure::drop());
    EXPECT_EQ(post(literature, kList)->status, 500);
    EXPECT_EQ(post(literature, "m=DownloadPDF&attachId=1")->status, 500);
    EXPECT_FALSE(client().Get("/files/pdf/fulltext-1.pdf"));
    EXPECT_EQ(client().Get("/files/pdf/fulltext-2.pdf")->status, 200);

    // A method entry takes precedence over the servlet-wide one.
    server->setFailure(literature, "DownloadPDF", Failure::refuse("x"));
    EXPECT_EQ(parsed(post(literature, "m=DownloadPDF"))["resultObj"]["reason"], "x");
    // The list method has no entry of its own, so it is answered again once the servlet-wide one
    // is gone.
    server->clearFailure(literature, "");
    EXPECT_EQ(post(literature, kList)->status, 200);
}

TEST_F(StandinTest, HangHoldsUntilReleased) {
    server->setFailure(literature, "GetLiteratureByUserOrDeviceID", Failure::hang());
    nlohmann::json reply;
    // The post returns when the server answers, so it needs its own thread. `reply` is read after
    // the join, which makes the thread's write visible here.
    std::thread caller([&] { reply = parsed(post(literature, kList)); });
    ASSERT_TRUE(waitForHung(*server, 1));
    // Others are served while one hangs.
    EXPECT_EQ(parsed(post(literature, "m=DownloadPDF"))["resultObj"]["result"], false);
    // Has to come before the join, which would otherwise wait for a request that nobody lets go.
    server->releaseHung();
    caller.join();
    // A released request goes on to its normal answer.
    EXPECT_EQ(reply["resultObj"]["result"], true);
    EXPECT_EQ(server->hungCount(), 0);
}

// Tells holdAnswer from hang: the handler runs when the request arrives, and its finished reply is
// what is held back. The counter shows when it ran.
TEST_F(StandinTest, AHeldAnswerIsOfARequestActedOnAtOnce) {
    // Atomic, as the handler counts on a server thread while the test reads here.
    std::atomic<int> acted = 0;
    server->replace(literature, "GetLiteratureByUserOrDeviceID", [&acted](const Request&) {
        ++acted;
        return Reply::text("{\"resultObj\":{\"result\":true}}", 200, "application/json;charset=UTF-8");
    });
    server->setFailure(literature, "GetLiteratureByUserOrDeviceID", Failure::holdAnswer());
    nlohmann::json reply;
    std::thread caller([&] { reply = parsed(post(literature, kList)); });
    ASSERT_TRUE(waitForHung(*server, 1));
    EXPECT_EQ(acted, 1);
    EXPECT_TRUE(reply.is_null());
    server->releaseHung();
    caller.join();
    EXPECT_EQ(reply["resultObj"]["result"], true);
    // Still 1: the release sends the reply that was ready and does not run the handler again.
    EXPECT_EQ(acted, 1);
}

// Stopping must not wait for held requests. The delay of an hour makes this plain: a stop that sat
// it out would block the test.
TEST_F(StandinTest, StopLetsHungAndDelayedRequestsGo) {
    server->setFailure(literature, "GetLiteratureByUserOrDeviceID", Failure::hang());
    server->setFailure(literature, "DownloadPDF", Failure::delay(3600));
    std::thread hung([&] { post(literature, kList); });
    std::thread delayed([&] { post(literature, "m=DownloadPDF"); });
    ASSERT_TRUE(waitForHung(*server, 1));
    // The arrival of the delayed request is read from the request log, so that the stop meets both
    // requests inside the server.
    const auto arrived = [&] { return server->requestsFor(literature, "DownloadPDF").size() == 1; };
    while (!arrived()) std::this_thread::yield();
    server->stop();  // returns only once both listener threads are done
    hung.join();
    delayed.join();
    EXPECT_FALSE(server->running());
}

TEST_F(StandinTest, ControlEndpointSetsAndClearsFailures) {
    const std::string control = paths::kControl;
    // `m` is the control endpoint's own method and `targetM` the one that is to fail; they need
    // two names because both travel in one body.
    auto set = parsed(post(control, "m=setFailure&targetPath=" + literature +
                                        "&targetM=GetLiteratureByUserOrDeviceID&mode=refuse&reason=busy"));
    EXPECT_EQ(set["resultObj"]["result"], true);
    EXPECT_EQ(parsed(post(literature, kList))["resultObj"]["reason"], "busy");
    // The path has to start with a slash, and below the seconds have to be a number; such requests
    // are refused.
    EXPECT_EQ(parsed(post(control, "m=setFailure&targetPath=x&mode=500"))["resultObj"]["result"], false);
    EXPECT_EQ(parsed(post(control, "m=setFailure&targetPath=/a&mode=delay&seconds=soon"))["resultObj"]["result"],
              false);
    post(control, "m=clearFailures");
    EXPECT_EQ(parsed(post(literature, kList))["resultObj"]["result"], true);

    post(control, "m=ignoreRange&value=1");
    EXPECT_TRUE(server->files().ignoreRange());
}

// A rule reads path, optional "#method", "=", mode and, for some modes, ":" with an argument.
TEST(ControlSpec, ParsesCommandLineFailures) {
    struct Case {
        std::string rule;
        bool valid;
        std::string path, m;
        Failure::Kind kind;
        double seconds;
        std::string reason;
    };
    // In the second row the first "=" ends the target and the later one stays in the reason:
    // "请稍候=1". The rejected rows are a delay without a time, a negative time, an unknown mode, a
    // path without its slash and a rule without a mode.
    const std::vector<Case> cases = {
        {"/S#Get=delay:2.5", true, "/S", "Get", Failure::Kind::Delay, 2.5, ""},
        {"/S#Get=refuse:请稍候=1", true, "/S", "Get", Failure::Kind::Refuse, 0, "请稍候=1"},
        {"/files/a.pdf=drop", true, "/files/a.pdf", "", Failure::Kind::Drop, 0, ""},
        {"/S=500", true, "/S", "", Failure::Kind::ServerError, 0, ""},
        {"/S#M=hang", true, "/S", "M", Failure::Kind::Hang, 0, ""},
        {"/S#M=holdanswer", true, "/S", "M", Failure::Kind::HoldAnswer, 0, ""},
        {"/S#M=nonjson", true, "/S", "M", Failure::Kind::NonJson, 0, ""},
        {"/S#M=delay", false, "", "", {}, 0, ""},
        {"/S#M=delay:-1", false, "", "", {}, 0, ""},
        {"/S#M=explode", false, "", "", {}, 0, ""},
        {"S#M=500", false, "", "", {}, 0, ""},
        {"/S#M", false, "", "", {}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // This server is not started: respond() is called directly, so no port or folder is
        // needed. A new one for each row keeps the rules from mixing.
        auto server = Server::create("/nonexistent");
        ASSERT_EQ(ControlServlet::applyFailureRule(*server, c.rule), c.valid);
        if (!c.valid) continue;
        Request request;
        request.path = c.path;
        request.params["m"] = c.m;
        // Refusals and status 500 are also tried out with a request; for the other modes the test
        // stops at the rule being accepted.
        if (c.kind == Failure::Kind::Refuse) {
            EXPECT_EQ(json::parse(server->respond(request).body)["resultObj"]["reason"], c.reason);
        }
        if (c.kind == Failure::Kind::ServerError) {
            EXPECT_EQ(server->respond(request).status, 500);
        }
    }
}

}  // namespace
}  // namespace standin::testing
