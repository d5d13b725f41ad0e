/*
 * Follows two database files, iStatics.db and userInfo.db, from the shipped bundle into the
 * documents folder. UBaseDao hands out the holder for each file and installs the file along the
 * way, and UBaseQueueDao reads and writes through those holders. The tests then judge the result
 * by the file on disk, by the rows that come back or by whether two calls give the same holder.
 * Anything that should influence an installation, such as a removed bundle, a file already in
 * place or a version in the user record, has to be arranged before the first call that reaches the
 * database.
 */
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "UserCentreTest.h"
#include "account/Statistics.h"
#include "account/UBaseQueueDao.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StorageFailure.h"
#include "platform/sql/Database.h"

namespace paperlark::testing {
namespace {

namespace fs = std::filesystem;

class DatabaseHolderTest : public UserCentreTest {};

TEST_F(DatabaseHolderTest, StatisticsHolderInstallsTheShippedFileWhenMissing) {
    ASSERT_FALSE(fs::exists(documents() + "/iStatics.db"));
    const auto holder = UBaseDao::sharedInstanceForStatics();
    EXPECT_EQ(holder, UBaseDao::sharedInstanceForStatics());
    EXPECT_EQ(holder->dbPath(), documents() + "/iStatics.db");
    ASSERT_TRUE(fs::exists(holder->dbPath()));
    // A separate connection looks into the installed file itself. The existence check has to come
    // first, because opening a path can create an empty database there.
    platform::Database db;
    ASSERT_TRUE(db.open(holder->dbPath()));
    for (const char* table : {"staticEvent", "staticPageView", "staticJumpPageView", "staticErrorRequest"}) {
        EXPECT_TRUE(db.tableExists(table)) << table;
    }
}

TEST_F(DatabaseHolderTest, PresentStatisticsFileIsKept) {
    UBaseDao::sharedInstanceForStatics();
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({"首页", "期刊"}));
    // The row written above serves as the marker. The shipped table starts without rows, so a
    // fresh copy over the present file would make the count below 0 instead of 1.
    UBaseDao::resetForTesting();
    UBaseDao::copyStaticsDBForUser();
    const auto rows = UBaseQueueDao::getStatisticsJumpPageView();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u);
}

TEST_F(DatabaseHolderTest, RecordAfterRemovalFindsTheShippedCopyAgain) {
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({"首页", "期刊"}));
    fs::remove(documents() + "/iStatics.db");
    // A read does not bring the file back and gives an empty optional, not an empty list. The
    // write that follows is what installs the shipped copy again.
    EXPECT_FALSE(UBaseQueueDao::getStatisticsJumpPageView());
    ASSERT_TRUE(UBaseQueueDao::handleWriteOperationalForStatisticsJumpPageView({"期刊", "期刊列表"}));
    const auto rows = UBaseQueueDao::getStatisticsJumpPageView();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    // The first text of the pair lands in currentViewCode, so this row comes from the second
    // write. The row of the first write went with the removed file.
    EXPECT_EQ((*rows)[0]["currentViewCode"], "期刊");
}

TEST_F(DatabaseHolderTest, WithoutTheBundleWritesFailAndReadsGiveNothing) {
    fs::remove_all(bundle);
    EXPECT_FALSE(UBaseQueueDao::handleWriteOperationalForStatistics({"0", "首页", "X", "NotNetWork", "WIFI"}));
    EXPECT_FALSE(UBaseQueueDao::getStatisticsEvent());
    // The two queries say "nothing" differently: the provinces come as an empty optional, the
    // titles as an empty container.
    EXPECT_FALSE(UBaseQueueDao::init()->getHospitalProvince());
    EXPECT_TRUE(UBaseQueueDao::init()->getTitles().empty());
}

TEST_F(DatabaseHolderTest, ReferenceHolderIsMadeOnceAndInstallsTheDatabase) {
    const auto holder = UBaseDao::sharedInstance();
    EXPECT_EQ(holder->dbPath(), documents() + "/userInfo.db");
    EXPECT_TRUE(fs::exists(holder->dbPath()));
    EXPECT_EQ(holder, UBaseDao::sharedInstance());
    EXPECT_EQ(holder, UBaseDao::sharedInstanceChange(false));
    EXPECT_TRUE(holder->fmdbQueue());
    EXPECT_FALSE(holder->staticsQueue());
    // The old holder is still referenced here, so the new object cannot get its address and the
    // comparison below really tells two holders apart.
    const auto replaced = UBaseDao::sharedInstanceChange(true);
    EXPECT_NE(holder, replaced);
    EXPECT_EQ(replaced, UBaseDao::sharedInstance());
    EXPECT_TRUE(UBaseQueueDao::init()->getHospitalProvince());
}

TEST_F(DatabaseHolderTest, AnAccessorCalledWhileTheClassLockIsHeldGoesOn) {
    // Installing the reference database (under the class lock) meets full storage; the one told of it
    // asks for the statistics holder on the same thread, while the lock is held.
    std::promise<void> askedMeanwhile;
    platform::StorageFailure::written();
    platform::StorageFailure::setListener([&askedMeanwhile](int) {
        UBaseDao::sharedInstanceForStatics();
        askedMeanwhile.set_value();
    });
    platform::Sandbox::setFailingWritesForTesting(ENOSPC);
    auto asked = askedMeanwhile.get_future();
    // The promise is shared with the detached thread, which may still be running when the bounded
    // wait gives up and the test returns.
    auto made = std::make_shared<std::promise<std::shared_ptr<UBaseDao>>>();
    auto holder = made->get_future();
    // A lock that is not re-entrant would stop this thread for good: the test waits a bounded time.
    std::thread([made] { made->set_value(UBaseDao::sharedInstance()); }).detach();
    const bool done = holder.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Both settings are undone before the ASSERT, which leaves the test at once when it fails and
    // would pass failing writes and a listener with a dangling reference on to later tests.
    platform::Sandbox::setFailingWritesForTesting(0);
    platform::StorageFailure::setListener({});
    ASSERT_TRUE(done);
    // A wait of zero seconds is enough: the listener runs while the holder is being made, so it
    // must have finished by now. This also proves that it was called at all.
    EXPECT_EQ(asked.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(holder.get(), UBaseDao::sharedInstance());
    EXPECT_TRUE(UBaseDao::sharedInstanceForStatics()->staticsQueue());
}

// A userInfo.db of its own: one province.
void writeOwnReferenceDatabase(const std::string& path) {
    // The ASSERT macros return from the function they stand in, so this helper has to be void, and
    // a failure here does not end the calling test.
    platform::Database db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(
        db.executeScript("CREATE TABLE province (_id INTEGER, provinceName TEXT);"
                         "INSERT INTO province VALUES (7, '测试省');"));
}

// One starting state for the installation. The text "current" in recordedVersion is replaced by
// the bundle's own short version when the test runs; other texts are used as they are.
struct InstallCase {
    const char* name;
    const char* recordedVersion;  // nullptr: no user record
    bool keepsPresentFile;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InstallCase. Without it a failure message would show the raw bytes of the struct.
void PrintTo(const InstallCase& c, std::ostream* os) {
    *os << c.name;
}

class ReferenceInstallTest : public DatabaseHolderTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(ReferenceInstallTest, PresentFileIsKeptOnlyWhenInstalledByThisVersion) {
    const auto& c = GetParam();
    platform::Sandbox::ensureDirectory(documents());
    writeOwnReferenceDatabase(documents() + "/userInfo.db");
    if (c.recordedVersion) {
        const std::string version =
            std::string(c.recordedVersion) == "current" ? platform::Bundle::main().shortVersion() : c.recordedVersion;
        writeUserRecord({{"OldVersion", version}});
    }
    const auto rows = UBaseQueueDao::init()->getHospitalProvince();
    ASSERT_TRUE(rows);
    if (c.keepsPresentFile) {
        ASSERT_EQ(rows->size(), 1u);
        // The column _id holds the integer 7 and comes back as the text "7" under the key Pid.
        EXPECT_EQ((*rows)[0], (platform::Json{{"name", "测试省"}, {"Pid", "7"}}));
    } else {
        // The shipped file has 34 provinces and the test's own file has one, so the count alone
        // tells which file is in place.
        EXPECT_EQ(rows->size(), 34u);
    }
}

// The name of each case becomes part of the test's name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceInstallTest,
                         ::testing::Values(InstallCase{"SameVersion", "current", true},
                                           InstallCase{"OtherVersion", "0.9", false},
                                           InstallCase{"NoRecord", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paperlark::testing
