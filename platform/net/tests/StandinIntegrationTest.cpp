// The network layer against the local copy of the maker's services: the request forms the application
// uses, and the failures the services can show.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "NetTestSupport.h"
#include "platform/foundation/Json.h"
#include "platform/net/URLConnection.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"

namespace {

// Each test gets its own running services, with their files under the test's scratch folder. The
// tests steer them from the server side: they plant a failure for one path and method name, send a
// request through the network layer, and check what comes back.
class StandinIntegrationTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        services_ = standin::Services::start(path("standin"));
        ASSERT_TRUE(services_.server);
        listUrl_ = services_.server->baseUrl() + standin::paths::kLiterature;
    }
    void TearDown() override {
        // The services write their log into the scratch folder: stop them before it is removed.
        services_.server->clearFailures();
        // Requests held by a hang failure are let go before the stop. This also covers a test that
        // ended early at an ASSERT and never reached its own releaseHung().
        services_.server->releaseHung();
        services_.server->stop();
        NetTest::TearDown();
    }

    struct Outcome {
        bool done = false;
        int status = 0;
        std::string body;
        std::optional<platform::NetError> error;
    };
    // Sends a POST whose parameters are all in the URL and whose body stays empty, then drives the
    // loop with runUntil until the callback has set done. That wait is also what lets the callback
    // write to the local outcome by reference.
    Outcome post(const std::string& query, double timeout = 15) {
        Outcome outcome;
        auto request = platform::URLRequest::requestWithURL(listUrl_ + "?" + query, timeout);
        request.method = "POST";
        platform::URLConnection::sendAsynchronous(request,
                                                  [&](const platform::URLResponse& response, const std::string& body,
                                                      const std::optional<platform::NetError>& error) {
                                                      outcome = {true, response.statusCode, body, error};
                                                  });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }

    standin::Services services_;
    std::string listUrl_;
};

TEST_F(StandinIntegrationTest, PostWithQueryAndEmptyBodyGetsTheEnvelopeAndIsLogged) {
    auto outcome =
        post("m=GetLiteratureByUserOrDeviceID&pageIndex=1&pageSize=20&sessionKey=" + services_.accounts->issueKey(0));
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.status, 200);
    auto reply = platform::parseJson(outcome.body);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(platform::jsonBool(platform::jsonObject(*reply, "resultObj"), "result"));
    // The page holds exactly the 20 rows asked for while numRows counts more than 20, so numRows
    // is the total over all pages and not the size of this one.
    EXPECT_EQ(platform::jsonArray(*reply, "obj").size(), 20u);
    EXPECT_GT(platform::jsonInt(*reply, "numRows"), 20);

    // A single logged entry also shows that the POST was sent once and not repeated.
    auto logged = services_.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(logged[0].param("pageIndex"), "1");
    EXPECT_TRUE(logged[0].body.empty());
}

// Every mode is set for the same path and method without clearing the one before, so each
// setFailure must take the place of the last.
TEST_F(StandinIntegrationTest, FailureModesReachTheCallerAsTheyWouldFromTheRealServices) {
    const std::string m = "GetLiteratureByUserOrDeviceID";
    services_.server->setFailure(standin::paths::kLiterature, m, standin::Failure::drop());
    auto dropped = post("m=" + m);
    ASSERT_TRUE(dropped.error);
    // A dropped connection may be reported as lost (-1005) or as never made (-1004); both count as
    // a transport failure.
    EXPECT_TRUE(dropped.error->code == -1005 || dropped.error->code == -1004) << dropped.error->code;

    services_.server->setFailure(standin::paths::kLiterature, m, standin::Failure::serverError());
    auto failed = post("m=" + m);
    EXPECT_FALSE(failed.error);  // an HTTP error status is an answer, not a transport failure
    EXPECT_EQ(failed.status, 500);

    services_.server->setFailure(standin::paths::kLiterature, m, standin::Failure::nonJson());
    auto html = post("m=" + m);
    EXPECT_FALSE(html.error);
    // A reply that is no JSON arrives without an error, so only the empty result of parseJson
    // tells the caller.
    EXPECT_FALSE(platform::parseJson(html.body));

    // A refusal is well-formed JSON with result false, and its Chinese reason must come through
    // unchanged.
    services_.server->setFailure(standin::paths::kLiterature, m, standin::Failure::refuse("没有权限"));
    auto refused = platform::parseJson(post("m=" + m).body);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(platform::jsonBool(platform::jsonObject(*refused, "resultObj"), "result"));
    EXPECT_EQ(platform::jsonText(platform::jsonObject(*refused, "resultObj"), "reason").value_or(""), "没有权限");
}

TEST_F(StandinIntegrationTest, HangingServiceTimesOutOnTheVirtualClock) {
    services_.server->setFailure(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID",
                                 standin::Failure::hang());
    // The request is written out here because post() would wait for the end, while this test has
    // to move the clock by hand in between.
    Outcome outcome;
    auto request = platform::URLRequest::requestWithURL(listUrl_ + "?m=GetLiteratureByUserOrDeviceID", 15);
    request.method = "POST";
    platform::URLConnection::sendAsynchronous(
        request, [&](const platform::URLResponse&, const std::string&, const std::optional<platform::NetError>& e) {
            outcome.done = true;
            outcome.error = e;
        });
    // The clock moves only once the server holds the request; otherwise the time-out could come
    // before the request had arrived.
    ASSERT_TRUE(runUntil([&] { return services_.server->hungCount() > 0; }));
    platform::RunLoop::main().advance(14.9);
    EXPECT_FALSE(outcome.done);
    // 14.9 + 0.2 makes 15.1 seconds, just past the limit of 15, while 14.9 alone must not end the
    // request.
    platform::RunLoop::main().advance(0.2);
    ASSERT_TRUE(outcome.done);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, -1001);
    services_.server->releaseHung();
}

}  // namespace
