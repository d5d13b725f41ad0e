/*
 * Checks when copyUserDB() installs the shipped database and what it records in the settings file.
 * It copies when the stored version differs from the bundle's or when the copy is absent, and
 * otherwise leaves both files alone. Tests plant a version or a marker text first, then look at
 * which of the two files changed.
 */
#include "core/data/BaseQueueDao.h"

#include <gtest/gtest.h>

#include "core/data/ApplicationConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

using platform::Json;
using platform::Sandbox;

class BaseQueueDaoTest : public ::testing::Test {
protected:
    // Taken from the bundle, so the expectations follow the application's version without being
    // edited.
    std::string version() { return platform::Bundle::main().shortVersion(); }
    TempSandbox sandbox;
};

TEST_F(BaseQueueDaoTest, FirstStartCreatesTheSettingsFileAndCopies) {
    BaseQueueDao::init()->copyUserDB();
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"Version", version()}}));
    EXPECT_TRUE(Sandbox::fileExists(BaseQueueDao::databasePath()));
}

TEST_F(BaseQueueDaoTest, TheFirstStartsCopyNeverFlushesOnTheMainThread) {
    platform::RunLoop::reset(true);
    // The counter may already be above zero, so only the difference across the call counts.
    const auto flushes = Sandbox::flushesOnMainThread();
    BaseQueueDao::init()->copyUserDB();
    EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes) << "the main thread waited for the copy to reach the disk";
    // The flush check comes before this wait, so it covers copyUserDB() alone. The bytes can be
    // compared only once the pending write has finished.
    platform::CacheFiles::settleForTesting();
    const auto shipped = platform::Bundle::main().pathForResource("literature", "db");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(Sandbox::readFile(BaseQueueDao::databasePath()), Sandbox::readFile(*shipped));
}

TEST_F(BaseQueueDaoTest, SameVersionWithCopyInPlaceTouchesNothing) {
    BaseQueueDao::init()->copyUserDB();
    // The marker is not a database, but it shows whether the file was touched: any new copy would
    // replace it.
    ASSERT_TRUE(Sandbox::writeFileAtomic(BaseQueueDao::databasePath(), "marker"));
    BaseQueueDao::init()->copyUserDB();
    EXPECT_EQ(Sandbox::readFile(BaseQueueDao::databasePath()).value_or(""), "marker");
}

TEST_F(BaseQueueDaoTest, UpdateKeepsOtherKeysAndReplacesTheCopy) {
    // "0.9" stands for an earlier installed version. The second key must survive the update, since
    // only Version may change.
    ASSERT_TRUE(ApplicationConfig::write(Json{{"Version", "0.9"}, {"neverShow", "yes"}}));
    ASSERT_TRUE(Sandbox::writeFileAtomic(BaseQueueDao::databasePath(), "old"));
    BaseQueueDao::init()->copyUserDB();
    EXPECT_EQ(ApplicationConfig::read().dictionary, (Json{{"Version", version()}, {"neverShow", "yes"}}));
    EXPECT_NE(*Sandbox::readFile(BaseQueueDao::databasePath()), "old");
}

TEST_F(BaseQueueDaoTest, EmptiedCachesCopyAgainWithoutRewritingTheVersion) {
    ASSERT_TRUE(ApplicationConfig::write(Json{{"Version", version()}, {"x", 1}}));
    // The whole file is kept as bytes, so even a rewrite with equal values but different
    // formatting would be noticed.
    const auto before = Sandbox::readFile(ApplicationConfig::path());
    BaseQueueDao::init()->copyUserDB();
    EXPECT_TRUE(Sandbox::fileExists(BaseQueueDao::databasePath()));
    EXPECT_EQ(Sandbox::readFile(ApplicationConfig::path()), before);
}

TEST_F(BaseQueueDaoTest, EmptyStoredVersionCountsAsAChange) {
    // An empty version is present but does not match the bundle's, so the first call stores the
    // real one. The second call then finds a match and must leave the marker in place.
    ASSERT_TRUE(ApplicationConfig::write(Json{{"Version", ""}}));
    BaseQueueDao::init()->copyUserDB();
    EXPECT_EQ(ApplicationConfig::value("Version"), version());
    ASSERT_TRUE(Sandbox::writeFileAtomic(BaseQueueDao::databasePath(), "marker"));
    BaseQueueDao::init()->copyUserDB();
    EXPECT_EQ(Sandbox::readFile(BaseQueueDao::databasePath()).value_or(""), "marker");
}

}  // namespace
}  // namespace paperlark
