#include "UserCenterFixture.h"
#include "account/QDVDeviceSync.h"
#include "account/UserCenterConfig.h"
#include "account/iQDVAESCrypt.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/testing/OffMainThread.h"
#include "stand-in/SharedCipher.h"

using namespace paperlark;
using platform::Json;

class DeviceSyncTest : public uctest::UserCenterTest {
protected:
    // Answers registrations with a fixed body instead of the seeded service.
    void answerWith(const std::string& body) {
        server->handle(deviceServlet, "DeviceRegister",
                       [body](const standin::Request&) { return standin::Reply::text(body); });
    }
    // Enciphers with the application's own password, so that a canned reply passes deciphering and
    // the test reaches the checks on the key inside.
    static std::string sealed(const std::string& text) {
        return *iQDVAESCrypt::iqdvencrypt(text, UserCenterConfig::cipherPassword());
    }
};

TEST_F(DeviceSyncTest, ApplicationShortNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"DUZeduvoraduv", "literature"}, {"Corvane", "Lumetta"}, {"Paperlark", "Paperlark"}, {"", ""}};
    // A name without a short form comes back unchanged, as "Paperlark" and the empty name show.
    for (const auto& [executable, expected] : cases) EXPECT_EQ(QDVDeviceSync::appShortName(executable), expected);
}

TEST_F(DeviceSyncTest, DescriptionDropsDashesAndCommasAndMarksAMissingToken) {
    auto& device = platform::Device::current();
    device.setMachineName("iPhone6,2");
    device.setSystemVersion("8.1");
    const std::string info = QDVDeviceSync::deviceInfo();
    const auto parts = platform::split(info, ",");
    // The description is a comma-separated list, so a comma inside a field would add a part. The
    // machine name "iPhone6,2" therefore has to arrive as "iPhone6-2" for the count to stay 3.
    ASSERT_EQ(parts.size(), 3u) << info;
    EXPECT_EQ(parts[0], platform::replaceAll(device.identifierForVendor(), "-", ""));
    EXPECT_EQ(parts[0].find('-'), std::string::npos);
    EXPECT_TRUE(parts[1].starts_with("IOS")) << parts[1];
    EXPECT_TRUE(parts[1].ends_with("_ios8.1_iPhone6-2")) << parts[1];
    EXPECT_EQ(parts[2], "(null)");
    // The token is looked up at each call: once it is stored, the next description ends with it
    // instead of the text "(null)".
    platform::UserDefaults::standard().set("device-token", "abcdef0123");
    EXPECT_TRUE(QDVDeviceSync::deviceInfo().ends_with(",abcdef0123"));
}

TEST_F(DeviceSyncTest, EnciphersAndEscapesTheDescription) {
    // These three characters occur in Base64 text and mean something else in a query, where a bare
    // plus sign is commonly read as a space.
    EXPECT_EQ(QDVDeviceSync::encodeToPercentEscapeString("ab+/="), "ab%2B%2F%3D");
    EXPECT_EQ(QDVDeviceSync::encodeToPercentEscapeString("Az09-._"), "Az09-._");
    const std::string url = QDVDeviceSync::getURL();
    const std::string prefix = server->baseUrl() + "/UserService/UserDataServlet?m=DeviceRegister&deviceInfo=";
    ASSERT_TRUE(url.starts_with(prefix)) << url;
    const auto escaped = url.substr(prefix.size());
    // Undoes the steps in reverse order, first the escaping and then the cipher. The comparison
    // relies on deviceInfo() giving the same text on both calls.
    EXPECT_EQ(iQDVAESCrypt::iqdvdecrypt(platform::percentUnescape(escaped), UserCenterConfig::cipherPassword()),
              QDVDeviceSync::deviceInfo());
    EXPECT_EQ(escaped.find_first_of("+/="), std::string::npos);
}

// Without the fixture: the child the check stops leaves no sandbox behind. The refusal comes before
// anything is read or sent, whatever the device holds.
TEST(DeviceSyncDeathTest, TheSynchronousRegistrationRefusesToRunOnTheMainThread) {
    // In this style the child process starts the test program anew instead of going on from a
    // fork, which is the dependable way when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::RunLoop::reset(true);
    EXPECT_DEATH(QDVDeviceSync::initWithParams(), "the device's synchronous registration asked for on the main thread");
}

TEST_F(DeviceSyncTest, SynchronousRegistrationStoresTheServiceKey) {
    platform::offMainThread([] { QDVDeviceSync::initWithParams(); });
    ASSERT_TRUE(storedKey());
    EXPECT_EQ(accounts->userOf(*storedKey()), 0);
    const auto requests = server->requestsFor(deviceServlet, "DeviceRegister");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(standin::SharedCipher::decrypt(requests[0].param("deviceInfo")), QDVDeviceSync::deviceInfo());
    EXPECT_FALSE(requests[0].params.count("sessionKey"));
}

TEST_F(DeviceSyncTest, UnusableRepliesKeepTheStoredKey) {
    // The cases reach further into the handling one after another: no JSON, "obj" of the wrong
    // type or missing, text that is no cipher text, and last a proper cipher text holding "(null)"
    // or nothing. The last two decipher without trouble, so only a check of the key itself can
    // turn them away.
    const std::string cases[] = {"",
                                 "not json",
                                 R"({"obj": 12})",
                                 R"({"resultObj": {"result": true}})",
                                 R"({"obj": "garbage"})",
                                 Json{{"obj", sealed("(null)")}}.dump(),
                                 Json{{"obj", sealed("")}}.dump()};
    for (const auto& body : cases) {
        NewShare::saveSessionKey("kept-key");
        answerWith(body);
        platform::offMainThread([] { QDVDeviceSync::initWithParams(); });
        EXPECT_EQ(storedKey(), "kept-key") << body;
    }
    // The counterpart to the loop: the same route with a usable key does replace the stored one,
    // so the kept keys above are not due to replies being ignored altogether.
    answerWith(Json{{"obj", sealed("fresh-key")}}.dump());
    platform::offMainThread([] { QDVDeviceSync::initWithParams(); });
    EXPECT_EQ(storedKey(), "fresh-key");
}

TEST_F(DeviceSyncTest, TransportFailureIsLoggedWithoutTheKey) {
    NewShare::saveSessionKey("kept-key");
    // The device still counts as online, so the request is attempted and fails on the way. The
    // offline case below is different: there the server runs and nothing is sent.
    server->stop();
    platform::offMainThread([] { QDVDeviceSync::initWithParams(); });
    EXPECT_EQ(storedKey(), "kept-key");
    const auto lines = platform::Log::captured();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("NTUser=====")) << lines.back();
    for (const auto& line : lines) EXPECT_EQ(line.find("kept-key"), std::string::npos);
}

TEST_F(DeviceSyncTest, OfflineSendsNothing) {
    setOnline(false);
    platform::offMainThread([] { QDVDeviceSync::initWithParams(); });
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_EQ(storedKey(), std::nullopt);
}

TEST_F(DeviceSyncTest, AsynchronousRegistrationRenewsTheCurrentKey) {
    const std::string userKey = accounts->issueKey(standin::UserAccounts::kDoctorId);
    NewShare::saveSessionKey(userKey);
    auto sync = QDVDeviceSync::initWithSynRequestSK();
    sync.reset();  // the running registration keeps itself alive
    // Nothing reports the end of this registration to the test, so the change of the stored key is
    // the sign to wait for.
    ASSERT_TRUE(waitFor([&] { return storedKey() != userKey; }));
    EXPECT_EQ(accounts->userOf(*storedKey()), standin::UserAccounts::kDoctorId);
    // A renewal replaces the key on the server too. The old key is worthless from then on, and the
    // client must have stored the new one.
    EXPECT_FALSE(accounts->knows(userKey));
    const auto requests = server->requestsFor(deviceServlet, "DeviceRegister");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("sessionKey"), userKey);
}
