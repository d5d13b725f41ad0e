/*
 * Checks the limits on injected failures and on the request log. Failures reach the server in
 * three ways here: as form posts to the control endpoint, as rule strings given to ControlServlet,
 * and by a direct setFailure call. The first two must refuse the same things, namely failures
 * aimed at the control endpoint itself and delays that are not finite or far too long. The log is
 * tested alone, without a server.
 */
#include "StandinFixture.h"

#include "stand-in/RequestLog.h"
#include "stand-in/servlets/ControlServlet.h"

namespace standin::testing {
namespace {

using nlohmann::json;

TEST_F(StandinTest, TheControlEndpointNeverTakesAFailureThatWouldLockItOut) {
    const std::string control = paths::kControl;
    // The first three aim at the control endpoint as a whole or at release and clearFailures, the
    // methods that undo failures. The other three give a delay that is huge, infinite or not a
    // number.
    const char* const queries[] = {
        "m=setFailure&targetPath=/standin/control&mode=hang",
        "m=setFailure&targetPath=/standin/control&targetM=release&mode=drop",
        "m=setFailure&targetPath=/standin/control&targetM=clearFailures&mode=refuse&reason=x",
        "m=setFailure&targetPath=/a&mode=delay&seconds=1e12",
        "m=setFailure&targetPath=/a&mode=delay&seconds=inf",
        "m=setFailure&targetPath=/a&mode=delay&seconds=nan",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        EXPECT_EQ(parsed(post(control, query))["resultObj"]["result"], false);
    }
    // Still answering: nothing was set on it.
    EXPECT_EQ(parsed(post(control, "m=release"))["resultObj"]["result"], true);
    EXPECT_EQ(parsed(post(control, "m=clearFailures"))["resultObj"]["result"], true);
}

TEST(ControlRules, RulesForTheControlEndpointOrEndlessDelaysAreRefused) {
    const struct {
        const char* rule;
        bool valid;
    } cases[] = {
        {"/standin/control=hang", false}, {"/standin/control#release=drop", false},
        {"/S#M=delay:1e12", false},       {"/S#M=delay:inf", false},
        {"/S#M=delay:3600", true},        {"/S#M=body:{}", true},
    };
    // A rule reads path, optional #method, then =mode and an optional :value. A delay of 3600
    // seconds passes and 1e12 does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // A new server for each rule keeps an accepted one from affecting the next case.
        auto server = Server::create("/nonexistent");
        EXPECT_EQ(ControlServlet::applyFailureRule(*server, c.rule), c.valid);
    }
}

TEST_F(StandinTest, ABodyFailureAnswersExactlyTheGivenBytes) {
    // The byte 0xff never occurs in UTF-8 and the array is left open, so this body could not
    // survive being parsed and written out again.
    const std::string body = std::string("{\"resultObj\":") + '\xff' + "[1,";
    server->setFailure(literature, "GetLiteratureByUserOrDeviceID", Failure::body(body));
    auto result = post(literature, "m=GetLiteratureByUserOrDeviceID&pageIndex=0");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, body);

    EXPECT_EQ(parsed(post(paths::kControl,
                          "m=setFailure&targetPath=" + literature + "&mode=body&body=%5B%5D"))["resultObj"]["result"],
              true);
    // The rule set above names no targetM, so it also covers loadAdvert, a method not mentioned
    // before. %5B%5D is the encoded form of [].
    EXPECT_EQ(post(literature, "m=loadAdvert")->body, "[]");
}

TEST(RequestLogBound, KeepsOnlyTheNewestRequests) {
    RequestLog log;
    for (std::size_t i = 0; i < RequestLog::kCapacity + 5; ++i) {
        Request request;
        request.path = "/p";
        request.params["i"] = std::to_string(i);
        log.add(request);
    }
    const auto all = log.all();
    ASSERT_EQ(all.size(), RequestLog::kCapacity);
    // Five more requests than fit were added, numbered from 0, so 0 to 4 have been pushed out and
    // 5 is now the oldest.
    EXPECT_EQ(all.front().param("i"), "5");
    EXPECT_EQ(all.back().param("i"), std::to_string(RequestLog::kCapacity + 4));
    EXPECT_EQ(log.matching("/p", "").size(), RequestLog::kCapacity);
}

}  // namespace
}  // namespace standin::testing
