#include "Recorders.h"
#include "UserCenterFixture.h"
#include "account/NUserDataService.h"
#include "account/UserRecord.h"
#include "platform/foundation/PropertyList.h"

using namespace paperlark;
using paperlark::uctest::CallLog;
using platform::Json;
using standin::UserAccounts;

class LoginFlowTest : public uctest::UserCenterTest {
protected:
    void login(const std::string& account) {
        log = std::make_shared<CallLog>();
        service = NUserDataService::init();
        service->setDelegate(log);
        service->setIOutDelegate(log);
        service->RequestWithData({{"m", "LoginV2"}, {"Account", account}, {"UserPassword", UserAccounts::kPassword}});
        ASSERT_TRUE(waitFor([&] { return !log->calls.empty() && log->calls.back().starts_with("user"); }));
    }
    std::shared_ptr<CallLog> log;
    std::shared_ptr<NUserDataService> service;
};

TEST_F(LoginFlowTest, RegisterLogInAndOut) {
    NewShare::getLogoutSessionKey();  // launch while logged out: registers the device
    const auto deviceKey = storedKey();
    ASSERT_TRUE(deviceKey);
    EXPECT_EQ(accounts->userOf(*deviceKey), 0);

    login("13800000001");
    EXPECT_EQ(log->calls, (std::vector<std::string>{"host 1024", "user ok nil nil"}));
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(NewShare::getUserID(), std::to_string(UserAccounts::kDoctorId));
    EXPECT_EQ(NewShare::getUserHospitalOrUniversity(), "北京协和医院");
    EXPECT_EQ(NewShare::getUserStatus(), 1);
    EXPECT_EQ(NewShare::getUserType(), 200);
    const auto userKey = storedKey();
    ASSERT_TRUE(userKey);
    EXPECT_EQ(accounts->userOf(*userKey), UserAccounts::kDoctorId);
    EXPECT_EQ(log->lastUser["username"], "doctor01");
    for (const auto& line : platform::Log::captured()) EXPECT_EQ(line.find(*userKey), std::string::npos) << line;

    NewShare::setUserName("13800000001");
    NewShare::getLogoutSessionKey();
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_EQ(NewShare::getUserName(), "13800000001");
    const auto freshKey = storedKey();
    ASSERT_TRUE(freshKey);
    EXPECT_NE(freshKey, userKey);
    EXPECT_EQ(accounts->userOf(*freshKey), 0);
    // The registration after log-out did not send the former user's key.
    EXPECT_FALSE(server->requestsFor(deviceServlet, "DeviceRegister").back().params.count("sessionKey"));
}

TEST_F(LoginFlowTest, SeededAccountsMeetEachCase) {
    struct Case {
        const char* account;
        std::string lastCall;
        long long status;
    };
    const Case cases[] = {
        {"13800000002", "user ok nil nil", 1},
        {"13800000003", "user ok nil nil", -1},
        {"13800000004", "user refused mobile 13800000004 手机号未激活", 0},
        {"mail05@example.com", "user refused email mail05@example.com 邮箱未激活", 0},
        {"doctor06@example.com", "user ok BingMobile 13800000006", 1},
        {"nobody@example.com", "user refused nil nil 账号不存在", 0},
    };
    for (const auto& c : cases) {
        NewShare::getLogoutSessionKey();
        login(c.account);
        EXPECT_EQ(log->calls.back(), c.lastCall) << c.account;
        EXPECT_EQ(NewShare::getUserStatus(), c.status) << c.account;
    }
}

TEST_F(LoginFlowTest, BackgroundRefreshRewritesTheRecordAndStopsAtLogOut) {
    login("13800000002");
    accounts->update(UserAccounts::kStudentId, {{"truename", "李新名"}});
    NewShare::getUserTheData();
    ASSERT_TRUE(waitFor([] { return NewShare::getUserTrueName() == std::optional<std::string>("李新名"); }));

    server->setFailure(userServlet, "getUserInfo", standin::Failure::hang());
    NewShare::getUserTheData();
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    NewShare::getLogoutSessionKey();
    server->clearFailures();
    server->releaseHung();
    // Another round trip: the refresh's reply, had it been delivered, would have come first.
    auto other = NUserDataService::init();
    auto otherLog = std::make_shared<CallLog>();
    other->setDelegate(otherLog);
    other->getMessageRequestWith({{"m", "GetSpecialtys"}});
    ASSERT_TRUE(waitFor([&] { return !otherLog->calls.empty(); }));
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(NewShare::isLogin());
}
