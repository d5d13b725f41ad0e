#include <filesystem>
#include <fstream>

#include "UserCentreTest.h"
#include "account/NewShare.h"
#include "account/UBaseQueueDao.h"
#include "account/UpUserDataService.h"
#include "account/UserDataPackage.h"
#include "platform/foundation/Text.h"
#include "platform/testing/OffMainThread.h"
#include "stand-in/ZipWriter.h"
#include "stand-in/servlets/FileUpdateServlet.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

namespace fs = std::filesystem;
using standin::ZipWriter;

class UpdaterHostileTest : public UserCentreTest {
protected:
    void SetUp() override {
        UserCentreTest::SetUp();
        startServices();
        UBaseDao::sharedInstance();
        platform::Database db;
        ASSERT_TRUE(db.open(documents() + "/userInfo.db"));
        // A marker row: the shipped table has 34 provinces, so a count of 35 means the installed
        // file was left alone.
        ASSERT_TRUE(db.execute("INSERT INTO province (_id, provinceName) VALUES (99, '旧数据')"));
    }

    // A reference database with one province only.
    std::string newDatabase() const {
        const std::string path = folder + "/new.db";
        fs::copy_file(std::string(PAPERLARK_RESOURCES_DIR) + "/userInfo.db", path,
                      fs::copy_options::overwrite_existing);
        platform::Database db;
        EXPECT_TRUE(db.open(path));
        EXPECT_TRUE(db.executeScript("DELETE FROM province WHERE _id > 1;"));
        // Closed before the bytes are read, so that the deletion is in the file itself.
        db.close();
        return readBytes(path);
    }

    void publish(const std::string& database) const {
        const auto zip = ZipWriter::make({{"userInfo.db", database}});
        ASSERT_TRUE(zip);
        ASSERT_TRUE(standin::FileUpdateServlet::publish(folder + "/standin", "7", *zip));
    }

    void runUpdater() const {
        const auto service = UpUserDataService::initWithUserData();
        // The main loop has to turn while the service works; runUntil gives up at its limit, which
        // fails the test instead of hanging it.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !service->isRunning(); }, 30));
    }

    std::size_t provinceCount() const {
        const auto rows = UBaseQueueDao::init()->getHospitalProvince();
        return rows ? rows->size() : 0;
    }
};

// Each case goes once to endsWithTheDatabase and once through install as a zip. Bytes added and
// bytes missing are both refused, so the file length has to equal the size given by the SQLite
// header.
TEST_F(UpdaterHostileTest, OnlyADatabaseThatEndsWhereItsHeaderSaysIsInstalled) {
    const std::string database = newDatabase();
    const struct {
        const char* name;
        std::string bytes;
        bool installed;
    } cases[] = {
        {"exact", database, true},
        {"one byte more", database + "x", false},
        {"a hidden archive after the end", database + std::string(4096, 'Z'), false},
        {"cut short", database.substr(0, database.size() - 1024), false},
        {"beyond the size bound", database + std::string(UserDataPackage::kMaxDatabaseBytes, '\0'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string probe = folder + "/probe.db";
        { std::ofstream(probe, std::ios::binary) << c.bytes; }
        EXPECT_EQ(UserDataPackage::endsWithTheDatabase(probe), c.installed && c.bytes.size() == database.size());

        const std::string zip = folder + "/package.zip";
        const auto built = ZipWriter::make({{"userInfo.db", c.bytes}});
        ASSERT_TRUE(built);
        { std::ofstream(zip, std::ios::binary) << *built; }
        const std::string target = folder + "/target.db";
        // Removed for each case, so that its existence afterwards can only come from this install.
        fs::remove(target);
        EXPECT_EQ(UserDataPackage::install(zip, target) == UserDataPackage::Result::Installed, c.installed);
        EXPECT_EQ(fs::exists(target), c.installed);
        // Neither outcome may leave the temporary copy beside the target.
        EXPECT_FALSE(fs::exists(target + ".download"));
    }
}

TEST_F(UpdaterHostileTest, APaddedPackageLeavesTheInstalledDatabase) {
    publish(newDatabase() + std::string(1 << 16, 'P'));
    runUpdater();
    EXPECT_EQ(provinceCount(), 35u);
    EXPECT_FALSE(fs::exists(documents() + "/userInfo.db.download"));
}

TEST_F(UpdaterHostileTest, TheKeyIsAskedForLikeEveryRequestsAndTravelsEncoded) {
    // No key stored: the device registers first, and the check carries the new key.
    runUpdater();
    const auto checks = services.server->requestsFor(standin::paths::kFileUpdate, "GetFileUpdatePacketIsNew");
    ASSERT_EQ(checks.size(), 1u);
    const auto registered = platform::offMainThread([] { return NewShare::getSessionKey(); });
    ASSERT_TRUE(registered);
    EXPECT_EQ(checks[0].param("sessionKey"), *registered);

    // A key with the query's own characters arrives as one parameter, unchanged.
    services.server->clearLog();
    // Put into the query unescaped, this key would be cut at the ampersand and bring a second m
    // parameter with it.
    NewShare::saveSessionKey(std::string("K+ey&m=Evil/12345"));
    runUpdater();
    const auto again = services.server->requestsFor(standin::paths::kFileUpdate, "");
    ASSERT_FALSE(again.empty());
    for (const auto& request : again) {
        EXPECT_EQ(request.param("sessionKey"), "K+ey&m=Evil/12345");
        EXPECT_NE(request.param("m"), "Evil/12345");
    }
}

TEST_F(UpdaterHostileTest, TheShippedReferenceDatabaseIsOwnerOnly) {
    const std::string path = documents() + "/userInfo.db";
    const auto others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(path).permissions() & others, fs::perms::none);
    // A copy an older version left readable by others is tightened at the next install check.
    fs::permissions(path,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // The holder is dropped so that the next call sets the database up anew, over the file that is
    // already there.
    UBaseDao::resetForTesting();
    UBaseDao::sharedInstance();
    EXPECT_EQ(fs::status(path).permissions() & others, fs::perms::none);
}

}  // namespace
}  // namespace paperlark::testing
