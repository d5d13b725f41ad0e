#include <functional>
#include <memory>

#include "Recorders.h"
#include "UserCenterFixture.h"
#include "account/NUserDataService.h"
#include "account/QDVDeviceSync.h"
#include "account/SSORequest.h"
#include "account/UserRecord.h"
#include "platform/testing/OffMainThread.h"
#include "stand-in/SentRequests.h"

using namespace paperlark;
using platform::Json;
using standin::UserAccounts;

namespace {

struct WireCase {
    const char* name;
    // Sends the request; what must live until its answer goes into keep.
    std::function<void(std::vector<std::shared_ptr<void>>& keep)> send;
    // path and m together pick the request out of the server's log; m alone picks it out of the
    // recorded ones.
    const char* path;
    const char* m;
    const char* method;
    double timeoutSeconds;
};

class UserCentreWireFormTest : public uctest::UserCenterTest {};

TEST_F(UserCentreWireFormTest, EachRequestGoesWithItsMethodAnEmptyBodyAndItsTimeOut) {
    using Keep = std::vector<std::shared_ptr<void>>;
    NewShare::saveSessionKey(accounts->issueKey(UserAccounts::kStudentId));
    // A student's stored type and an unfinished status, so both queries ask the server.
    UserRecord::update([](Json& record) {
        record["usertype"] = 100;
        record["UserStatus"] = 0;
    });
    const WireCase cases[] = {
        {"user-data request",
         [](Keep& keep) {
             auto delegate = std::make_shared<uctest::CallLog>();
             auto service = NUserDataService::init();
             service->setDelegate(delegate);
             service->getMessageRequestWith({{"m", "GetSpecialtys"}});
             keep.push_back(delegate);
             keep.push_back(service);
         },
         standin::paths::kUserNew, "GetSpecialtys", "POST", 30.0},
        {"status query", [](Keep&) { platform::offMainThread([] { NewShare::getUserStatus(); }); },
         standin::paths::kUserNew, "GetLoginBasicUserInfo", "POST", 15.0},
        {"user-info query", [](Keep&) { platform::offMainThread([] { NewShare::getuserdata(); }); },
         standin::paths::kUserNew, "getUserInfo", "GET", 10.0},
        {"status query without waiting",
         [](Keep&) {
             // The key is read off the main thread and dereferenced at once, so the session key
             // saved at the top of the test must be there; the query itself is then started from
             // the test's own thread.
             NewShare::askUserStatus(*platform::offMainThread([] { return NewShare::getSessionKey(); }),
                                     [](long long) {});
         },
         standin::paths::kUserNew, "GetLoginBasicUserInfo", "POST", 15.0},
        {"type query without waiting",
         [](Keep&) {
             NewShare::askUserType(*platform::offMainThread([] { return NewShare::getSessionKey(); }),
                                   [](long long) {});
         },
         standin::paths::kUserNew, "getUserInfo", "GET", 10.0},
        {"single sign-on", [](Keep& keep) { keep.push_back(SSORequest::initSSORequestwithDelegate({})); },
         standin::paths::kUserNew, "GetSSOSessionKey", "POST", 30.0},
        {"device registration", [](Keep&) { platform::offMainThread([] { QDVDeviceSync::initWithParams(); }); },
         standin::paths::kUser, "DeviceRegister", "POST", 10.0},
        {"key renewal", [](Keep& keep) { keep.push_back(QDVDeviceSync::initWithSynRequestSK()); },
         standin::paths::kUser, "DeviceRegister", "POST", QDVDeviceSync::kLateAnswerSeconds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share a path and m, such as the two GetLoginBasicUserInfo queries, so
        // without clearing, the second would find the first one's entry and count 2 instead of 1.
        server->clearLog();
        standin::SentRequests sent;
        Keep keep;
        c.send(keep);
        // An ASSERT, because the next line takes element 0 and needs the request to be there.
        ASSERT_TRUE(waitFor([&] { return server->requestsFor(c.path, c.m).size() == 1; }));
        const auto received = server->requestsFor(c.path, c.m)[0];
        EXPECT_EQ(received.method, c.method);
        EXPECT_EQ(received.body, "");

        const auto requests = sent.naming(c.m);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.method);
        EXPECT_EQ(requests[0].body, "");
        // The time-out and cache policy are checked on the recorded request only; the server's
        // entry is compared just for method and body.
        EXPECT_EQ(requests[0].timeoutSeconds, c.timeoutSeconds);
        EXPECT_EQ(requests[0].cachePolicy, platform::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
        // The transfers end and their main-loop work runs while keep still holds the delegate and
        // service, and before the next case clears the log.
        platform::TransferThreads::waitUntilIdle(20);
        platform::RunLoop::main().runPending();
    }
}

}  // namespace
