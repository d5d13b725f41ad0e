/*
 * Tests how the shared reachability object reports its status and passes changes on to observers.
 * Both tests use the one process-wide instance, so the fixture resets it before and after each.
 * Without that, a status left by one test would be the next one's starting point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/Reachability.h"

using platform::NetworkStatus;
using platform::Reachability;

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override { Reachability::shared().reset(); }
    void TearDown() override { Reachability::shared().reset(); }
};

TEST_F(ReachabilityTest, StartsOnWiFiAndTellsObserversOfChangesOnly) {
    auto& reach = Reachability::shared();
    EXPECT_TRUE(reach.isReachable());
    EXPECT_TRUE(reach.isViaWiFi());

    auto owner = std::make_shared<int>(0);
    std::vector<NetworkStatus> seen;
    reach.addObserver(owner, [&](NetworkStatus s) { seen.push_back(s); });
    reach.setStatus(NetworkStatus::ViaWiFi);  // no change
    reach.setStatus(NetworkStatus::NotReachable);
    reach.setStatus(NetworkStatus::ViaWWAN);
    EXPECT_EQ(seen, (std::vector<NetworkStatus>{NetworkStatus::NotReachable, NetworkStatus::ViaWWAN}));
    // Mobile data counts as reachable, though not as WiFi.
    EXPECT_TRUE(reach.isReachable());
    EXPECT_FALSE(reach.isViaWiFi());
}

TEST_F(ReachabilityTest, GoneOwnersAndRemovedObserversAreNotCalled) {
    auto& reach = Reachability::shared();
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    reach.addObserver(owner, [&](NetworkStatus) { ++calls; });
    auto other = std::make_shared<int>(0);
    auto token = reach.addObserver(other, [&](NetworkStatus) { ++calls; });
    // The first observer loses its owner; the second is removed by token while its owner still
    // lives. Zero calls therefore proves both ways.
    owner.reset();
    reach.removeObserver(token);
    reach.setStatus(NetworkStatus::NotReachable);
    EXPECT_EQ(calls, 0);
}
