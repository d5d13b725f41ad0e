/*
 * Follows a single sign-on account from the server's offer to the local file and the protected
 * key, and through refusal, lost connection and cancelling. Each test signs in with an issued key
 * in SetUp, changes the server's offer, and calls ask() to bring the local state up to date. Only
 * an answered request may change that state.
 */
#include "UserCenterFixture.h"
#include "account/SSORequest.h"
#include "platform/foundation/PropertyList.h"

using namespace paperlark;
using platform::Json;
using standin::UserAccounts;

class SSORequestTest : public uctest::UserCenterTest {
protected:
    void SetUp() override {
        UserCenterTest::SetUp();
        NewShare::saveSessionKey(accounts->issueKey(0));
    }
    // Runs the asking request to its end.
    void ask() {
        auto request = SSORequest::initSSORequestwithDelegate({});
        ASSERT_TRUE(waitFor([&] { return !request->isRunning(); }));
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
    // The key is kept out of the property list. SSORequest::account() puts it back when it reads,
    // which is why the copy below erases it before comparing.
    EXPECT_FALSE(file.contains("sessionKey"));
    EXPECT_EQ(std::filesystem::status(SSORequest::path()).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    const Json account = SSORequest::account();
    ASSERT_TRUE(account["sessionKey"].is_string());
    Json expected = accounts->account(UserAccounts::kDoctorId);
    // A property list cannot hold null, so null fields are missing from what was stored and have
    // to leave the expected value as well.
    expected = platform::PropertyList::withoutNulls(expected);
    Json withoutKey = account;
    withoutKey.erase("sessionKey");
    EXPECT_EQ(withoutKey, expected);
}

TEST_F(SSORequestTest, RefusalRemovesTheFileAndItsKey) {
    accounts->offerSingleSignOn(UserAccounts::kStudentId);
    ask();
    ASSERT_TRUE(NewShare::isCanSSO());
    accounts->withdrawSingleSignOn();
    ask();
    EXPECT_FALSE(NewShare::isCanSSO());
    EXPECT_EQ(ProtectedKeys::get(ProtectedKeys::kSSOSessionKey), std::nullopt);
    EXPECT_TRUE(SSORequest::account().is_null());
}

TEST_F(SSORequestTest, NoNetworkOrTransportErrorLeavesTheFile) {
    accounts->offerSingleSignOn(UserAccounts::kStudentId);
    ask();
    // With the offer withdrawn, an answered request would remove the file, so its survival shows
    // that neither attempt below was taken for a refusal.
    accounts->withdrawSingleSignOn();
    setOnline(false);
    SSORequest::initSSORequestwithDelegate({});
    // The one request counted is that of the first ask(); the offline call sent nothing.
    EXPECT_EQ(requestCount(userServlet, "GetSSOSessionKey"), 1u);
    setOnline(true);
    server->setFailure(userServlet, "GetSSOSessionKey", standin::Failure::drop());
    ask();
    EXPECT_TRUE(NewShare::isCanSSO());
}

TEST_F(SSORequestTest, CancellingRequestChangesNoFile) {
    accounts->offerSingleSignOn(UserAccounts::kStudentId);
    ask();
    auto cancel = SSORequest::initCancelSSORequestwithDelegate({});
    ASSERT_TRUE(waitFor([&] { return !cancel->isRunning(); }));
    EXPECT_EQ(requestCount(userServlet, "DelSSOSessionKey"), 1u);
    // Cancelling ends the offer on the server only. The local file stays until a later ask() is
    // refused.
    EXPECT_TRUE(NewShare::isCanSSO());
    EXPECT_FALSE(accounts->singleSignOn());
    const auto request = server->requestsFor(userServlet, "DelSSOSessionKey")[0];
    EXPECT_EQ(request.param("sessionKey"), *storedKey());
    EXPECT_EQ(SSORequest::getURLWithData({{"m", "GetSSOSessionKey"}, {"sessionKey", "k"}}),
              server->baseUrl() + "/UserService/UserDataNewServlet?m=GetSSOSessionKey&sessionKey=k");
}
