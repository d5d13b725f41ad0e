#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "Recorders.h"
#include "UserCenterFixture.h"
#include "account/NUserDataService.h"
#include "account/NewShare.h"
#include "account/UserRecord.h"
#include "platform/foundation/PropertyList.h"
#include "stand-in/SharedCipher.h"

using namespace paperlark;
using paperlark::uctest::CallLog;
using platform::Json;
using standin::UserAccounts;

class UserDataServiceTest : public uctest::UserCenterTest {
protected:
    // The key is saved before any request, so requests can go out with it and need no registration
    // first. Tests that want the path without a key clear it themselves.
    void SetUp() override {
        UserCenterTest::SetUp();
        log = std::make_shared<CallLog>();
        service = NUserDataService::init();
        service->setDelegate(log);
        service->setIOutDelegate(log);
        NewShare::saveSessionKey(deviceKey = accounts->issueKey(0));
    }

    // Makes method m answer with body.
    void script(const std::string& m, const Json& body) {
        server->handle(userServlet, m,
                       [text = body.dump()](const standin::Request&) { return standin::Reply::text(text); });
    }
    void scriptText(const std::string& m, const std::string& text) {
        server->handle(userServlet, m, [text](const standin::Request&) { return standin::Reply::text(text); });
    }
    // Waits for at least count calls; a test that forbids more has to run the loop further before
    // it compares.
    bool waitForCalls(std::size_t count) {
        return waitFor([&] { return log->calls.size() >= count; });
    }
    // The service's envelope: resultObj says whether the request was accepted and why not, obj
    // carries the user or the details.
    static Json ok(const Json& obj) { return {{"resultObj", {{"result", true}, {"reason", ""}}}, {"obj", obj}}; }
    static Json refused(const std::string& reason, const Json& obj = nullptr) {
        return {{"resultObj", {{"result", false}, {"reason", reason}}}, {"obj", obj}};
    }
    static Json record() { return platform::PropertyList::readObject(UserRecord::path()); }
    // A round trip on a separate service: replies sent before it have been handled when it ends.
    void probe() {
        // It uses a service of its own because a further request on the fixture's service would
        // replace the one on that channel, and its answer would land in the log under test.
        auto other = std::make_shared<CallLog>();
        auto probeService = NUserDataService::init();
        probeService->setDelegate(other);
        probeService->getMessageRequestWith({{"m", "GetSpecialtys"}});
        ASSERT_TRUE(waitFor([&] { return !other->calls.empty(); }));
        platform::RunLoop::main().runPending();
    }

    std::shared_ptr<CallLog> log;
    std::shared_ptr<NUserDataService> service;
    std::string deviceKey;
};

struct RouteCase {
    const char* name;
    const char* channel;  // "user", "other", "message", "info"
    std::string body;     // the reply text
    std::vector<std::string> calls;
    bool writesRecord;
};

// For an accepted user the host is told before the delegate, and with authenticatemobile 0 the
// delegate also gets BingMobile and the number. The message and info channels hand refused replies
// on as data. The record is written only for an accepted reply with a filled user on the user or
// info channel.
TEST_F(UserDataServiceTest, RoutesEachReplyToItsCallbacks) {
    const Json user = {{"id", 7},         {"username", "u7"},        {"status", 1},
                       {"usertype", 200}, {"authenticatemobile", 0}, {"mobile", "13800000007"}};
    const RouteCase cases[] = {
        {"login accepted", "user", ok(user).dump(), {"host 1024", "user ok BingMobile 13800000007"}, true},
        {"accepted without user", "user", ok(nullptr).dump(), {"user fail nil"}, false},
        {"login refused",
         "user",
         refused("手机号未激活", {{"respon", "SJJH"}, {"authenticatemobile", 0}, {"mobile", "139"}}).dump(),
         {"user refused mobile 139 手机号未激活"},
         false},
        {"not json on user channel", "user", "<html>", {"user refused nil nil nil"}, false},
        {"other accepted", "other", ok({{"reason", "验证码已发送"}}).dump(), {"other ok 验证码已发送"}, false},
        {"other refused",
         "other",
         refused("已注册", {{"respon", "DL"}, {"authenticatemobile", 0}, {"authenticateemail", 1}, {"email", "a@b.cn"}})
             .dump(),
         {"other refused authenticateemail a@b.cn 已注册"},
         false},
        {"other not json", "other", "oops", {"other refused nil nil nil"}, false},
        {"message refused", "message", refused("no").dump(), {"message data"}, false},
        {"info accepted", "info", ok(user).dump(), {"host 2046", "info data"}, true},
        {"info refused", "info", refused("登录已失效", user).dump(), {"info data"}, false},
        {"info without user", "info", ok(nullptr).dump(), {"info data"}, false},
        // Success claimed without the user it stands for: nothing is written.
        {"accepted with an empty user", "user", ok(Json::object()).dump(), {"user fail nil"}, false},
        {"accepted without obj", "user", R"({"resultObj":{"result":true}})", {"user fail nil"}, false},
        {"result as text, no obj", "user", R"({"resultObj":{"result":"true"}})", {"user fail nil"}, false},
        {"info with an empty user", "info", ok(Json::object()).dump(), {"info data"}, false},
    };
    for (const auto& c : cases) {
        log->calls.clear();
        // Without the removal, a record written by an earlier case would still be there for the
        // exists() check below.
        std::filesystem::remove(UserRecord::path());
        const std::string m = std::string(c.channel) == "info" ? "getUserInfo" : "LoginV2";
        scriptText(m, c.body);
        const std::string channel = c.channel;
        if (channel == "user")
            service->RequestWithData({{"m", m}});
        else if (channel == "other")
            service->otherRequestWithData({{"m", m}});
        else if (channel == "message")
            service->getMessageRequestWith({{"m", m}});
        else
            service->getUserData();
        ASSERT_TRUE(waitForCalls(c.calls.size())) << c.name;
        // One more turn of the loop brings out a surplus callback, which the exact comparison then
        // catches.
        platform::RunLoop::main().runPending();
        EXPECT_EQ(log->calls, c.calls) << c.name;
        EXPECT_EQ(UserRecord::exists(), c.writesRecord) << c.name;
    }
}

// Goes through 3 methods and 4 bodies, 12 replies in all: obj missing, null or empty, and a result
// given as text. Each must count as a failure and leave the record and the key as they were, since
// an accepted reply without a user gives nothing to store.
TEST_F(UserDataServiceTest, RegistrationAndActivationClaimingSuccessWithoutTheUserChangeNothingStored) {
    const Json user = {{"id", 7},         {"username", "u7"},         {"status", 1},
                       {"usertype", 200}, {"email", "u7@example.cn"}, {"mobile", "13800000007"}};
    ASSERT_TRUE(UserRecord::writeUser(user));
    const Json before = record();
    const auto key = UserRecord::readKey();
    ASSERT_TRUE(key);
    const char* methods[] = {"SubmitUserInfo", "SubmitUserInfoByReceiptCode", "ConfirmationVerificationV2"};
    const std::string bodies[] = {
        R"({"resultObj":{"result":true}})",
        R"({"resultObj":{"result":true},"obj":null})",
        R"({"resultObj":{"result":true},"obj":{}})",
        R"({"resultObj":{"result":"true"}})",
    };
    for (const char* m : methods) {
        for (const auto& body : bodies) {
            SCOPED_TRACE(std::string(m) + " " + body);
            log->calls.clear();
            scriptText(m, body);
            service->RequestWithData({{"m", m}});
            ASSERT_TRUE(waitForCalls(1));
            platform::RunLoop::main().runPending();
            EXPECT_EQ(log->calls, (std::vector<std::string>{"user fail nil"}));
            EXPECT_EQ(record(), before);
            EXPECT_EQ(UserRecord::readKey(), key);
        }
    }
}

TEST_F(UserDataServiceTest, TransportFailureReachesTheChannelsFailureCallback) {
    server->stop();
    service->RequestWithData({{"m", "LoginV2"}});
    service->otherRequestWithData({{"m", "TieMobile2"}});
    service->getUserData();
    service->getMessageRequestWith({{"m", "GetSpecialtys"}});
    ASSERT_TRUE(waitForCalls(4));
    // The four transfers end in no fixed order, so the log is sorted before it is compared. The
    // message channel's failure arrives as the second "other fail".
    std::sort(log->calls.begin(), log->calls.end());
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"info fail nil", "other fail nil", "other fail nil", "user fail nil"}));
}

// There is no wait before the comparison: without a key and without a network the callbacks run
// inside the calls themselves, so a caller must be ready for its answer before RequestWithData
// returns.
TEST_F(UserDataServiceTest, NoKeyOfflineFailsAtOnceWithoutRequest) {
    NewShare::saveSessionKey(std::nullopt);
    setOnline(false);
    service->RequestWithData({{"m", "LoginV2"}});
    service->getUserData();
    service->otherRequestWithData({{"m", "TieMobile2"}});
    EXPECT_EQ(log->calls, (std::vector<std::string>{"user fail 网络连接不畅！", "info fail 网络连接不畅！",
                                                    "other fail 网络连接不畅！"}));
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(UserDataServiceTest, EveryValueIsEscapedOnceAndTheKeyAdded) {
    script("UpdateUserInfo", ok(nullptr));
    // The name contains a space, an ampersand and an equals sign: unescaped it would end at the
    // ampersand and add m=LoginV2, escaped twice it would arrive with percent signs in it. The
    // number 12 is sent as text.
    service->RequestWithData(
        {{"m", "UpdateUserInfo"}, {"truename", "张 三&m=LoginV2"}, {"hospital", "a+b=c"}, {"id", 12}});
    ASSERT_TRUE(waitForCalls(1));
    const auto requests = server->requestsFor(userServlet, "UpdateUserInfo");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("truename"), "张 三&m=LoginV2");
    EXPECT_EQ(requests[0].param("hospital"), "a+b=c");
    EXPECT_EQ(requests[0].param("id"), "12");
    EXPECT_EQ(requests[0].param("sessionKey"), deviceKey);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(service->userConnection()->params()["sessionKey"], deviceKey);
    EXPECT_EQ(NSyncConnection::queryText({{"m", "getUserInfo"}, {"sessionKey", "k1"}}), "m=getUserInfo&sessionKey=k1");
    EXPECT_EQ(NSyncConnection::requestURL("http://h/s", Json::object()), "http://h/s?");
}

TEST_F(UserDataServiceTest, CancelSilencesEveryChannel) {
    server->setFailure(userServlet, "LoginV2", standin::Failure::hang());
    server->setFailure(userServlet, "getUserInfo", standin::Failure::hang());
    service->RequestWithData({{"m", "LoginV2"}});
    service->getUserData();
    // Both requests must have reached the server before the cancel, or the test would only cover
    // requests not yet sent.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 2; }));
    service->requestCancel();
    // The fixture still holds the log, so an expired delegate means the service dropped its
    // reference, not that the object died.
    EXPECT_TRUE(service->delegate().expired());
    server->clearFailures();
    // The held answers are let go now; probe() gives them time to arrive, and they must touch
    // neither the log nor the record.
    server->releaseHung();
    probe();
    EXPECT_TRUE(log->calls.empty());
    EXPECT_FALSE(UserRecord::exists());
}

// The second request takes the channel over, so two requests give one callback. The connection's
// parameters, with n being 2, show which one survived.
TEST_F(UserDataServiceTest, ANewRequestReplacesThePreviousOneOnItsChannel) {
    script("GetSpecialtys", ok(Json::array()));
    service->getMessageRequestWith({{"m", "GetSpecialtys"}, {"n", 1}});
    service->getMessageRequestWith({{"m", "GetSpecialtys"}, {"n", 2}});
    ASSERT_TRUE(waitForCalls(1));
    probe();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"message data"}));
    EXPECT_EQ(service->getMessageConnection()->params()["n"], 2);
}

TEST_F(UserDataServiceTest, UserObjectWritesTheRecordAndItsKey) {
    const Json user = {{"id", "20001"},
                       {"username", "doctor01"},
                       {"email", "a@b.cn"},
                       {"mobile", nullptr},
                       {"status", 1},
                       {"usertype", "200"},
                       {"truename", "张医生"},
                       {"hospital", "协和"},
                       {"mediacalspeciality", Json::array({301, 302})},
                       {"sessionKey", standin::SharedCipher::encrypt("userkey-1")}};
    // An old record is laid down first to show the merge: UserMobile goes because the new mobile
    // is null, university goes because the user has none, and UserName stays because nothing in
    // this user replaces it.
    platform::PropertyList::write(UserRecord::path(),
                                  {{"UserMobile", "old"}, {"university", "old"}, {"UserName", "keep"}});
    service->writeUserToFileWith(user, {{"m", "LoginV2"}});
    const Json r = record();
    EXPECT_EQ(r["loginName"], "doctor01");
    EXPECT_EQ(r["userID"], "20001");
    EXPECT_EQ(r["UserStatus"], 1);
    EXPECT_EQ(r["usertype"], 200);
    EXPECT_EQ(r["isLogin"], 1);
    EXPECT_EQ(r["UserSpecialID"], Json::array({301, 302}));
    EXPECT_FALSE(r.contains("UserMobile"));
    EXPECT_FALSE(r.contains("university"));
    EXPECT_EQ(r["UserName"], "keep");
    // The key is kept out of the property list, both at the top level and in the copied user, and
    // goes decrypted to ProtectedKeys.
    EXPECT_FALSE(r["AllUserInfo"].contains("sessionKey"));
    EXPECT_FALSE(r["AllUserInfo"].contains("mobile"));
    EXPECT_FALSE(r.contains("sessionKey"));
    EXPECT_EQ(storedKey(), "userkey-1");
    EXPECT_EQ(log->calls, (std::vector<std::string>{"host 1024"}));

    // No key in the reply leaves the stored one; an unreadable one removes it.
    Json without = user;
    without.erase("sessionKey");
    service->writeUserToFileWith(without, {{"m", "getUserInfo"}});
    EXPECT_EQ(storedKey(), "userkey-1");
    EXPECT_EQ(log->calls.back(), "host 2046");
    Json broken = user;
    broken["sessionKey"] = "not-a-cipher-text";
    service->writeUserToFileWith(broken, {{"m", "UpdateUserInfo"}, {"sessionKey", "userkey-1"}});
    EXPECT_EQ(storedKey(), std::nullopt);
}

// The whole method name decides, not its beginning: SubmitUserInfo gives 2046 but
// SubmitUserInfoByReceiptCode 1024, and UpdateUserInfo gives 2046 but UpdateUserInfoOneV2 1024.
TEST_F(UserDataServiceTest, TypeFollowsTheMethodThatDeliveredTheUser) {
    const std::pair<const char*, int> cases[] = {{"ConfirmationVerificationV2", 1024},
                                                 {"LoginV2", 1024},
                                                 {"UpdateUserInfoOneV2", 1024},
                                                 {"SubmitUserInfoByReceiptCode", 1024},
                                                 {"SubmitUserInfo", 2046},
                                                 {"UpdateUserInfo", 2046},
                                                 {"getUserInfo", 2046}};
    for (const auto& [m, type] : cases) {
        service->writeUserToFileWith({{"id", 1}}, {{"m", m}});
        EXPECT_EQ(log->calls.back(), "host " + std::to_string(type)) << m;
    }
}

// Each request answers its own completion, with the answer as the service read it, for as long as the
// owner the service was made for lives; the host listener hears of the user all the same.
TEST_F(UserDataServiceTest, EachRequestAnswersItsOwnCompletionWhileTheOwnerLives) {
    const Json user = {{"id", 7}, {"username", "u7"}, {"status", 1}, {"usertype", 200}, {"authenticatemobile", 1}};
    script("LoginV2", ok(user));
    script("TieMobile2", refused("验证码错误", {{"respon", "DL"}}));
    auto owner = std::make_shared<int>(0);
    auto owned = NUserDataService::init(owner);
    // No delegate is set, so the answers can only come through the completions.
    owned->setIOutDelegate(log);
    std::vector<std::string> answers;
    auto record = [&answers](const char* name) {
        return [&answers, name](const UserDataAnswer& answer) {
            const char* kind = answer.accepted() ? "accepted" : answer.refused() ? "refused" : "failed";
            answers.push_back(std::string(name) + " " + kind + " " + uctest::show(answer.message));
        };
    };
    // The binding is answered before the log-in makes another reader (an answer for a reader who has
    // gone is nobody's).
    owned->otherRequestWithData({{"m", "TieMobile2"}}, record("bind"));
    ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
    owned->RequestWithData({{"m", "LoginV2"}}, record("login"));
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"bind refused 验证码错误", "login accepted nil"}));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"host 1024"}));

    // The owner gone, the answer is read (the record written, the host told) but nobody is called.
    answers.clear();
    log->calls.clear();
    owner.reset();
    owned->RequestWithData({{"m", "LoginV2"}}, record("late"));
    // The host's call is the only sign that the answer was read, as nobody else is left to be
    // told.
    ASSERT_TRUE(waitForCalls(1));
    probe();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(log->calls, (std::vector<std::string>{"host 1024"}));
}

// The service retires the key a log-in was sent with as it lets the user in: a reply refusing that key
// that comes before the log-in's own answer is left to that answer, and no registration goes for it
// meanwhile. Once the log-in ended without a key of its own, the refusal is judged again: the device's
// key is lost and the device registers.
TEST_F(UserDataServiceTest, ARefusalOfTheKeyALogInIsReplacingWaitsForTheLogInsAnswer) {
    // The handler waits on these until the test lets it answer, which holds the log-in open for as
    // long as the refusal needs to arrive.
    std::mutex mutex;
    std::condition_variable changed;
    bool answer = false;
    // Also runs as the deleter of answersAtLast: a shared_ptr calls its deleter even for a null
    // pointer, and being declared after the mutex, the condition and the flag it goes before them,
    // so a failed ASSERT cannot leave the handler waiting. A second call changes nothing.
    const auto letItAnswer = [&] {
        {
            std::lock_guard lock(mutex);
            answer = true;
        }
        changed.notify_all();
    };
    // Whatever fails below, the held answer goes before the server stops.
    const std::shared_ptr<void> answersAtLast(nullptr, [&](void*) { letItAnswer(); });
    server->handle(userServlet, "LoginV2", [&](const standin::Request&) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return answer; });
        return standin::Reply::text(refused("密码错误").dump());
    });
    script("GetSpecialtys", refused(NewShare::kUnknownKeyReason));
    service->RequestWithData({{"m", "LoginV2"}, {"username", "13800000001"}, {"password", "x"}});
    // The log-in has to be at the server before the refusal is provoked, or the refusal would not
    // fall within it.
    ASSERT_TRUE(waitFor([&] { return requestCount(userServlet, "LoginV2") == 1; }));
    // probe() asks for GetSpecialtys, scripted above to refuse the key, so this is the refusal.
    probe();
    // Moves the loop's virtual clock on, so that a registration put off by a timer would show too.
    platform::RunLoop::main().advance(1);
    EXPECT_EQ(requestCount(deviceServlet, "DeviceRegister"), 0u) << "a registration beside the log-in";
    EXPECT_EQ(storedKey(), deviceKey);

    letItAnswer();
    ASSERT_TRUE(waitFor([&] { return requestCount(deviceServlet, "DeviceRegister") == 1; }))
        << "the refused key stayed after the log-in ended without one";
}

// A way in sent while another, left by its screen, is still under way with the device's key goes with
// a key of its own: the service may have let the first in and retired that key already. When no new
// key comes, it fails as the network's failure, never going with the key the first may have retired.
TEST_F(UserDataServiceTest, AWayInBesideAnotherUnderWayGoesWithANewKey) {
    // The pass without a new key comes first: it sends no log-in, so the second pass can expect
    // exactly one LoginV2 in the server's list, which covers both passes.
    for (const bool registers : {false, true}) {
        SCOPED_TRACE(registers ? "a new key registered" : "no new key");
        log->calls.clear();
        server->setFailure(userServlet, "SubmitUserInfo", standin::Failure::hang());
        auto first = NUserDataService::init();
        first->RequestWithData({{"m", "SubmitUserInfo"}, {"mobile", "13900000082"}});
        ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
        // The cancel ends the first service's interest but not the request, which the server still
        // holds.
        first->requestCancel();
        if (!registers) server->setFailure(deviceServlet, "DeviceRegister", standin::Failure::drop());
        const auto registered = requestCount(deviceServlet, "DeviceRegister");

        service->RequestWithData(
            {{"m", "LoginV2"}, {"Account", "13800000001"}, {"UserPassword", UserAccounts::kPassword}});
        // On success host 1024 comes before the delegate's call, so waiting for just any call
        // would stop too early.
        ASSERT_TRUE(waitFor([&] { return !log->calls.empty() && log->calls.back().starts_with("user"); }));
        EXPECT_EQ(requestCount(deviceServlet, "DeviceRegister"), registered + 1);
        const auto logIns = server->requestsFor(userServlet, "LoginV2");
        if (registers) {
            ASSERT_EQ(logIns.size(), 1u);
            EXPECT_NE(logIns[0].param("sessionKey"), deviceKey);
            EXPECT_EQ(log->calls, (std::vector<std::string>{"host 1024", "user ok nil nil"}));
            EXPECT_EQ(accounts->userOf(storedKey().value_or("")), UserAccounts::kDoctorId);
        } else {
            EXPECT_TRUE(logIns.empty()) << "sent with " << logIns[0].param("sessionKey");
            EXPECT_EQ(log->calls, (std::vector<std::string>{"user fail 网络连接不畅！"}));
        }
        server->clearFailures();
        server->releaseHung();
        probe();
    }
}
