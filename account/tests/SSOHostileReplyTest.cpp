/*
 * Checks that a reply which is not a proper envelope leaves the stored single sign-on account
 * unchanged. A normal request stores an account first, then each malformed body is served in turn
 * and the account is compared with the first copy. A real refusal at the end shows that removal
 * still works.
 */
#include "UserCenterFixture.h"
#include "account/SSORequest.h"
#include "platform/foundation/PropertyList.h"

using namespace paperlark;
using platform::Json;
using standin::UserAccounts;

namespace {

class SSOHostileReplyTest : public uctest::UserCenterTest {
protected:
    void SetUp() override {
        UserCenterTest::SetUp();
        NewShare::saveSessionKey(accounts->issueKey(0));
    }
    // Drains the main run loop after the request stops, so that work queued there is done before
    // the caller looks at the store.
    void ask() {
        auto request = SSORequest::initSSORequestwithDelegate({});
        ASSERT_TRUE(waitFor([&] { return !request->isRunning(); }));
        platform::RunLoop::main().runPending();
    }
};

TEST_F(SSOHostileReplyTest, OnlyAnEnvelopeChangesTheStoredAccount) {
    accounts->offerSingleSignOn(UserAccounts::kDoctorId);
    ask();
    ASSERT_TRUE(NewShare::isCanSSO());
    const Json stored = SSORequest::account();

    // Several bodies do say false, but outside the expected object, inside an array or as a
    // string, and none of these may pass for a refusal.
    const std::string bodies[] = {
        "",
        "<html><body>Gateway Timeout</body></html>",
        R"({"resultObj":{"result":true},"obj":{"id":)",
        "{\"resultObj\":{\"result\":false,\"reason\":\"\xff\"}}",
        "1e999",
        R"([{"resultObj":{"result":false}}])",
        R"({"resultObj":"false"})",
        R"({"result":false})",
        std::string(30000, '[') + std::string(30000, ']'),
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.substr(0, 40));
        server->setFailure(userServlet, "GetSSOSessionKey", standin::Failure::body(body));
        ask();
        EXPECT_TRUE(NewShare::isCanSSO());
        EXPECT_EQ(SSORequest::account(), stored);
    }

    // A refusal in the envelope still withdraws it.
    server->setFailure(userServlet, "GetSSOSessionKey", standin::Failure::refuse("无"));
    ask();
    EXPECT_FALSE(NewShare::isCanSSO());
}

}  // namespace
