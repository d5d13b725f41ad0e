/*
 * Checks the device's default values, its settable version and an identifier kept in the sandbox.
 * Device::current() is shared by the tests, so the fixture resets it before and after each one. In
 * the identifier tests a reset stands for a new launch, and the current sandbox root decides which
 * identifier comes back.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/foundation/Device.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

using platform::Device;
using platform::Sandbox;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::current().reset(); }
    void TearDown() override { Device::current().reset(); }
};

TEST_F(DeviceTest, DefaultsAndSettableValues) {
    auto& device = Device::current();
    EXPECT_EQ(device.systemVersion(), "8.0");
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 8.0);
    EXPECT_EQ(device.model(), "Phone");
    EXPECT_FALSE(device.machineName().empty());
    EXPECT_EQ(device.pushToken(), "");
    device.setSystemVersion("7.1.2");
    // The number takes in major and minor alone, so "7.1.2" reads as 7.1.
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 7.1);
    device.reset();
    EXPECT_EQ(device.systemVersion(), "8.0");
}

TEST_F(DeviceTest, IdentifierIsAUuidStableAcrossLaunchesOfOneSandbox) {
    TempSandbox first;
    std::string id = Device::current().identifierForVendor();
    // The fixed 4 and the [89AB] are the version and variant digits of a random UUID.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << id;
    Device::current().reset();
    EXPECT_EQ(Device::current().identifierForVendor(), id);

    {
        TempSandbox second;
        Device::current().reset();
        EXPECT_NE(Device::current().identifierForVendor(), id);
    }
    // Back on the first root, the old identifier must come from its stored file.
    Sandbox::setRoot(first.path());
    Device::current().reset();
    EXPECT_EQ(Device::current().identifierForVendor(), id);
}

TEST_F(DeviceTest, DamagedStoredIdentifierIsReplaced) {
    TempSandbox sandbox;
    ASSERT_TRUE(Sandbox::writeFileAtomic(Sandbox::library() + "/DeviceIdentifier", "not-a-uuid"));
    std::string id = Device::current().identifierForVendor();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(Sandbox::readFile(Sandbox::library() + "/DeviceIdentifier"), id);
}
