#include <thread>
#include <vector>

#include "UserCenterFixture.h"
#include "account/UserRecord.h"

using namespace paperlark;
using platform::Json;

namespace {

class UserRecordLockTest : public uctest::UserCenterTest {};

// Steps taken under one hold see no other writer between them; writers on other threads wait and keep
// their own keys.
TEST_F(UserRecordLockTest, StepsUnderOneHoldAndWritersOnOtherThreadsKeepEachOthersKeys) {
    constexpr int kWriters = 4;
    std::vector<std::thread> writers;
    {
        UserRecord::Held held;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([w] { UserRecord::update([w](Json& r) { r["writer" + std::to_string(w)] = w; }); });
        }
        held.update([](Json& r) { r["held"] = 1; });
        EXPECT_EQ(held.read(), Json({{"held", 1}})) << "no writer got in while the record was held";
        held.saveKey("key-1");
        EXPECT_EQ(held.readKey(), "key-1");
    }
    for (auto& writer : writers) writer.join();
    const Json record = UserRecord::read();
    EXPECT_EQ(record.size(), static_cast<std::size_t>(kWriters + 1));
    EXPECT_EQ(UserRecord::readKey(), "key-1");
}

// Taking the lock again on the thread that holds it would wait for itself: it stops the process instead.
// (No fixture: the process that stops makes no folder it could not remove.)
TEST(UserRecordLockDeathTest, TakingTheLockAgainStopsInsteadOfWaitingForItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            UserRecord::Held held;
            UserRecord::read();
        },
        "taken again");
}

}  // namespace
