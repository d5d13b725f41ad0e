/*
 * Checks how the single-sign-on request changes the stored account when the server offers one,
 * refuses, cannot be reached or is told to cancel. Each test prepares the server's side, sends a
 * request through ask or directly, and then looks at the file, the protected key and the server's
 * record of requests. Requests end asynchronously, so the helpers wait for the server's count and
 * then for a further round trip before results are examined.
 */
#include "platform/foundation/PropertyList.h"
#include "usercenter/core/SSORequest.h"
#include "UserCenterFixture.h"

using namespace paperlark;
using platform::Json;
using standin::UserAccounts;

class SSORequestTest : public uctest::UserCenterTest {
protected:
    void SetUp() override {
        UserCenterTest::SetUp();
        // Stored before any request is made: the cancelling test expects the stored key among the
        // parameters sent.
        NewShare::saveSessionKey(accounts->issueKey(0));
    }
    // Runs the asking request to its end.
    void ask() {
        // The count covers the whole test, so a second ask must wait for it to pass the earlier
        // value, from 1 to 2, and not just for any request.
        const auto before = requestCount(userServlet, "GetSSOSessionKey");
        auto request = SSORequest::initSSORequestwithDelegate({});
        request.reset();  // it keeps itself alive until its reply
        ASSERT_TRUE(waitFor([&] { return requestCount(userServlet, "GetSSOSessionKey") > before; }));
        // The count shows that the server has received the request, not that its reply has been
        // handled here; the extra round trip covers that gap.
        probe();
    }
    // A round trip after the request: its reply has been handled when this ends.
    void probe() {
        bool done = false;
        auto connection = platform::URLConnection::sendAsynchronous(
            platform::URLRequest::requestWithURL(server->baseUrl() + "/nothing"),
            [&](const platform::URLResponse&, const std::string&, const std::optional<platform::NetError>&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        platform::RunLoop::main().runPending();
    }
};

TEST_F(SSORequestTest, OfferedAccountIsKeptWithItsKeyProtected) {
    accounts->offerSingleSignOn(UserAccounts::kDoctorId);
    ask();
    ASSERT_TRUE(NewShare::isCanSSO());
    const Json file = platform::PropertyList::readObject(SSORequest::path());
    EXPECT_EQ(file["id"], UserAccounts::kDoctorId);
    EXPECT_EQ(file["username"], "doctor01");
    // The key must be absent from the file yet present in the account read back below, which shows
    // that it is stored apart and joined again on reading.
    EXPECT_FALSE(file.contains("sessionKey"));
    EXPECT_EQ(std::filesystem::status(SSORequest::path()).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    const Json account = SSORequest::account();
    ASSERT_TRUE(account["sessionKey"].is_string());
    Json expected = accounts->account(UserAccounts::kDoctorId);
    // Nulls are dropped from the expected account because a property list cannot hold them.
    expected = platform::PropertyList::withoutNulls(expected);
    account.at("sessionKey");
    Json withoutKey = account;
    // The key is only checked to be text and then taken out, as the expected account does not
    // carry it.
    withoutKey.erase("sessionKey");
    EXPECT_EQ(withoutKey, expected);
}

TEST_F(SSORequestTest, RefusalRemovesTheFileAndItsKey) {
    accounts->offerSingleSignOn(UserAccounts::kStudentId);
    ask();
    ASSERT_TRUE(NewShare::isCanSSO());
    accounts->withdrawSingleSignOn();
    // The second request finds no offer, and its reply must clear both the file and the key saved
    // by the first.
    ask();
    EXPECT_FALSE(NewShare::isCanSSO());
    EXPECT_EQ(ProtectedKeys::get(ProtectedKeys::kSSOSessionKey), std::nullopt);
    EXPECT_TRUE(SSORequest::account().is_null());
}

TEST_F(SSORequestTest, NoNetworkOrTransportErrorLeavesTheFile) {
    accounts->offerSingleSignOn(UserAccounts::kStudentId);
    ask();
    // With the offer withdrawn, a reply that did arrive would remove the file. Its survival
    // therefore shows that neither the offline attempt nor the dropped connection was taken for a
    // refusal.
    accounts->withdrawSingleSignOn();
    setOnline(false);
    SSORequest::initSSORequestwithDelegate({});
    // The count stays at the 1 from the first ask: nothing is sent while offline.
    EXPECT_EQ(requestCount(userServlet, "GetSSOSessionKey"), 1u);
    setOnline(true);
    server->setFailure(userServlet, "GetSSOSessionKey", standin::Failure::drop());
    ask();
    EXPECT_TRUE(NewShare::isCanSSO());
}

TEST_F(SSORequestTest, CancellingRequestChangesNoFile) {
    accounts->offerSingleSignOn(UserAccounts::kStudentId);
    ask();
    SSORequest::initCancelSSORequestwithDelegate({});
    ASSERT_TRUE(waitFor([&] { return requestCount(userServlet, "DelSSOSessionKey") == 1; }));
    probe();
    EXPECT_TRUE(NewShare::isCanSSO());
    // The offer is gone on the server although the local file stays, so cancelling acts on the
    // server's side only.
    EXPECT_FALSE(accounts->singleSignOn());
    // Taking the first entry is valid because the wait above has asserted that exactly one such
    // request arrived.
    const auto request = server->requestsFor(userServlet, "DelSSOSessionKey")[0];
    EXPECT_EQ(request.param("sessionKey"), *storedKey());
    EXPECT_EQ(SSORequest::getURLWithData({{"m", "GetSSOSessionKey"}, {"sessionKey", "k"}}),
              server->baseUrl() + "/UserService/UserDataNewServlet?m=GetSSOSessionKey&sessionKey=k");
}
