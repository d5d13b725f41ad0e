#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "Recorders.h"
#include "UserCenterFixture.h"
#include "account/NUserDataService.h"
#include "account/QDVDeviceSync.h"
#include "account/UserRecord.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/testing/OffMainThread.h"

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
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });  // launch while logged out: registers the device
    const auto deviceKey = storedKey();
    ASSERT_TRUE(deviceKey);
    EXPECT_EQ(accounts->userOf(*deviceKey), 0);

    login("13800000001");
    EXPECT_EQ(log->calls, (std::vector<std::string>{"host 1024", "user ok nil nil"}));
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(NewShare::getUserID(), std::to_string(UserAccounts::kDoctorId));
    EXPECT_EQ(NewShare::getUserHospitalOrUniversity(), "北京协和医院");
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), 1);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 200);
    const auto userKey = storedKey();
    ASSERT_TRUE(userKey);
    EXPECT_EQ(accounts->userOf(*userKey), UserAccounts::kDoctorId);
    EXPECT_EQ(log->lastUser["username"], "doctor01");
    for (const auto& line : platform::Log::captured()) EXPECT_EQ(line.find(*userKey), std::string::npos) << line;

    NewShare::setUserName("13800000001");
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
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
        platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
        login(c.account);
        EXPECT_EQ(log->calls.back(), c.lastCall) << c.account;
        EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), c.status) << c.account;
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
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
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

namespace {

// Wraps one method of the stand-in: its first call is answered at once (the server acts on it then) and
// the answer is held on its way back until the test releases it. Later calls pass.
class HeldAnswer {
public:
    HeldAnswer(standin::Server& server, const std::string& path, const std::string& m)
        : state_(std::make_shared<State>()) {
        auto original = server.handler(path, m);
        server.handle(path, m, [original, state = state_](const standin::Request& request) {
            standin::Reply reply = original(request);
            std::unique_lock lock(state->mutex);
            if (state->answered) return reply;
            state->answered = true;
            state->changed.wait_for(lock, std::chrono::seconds(20), [&] { return state->released; });
            return reply;
        });
    }
    ~HeldAnswer() { release(); }
    HeldAnswer(const HeldAnswer&) = delete;
    HeldAnswer& operator=(const HeldAnswer&) = delete;

    bool answered() const {
        std::lock_guard lock(state_->mutex);
        return state_->answered;
    }
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool answered = false;
        bool released = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace

TEST_F(LoginFlowTest, RefreshAnsweredBeforeARenewalBringsNeitherItsKeyNorItsUserBack) {
    login("13800000001");
    const auto loginKey = storedKey();
    ASSERT_TRUE(loginKey);
    // The launch's refresh reaches the server first and is answered with the key it carried; the
    // renewal that follows replaces that key on the server, and its answer comes back first.
    HeldAnswer refresh(*server, userServlet, "getUserInfo");
    accounts->update(UserAccounts::kDoctorId, {{"truename", "新名字"}});
    NewShare::getUserTheData();
    ASSERT_TRUE(waitFor([&] { return refresh.answered(); }));
    NewShare::getLoginSessionKey();
    ASSERT_TRUE(waitFor([&] { return storedKey() != loginKey; }));
    const auto renewedKey = storedKey();
    const auto nameBefore = NewShare::getUserTrueName();
    refresh.release();
    // Another round trip: the refresh's reply comes first.
    auto other = NUserDataService::init();
    auto otherLog = std::make_shared<CallLog>();
    other->setDelegate(otherLog);
    other->getMessageRequestWith({{"m", "GetSpecialtys"}});
    ASSERT_TRUE(waitFor([&] { return !otherLog->calls.empty(); }));
    platform::RunLoop::main().runPending();

    // A reply about the user is applied only while the key it went with is the stored one.
    EXPECT_EQ(NewShare::getUserTrueName(), nameBefore);
    EXPECT_EQ(storedKey(), renewedKey);
    EXPECT_EQ(accounts->userOf(storedKey().value_or("")), UserAccounts::kDoctorId);
    // The next launch: its renewal still renews the user's key; the key the server dropped would have
    // come back as a device key under a record that says logged in.
    auto renewal = std::weak_ptr<QDVDeviceSync>(QDVDeviceSync::initWithSynRequestSK());
    ASSERT_TRUE(waitFor([&] { return renewal.expired(); }));
    EXPECT_TRUE(NewShare::isLogin());
    EXPECT_EQ(accounts->userOf(storedKey().value_or("")), UserAccounts::kDoctorId);
}

TEST_F(LoginFlowTest, RenewalAnsweredAfterALogOutLeavesTheDeviceKey) {
    login("13800000001");
    HeldAnswer renewalAnswer(*server, deviceServlet, "DeviceRegister");
    auto renewal = std::weak_ptr<QDVDeviceSync>(QDVDeviceSync::initWithSynRequestSK());
    ASSERT_TRUE(waitFor([&] { return renewalAnswer.answered(); }));
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    const auto deviceKey = storedKey();
    ASSERT_TRUE(deviceKey);
    ASSERT_EQ(accounts->userOf(deviceKey.value_or("")), 0);

    renewalAnswer.release();
    ASSERT_TRUE(waitFor([&] { return renewal.expired(); }));
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_EQ(storedKey(), deviceKey);
}

TEST_F(LoginFlowTest, ALogInWhoseKeyIsNotStoredLeavesTheRecordLoggedOut) {
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    ASSERT_TRUE(storedKey());
    // The key's file cannot be replaced (as when the process ends between the record's write and the
    // key's): the key stays in memory only.
    const std::string keys = platform::CredentialStore::shared().path();
    std::filesystem::remove(keys);
    std::filesystem::create_directories(keys);
    login("13800000001");
    EXPECT_TRUE(log->calls.back().starts_with("user fail")) << log->calls.back();
    EXPECT_FALSE(NewShare::isLogin());

    // The next start: what waited in memory is gone.
    platform::CredentialStore::shared().forgetUnwrittenForTesting();
    std::filesystem::remove_all(keys);
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_FALSE(NewShare::getUserID());
}
