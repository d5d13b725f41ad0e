#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "account/JsonRequest.h"
#include "platform/foundation/RunLoop.h"
#include "stand-in/Failure.h"
#include "stand-in/Reply.h"

#include "UserCenterFixture.h"

using namespace paperlark;

class JsonRequestTest : public uctest::UserCenterTest {
protected:
    std::string address(const std::string& m) { return server->baseUrl() + userServlet + "?m=" + m; }

    // Both callbacks raise the same counter, so a second report shows up whichever of the two it
    // comes through.
    struct Outcome {
        std::optional<std::string> body;
        std::optional<platform::NetError> error;
        int calls = 0;
    };
    // The callbacks hold the Outcome by shared pointer. Its use count therefore tells the tests
    // whether the request still keeps its callbacks.
    std::shared_ptr<JsonRequest> send(const std::string& m, const std::shared_ptr<Outcome>& outcome) {
        return JsonRequest::send(
            JsonRequest::form(address(m), "POST", 15.0),
            [outcome](const std::string& body) {
                outcome->body = body;
                ++outcome->calls;
            },
            [outcome](const platform::NetError& error) {
                outcome->error = error;
                ++outcome->calls;
            });
    }
};

TEST_F(JsonRequestTest, HandsOverTheWholeBodyOnce) {
    const std::string text = "{\"obj\":\"" + std::string(100000, 'x') + "\"}";
    server->handle(userServlet, "Big", [text](const standin::Request&) { return standin::Reply::text(text); });
    auto outcome = std::make_shared<Outcome>();
    auto request = send("Big", outcome);
    EXPECT_TRUE(request->isRunning());
    ASSERT_TRUE(waitFor([&] { return outcome->calls > 0; }));
    platform::RunLoop::main().runPending();
    EXPECT_EQ(outcome->calls, 1);
    // The body is 100010 bytes long: 8 before the run of x, 100000 of them and 2 after. Handing it
    // over in pieces or cut short would fail here or at the count above.
    EXPECT_EQ(outcome->body, text);
    EXPECT_FALSE(request->isRunning());
}

TEST_F(JsonRequestTest, FailuresComeAsErrorsAndUnreadableBodiesAsText) {
    struct Case {
        const char* name;
        standin::Failure failure;
        bool fails;
    };
    // Only a failed transport is an error at this level. A body that is not JSON is handed over as
    // text, and making sense of it is left to the receiver.
    for (const Case& c :
         {Case{"dropped", standin::Failure::drop(), true}, Case{"not JSON", standin::Failure::nonJson(), false}}) {
        SCOPED_TRACE(c.name);
        server->setFailure(userServlet, "Ping", c.failure);
        auto outcome = std::make_shared<Outcome>();
        auto request = send("Ping", outcome);
        ASSERT_TRUE(waitFor([&] { return outcome->calls > 0; }));
        EXPECT_EQ(outcome->error.has_value(), c.fails);
        EXPECT_EQ(outcome->body.has_value(), !c.fails);
        server->clearFailures();
    }
}

TEST_F(JsonRequestTest, ACancelledRequestCallsNothingAndLetsGoOfItsCallbacks) {
    server->handle(userServlet, "Ping", [](const standin::Request&) { return standin::Reply::text("{}"); });
    auto outcome = std::make_shared<Outcome>();
    std::weak_ptr<Outcome> held = outcome;
    auto cancelled = send("Ping", outcome);
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isRunning());
    // The test gives up its own share while it still holds the request. If the Outcome is gone
    // now, cancel() itself released the callbacks, not the end of the request object.
    outcome.reset();
    EXPECT_TRUE(held.expired());

    // A request nobody keeps still runs to its end (fire and forget), and is not called after it.
    auto control = std::make_shared<Outcome>();
    send("Ping", control);
    ASSERT_TRUE(waitFor([&] { return control->calls > 0; }));
    platform::RunLoop::main().runPending();
    EXPECT_EQ(control->calls, 1);
    EXPECT_EQ(control.use_count(), 1);  // the ended request let go of its callbacks
    EXPECT_TRUE(held.expired());
}
