#include "core/net/tests/NetFixture.h"

#include "core/data/ApplicationConfig.h"
#include "core/net/UserService.h"
#include "platform/foundation/Log.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Writes each callback as one string, so that a single comparison covers the number, order and
// content of the callbacks. An absent type or name is recorded as "-".
class AccountRecorder : public UserServiceDelegate {
public:
    void loginSuccesswithType(const Type& type, const Json& value) override {
        calls.push_back("login " + type.value_or("-") + " " + value.dump());
    }
    // A log-in the server refuses arrives in this overload, the one with a message. A log-in that
    // gets no answer at all ends in loginFailWithMessage, hence the different tags.
    void loginSuccesswithType(const Type& type, const Json& value, const std::string& message) override {
        calls.push_back("loginRefused " + type.value_or("-") + " " + value.dump() + " " + message);
    }
    void loginFailWithMessage(const std::string& message) override { calls.push_back("loginFail " + message); }
    void getUserSuccessWithData(const User& user) override {
        calls.push_back("user " + std::to_string(user.userId) + " " + user.trueName.value_or("-"));
    }
    void telPasswordFailWithMessage(const std::string& message) override { calls.push_back("telFail " + message); }
    void sendEmailSuccess(const Json& reason) override { calls.push_back("mailed " + reason.dump()); }
    std::vector<std::string> calls;
};

class UserServiceTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        const std::string path = standin::paths::kUserNew;
        server->handle(path, "LoginV2", [](const standin::Request& request) {
            // Compared with the plain text: the space and the ampersand must survive the trip as
            // part of one value, or the right password would be refused here too.
            if (request.param("UserPassword") != "pa ss&1")
                return standin::Reply::json(standin::Reply::envelope(
                    false, "密码错误", {{"respon", "DL"}, {"authenticatemobile", 1}, {"mobile", "13800000000"}}));
            // Status 1 together with authenticatemobile 0 is the combination for which
            // bindingFollowUp gives "BingMobile", so this log-in succeeds and still asks for a
            // follow-up.
            return standin::Reply::success({{"id", 20001},
                                            {"username", "doc"},
                                            {"truename", "王医生"},
                                            {"status", 1},
                                            {"authenticatemobile", 0},
                                            {"mobile", "13800000000"}});
        });
        server->handle(path, "getUserInfo", [](const standin::Request&) {
            return standin::Reply::success({{"id", 20001}, {"truename", "王医生"}});
        });
        service = UserService::init();
        recorder = std::make_shared<AccountRecorder>();
        service->setDelegate(recorder);
    }
    // A slot holds its request until that is answered or cancelled, so an empty slot means nothing
    // more is awaited there. The result is false if the wait gives up first, which is why callers
    // assert it.
    bool settled(UserService::Slot slot) {
        return waitFor([&] { return !service->request(slot); });
    }

    std::shared_ptr<UserService> service;
    std::shared_ptr<AccountRecorder> recorder;
};

TEST_F(UserServiceTest, AccountFieldsBecomeParameters) {
    User user;
    user.userId = 7;
    user.trueName = "王 五&";
    // The text "(null)" counts as no value: the parameter is sent empty, just like UserName, which
    // is not set here.
    user.email = "(null)";
    user.city = "北京";
    user.AcceptNews = true;
    const Json params = User::getURLWithUser(user);
    EXPECT_EQ(params["ID"], 7);
    // Percent-encoding of the UTF-8 bytes: 王 becomes the three bytes %E7%8E%8B, the space %20
    // rather than a plus sign, and the ampersand %26.
    EXPECT_EQ(params["TrueName"], "%E7%8E%8B%20%E4%BA%94%26");
    EXPECT_EQ(params["Email"], "");
    EXPECT_EQ(params["UserName"], "");
    EXPECT_EQ(params["City"], "%E5%8C%97%E4%BA%AC");
    // Unset fields come in two kinds: UserName is sent empty, while Province is left out
    // altogether.
    EXPECT_FALSE(params.contains("Province"));
    EXPECT_EQ(params["AcceptNews"], 1);
}

TEST_F(UserServiceTest, FollowUpsOfRefusalsAndLogIns) {
    struct Case {
        Json obj;
        bool refusal;
        std::optional<std::string> type;
    };
    // DL looks at the mobile first and then at the e-mail address. SJJH needs authenticatemobile
    // to be present and 0, so the row without that field gives no follow-up. After a success,
    // "BingMobile" needs both status 1 and authenticatemobile 0, and a reply that is no object
    // gives nothing instead of failing.
    const Case cases[] = {
        {{{"respon", "DL"}, {"authenticatemobile", 1}, {"mobile", "m"}}, true, "authenticatemobile"},
        {{{"respon", "DL"}, {"authenticatemobile", 0}, {"authenticateemail", 1}, {"email", "e"}},
         true,
         "authenticateemail"},
        {{{"respon", "DL"}}, true, std::nullopt},
        {{{"respon", "SJJH"}, {"authenticatemobile", 0}, {"mobile", "m"}}, true, "mobile"},
        {{{"respon", "SJJH"}, {"mobile", "m"}}, true, std::nullopt},
        {{{"respon", "YXJH"}, {"email", "e"}}, true, "email"},
        {{{"respon", "X"}, {"status", 0}, {"authenticatemobile", 0}}, true, "iBingMobile"},
        {{{"status", 1}, {"authenticatemobile", 0}, {"mobile", "m"}}, false, "BingMobile"},
        {{{"status", 1}, {"authenticatemobile", 1}}, false, std::nullopt},
        {{{"authenticatemobile", 0}}, false, std::nullopt},
        {"not an object", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto followUp = c.refusal ? UserService::failureFollowUp(c.obj) : UserService::bindingFollowUp(c.obj);
        EXPECT_EQ(followUp.type, c.type) << c.obj.dump();
    }
}

TEST_F(UserServiceTest, LogInRepliesReachTheDelegateAndNothingSecretIsLogged) {
    // Starts from an empty configuration, so the name and id read at the end can only come from
    // the log-in below.
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    platform::Log::setCapturing(true);
    userCentre->storedKey = "DEVICE-KEY-99";
    User user;
    user.account = "doc";
    user.userPassword = "wrong";
    service->loginWithUser(user);
    // The refusal has to be in before the next log-in starts: a slot speaks only for its latest
    // request, and the first entry of the expected list could otherwise be missing.
    ASSERT_TRUE(settled(UserService::Slot::Login));
    user.userPassword = "pa ss&1";
    service->loginWithUser(user);
    ASSERT_TRUE(settled(UserService::Slot::Login));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"loginRefused authenticatemobile \"13800000000\" 密码错误",
                                                         "login BingMobile \"13800000000\""}));
    const auto sent = requestsFor(standin::paths::kUserNew, "LoginV2");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].param("sessionKey"), "DEVICE-KEY-99");
    EXPECT_EQ(ApplicationConfig::value("UserTrueName"), "王医生");
    EXPECT_EQ(ApplicationConfig::value("userID"), 20001);
    for (const auto& line : platform::Log::captured()) {
        EXPECT_EQ(line.find("pa ss"), std::string::npos) << line;
        EXPECT_EQ(line.find("DEVICE-KEY-99"), std::string::npos) << line;
    }
    platform::Log::setCapturing(false);
}

TEST_F(UserServiceTest, TransportFailuresAndCancelledSlots) {
    service->getUserData();
    ASSERT_TRUE(settled(UserService::Slot::GetUser));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"user 20001 王医生"});

    server->setFailure(standin::paths::kUserNew, "", standin::Failure::hang());
    service->loginWithUser(User());
    // Waits until the server holds the request, so that the cancel meets one that is really under
    // way.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    service->loginRequestCancel();
    // Checked without waiting: cancelling empties the slot at once, although the server has not
    // answered yet.
    EXPECT_FALSE(service->request(UserService::Slot::Login));
    server->clearFailures();
    server->releaseHung();

    setOffline(true);
    // Drops the entry of getUserData, so that the list below holds the two offline failures alone.
    recorder->calls.clear();
    service->loginWithUser(User());
    service->telPasswordWithUser(User(), 9);
    ASSERT_TRUE(settled(UserService::Slot::Login));
    ASSERT_TRUE(settled(UserService::Slot::TelPassword));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"loginFail 网络异常", "telFail 网络异常"}));
}

// A slot that does not cancel its running request still speaks only for its latest one.
TEST_F(UserServiceTest, OnlyASlotsLatestRequestIsAnswered) {
    // Sends the recipient back as the reason, so the recorded string tells which of the two
    // requests was answered.
    server->handle(standin::paths::kUserNew, "sendEmail", [](const standin::Request& request) {
        return standin::Reply::success({{"reason", request.param("to")}});
    });
    server->setFailure(standin::paths::kUserNew, "sendEmail", standin::Failure::hang());
    service->sendEmailWithDic({{"m", "sendEmail"}, {"to", "first"}});
    // The first request must be held before the failure is cleared. If it arrived later, it would
    // be answered normally and nothing would be late.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    server->clearFailures();
    service->sendEmailWithDic({{"m", "sendEmail"}, {"to", "second"}});
    ASSERT_TRUE(settled(UserService::Slot::SendEmail));
    // The first answer is let go only after the second has been reported. Running the main loop
    // afterwards gives the late answer its chance to reach the delegate, so its absence from the
    // list means it was dropped.
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 0; }));
    platform::RunLoop::main().runPending();
    // Both requests did reach the server, so the single "mailed" entry is not due to one of them
    // never being sent.
    EXPECT_EQ(requestsFor(standin::paths::kUserNew, "sendEmail").size(), 2u);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"mailed \"second\""});
}

}  // namespace
}  // namespace paperlark::testing
