/*
 * Checks how DeviceSync registers the device: the text that describes it, the enciphered form in
 * which it is sent, and the errors its delegate hears. The registration is started in three ways:
 * initWithNotification leaves nothing to hold, initWithParams is finished when it returns, and
 * initWithSynParams returns a request that is still running.
 */
#include "core/net/tests/NetFixture.h"

#include "account/QDVAESCrypt.h"
#include "core/net/DeviceSync.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace paperlark::testing {
namespace {

class FailureRecorder : public SyncProtocolDelegate {
public:
    void didFailWithError(const platform::NetError& error) override { codes.push_back(error.code); }
    std::vector<int> codes;
};

class DeviceSyncTest : public NetTest {
protected:
    std::vector<standin::Request> registrations() const { return requestsFor(standin::paths::kUser, "DeviceRegister"); }
};

TEST_F(DeviceSyncTest, DescriptionCarriesTheDashedIdentifierAndThePushToken) {
    const std::string id = platform::Device::current().identifierForVendor();
    ASSERT_NE(id.find('-'), std::string::npos);
    // The parts are the identifier, the app with its version and system, and the push token, with
    // commas between them. Without a stored token the last part is the text "(null)", so the
    // number of parts stays the same.
    EXPECT_EQ(DeviceSync::deviceDescription(), id + ",Paperlark_" + platform::Bundle::main().shortVersion() + "_ios" +
                                                   platform::Device::current().systemVersion() + ",(null)");
    platform::UserDefaults::standard().set("device-token", "a1b2c3");
    EXPECT_TRUE(platform::hasSuffix(DeviceSync::deviceDescription(),
                                    "_ios" + platform::Device::current().systemVersion() + ",a1b2c3"));
    // In a form a bare plus sign is read as a space, so it has to travel as %2B.
    EXPECT_EQ(DeviceSync::encodeToPercentEscapeString("a+b/c=d"), "a%2Bb%2Fc%3Dd");
}

TEST_F(DeviceSyncTest, RegistrationSendsTheEncipheredDescriptionOnce) {
    platform::UserDefaults::standard().set("device-token", "token-77");
    DeviceSync::initWithNotification();
    ASSERT_TRUE(waitFor([&] { return registrations().size() == 1; }));
    const auto sent = registrations()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.param("version"), "1.6.1");
    EXPECT_FALSE(sent.params.count("sessionKey"));
    // Deciphered before comparing, so the test depends on the content and the shared password, not
    // on the exact enciphered text.
    const auto plain = QDVAESCrypt::qdvdecrypt(sent.param("deviceInfo"), platform::Settings::shared().cipherPassword());
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, DeviceSync::deviceDescription());
    EXPECT_TRUE(platform::hasSuffix(*plain, ",token-77"));
    // Nobody holds the sent registration: it must still end (at the latest by its time-out) and let go
    // of itself rather than outlive the test.
    platform::RunLoop::main().advance(DeviceSync::kTimeoutSeconds + 1);
}

TEST_F(DeviceSyncTest, OnlyATransportFailureReachesTheDelegate) {
    auto recorder = std::make_shared<FailureRecorder>();
    DeviceSync::initWithParams(platform::Json::object(), recorder);  // synchronous
    // No waiting is needed, since the call has ended; an answer from the service is not reported
    // to the delegate.
    EXPECT_TRUE(recorder->codes.empty());
    EXPECT_EQ(registrations().size(), 1u);

    setOffline(true);
    DeviceSync::initWithParams(platform::Json::object(), recorder);
    EXPECT_EQ(recorder->codes, std::vector<int>{platform::NetError::NotConnectedToInternet});

    setOffline(false);
    auto async = DeviceSync::initWithSynParams(platform::Json::object(), recorder);
    EXPECT_TRUE(async->isRunning());
    ASSERT_TRUE(waitFor([&] { return !async->isRunning(); }));
    // The first and the third registration; the offline one never reached the service. The single
    // error code is still the one from being offline.
    EXPECT_EQ(registrations().size(), 2u);
    EXPECT_EQ(recorder->codes.size(), 1u);
}

}  // namespace
}  // namespace paperlark::testing
