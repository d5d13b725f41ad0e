#include <filesystem>
#include <fstream>

#include "UserCentreTest.h"
#include "account/UBaseQueueDao.h"
#include "account/UpUserDataService.h"
#include "account/UserDataPackage.h"
#include "stand-in/ZipWriter.h"
#include "stand-in/servlets/FileUpdateServlet.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

namespace fs = std::filesystem;
using standin::ZipWriter;

class UpdaterTest : public UserCentreTest {
protected:
    void SetUp() override {
        UserCentreTest::SetUp();
        startServices();
        // The installed reference data, with one marker province the package does not have.
        UBaseDao::sharedInstance();
        platform::Database db;
        ASSERT_TRUE(db.open(documents() + "/userInfo.db"));
        ASSERT_TRUE(db.execute("INSERT INTO province (_id, provinceName) VALUES (99, '旧数据')"));
    }

    // A reference database with one province only, as a newer package would bring.
    std::string newDatabase() const {
        const std::string path = folder + "/new.db";
        fs::copy_file(std::string(PAPERLARK_RESOURCES_DIR) + "/userInfo.db", path,
                      fs::copy_options::overwrite_existing);
        platform::Database db;
        EXPECT_TRUE(db.open(path));
        EXPECT_TRUE(db.executeScript("DELETE FROM province WHERE _id > 1;"));
        db.close();
        return readBytes(path);
    }

    void publish(const std::vector<ZipWriter::Entry>& entries, const std::string& version = "7") const {
        const auto zip = ZipWriter::make(entries);
        ASSERT_TRUE(zip);
        ASSERT_TRUE(standin::FileUpdateServlet::publish(folder + "/standin", version, *zip));
    }

    void runUpdater() const {
        const auto service = UpUserDataService::initWithUserData();
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !service->isRunning(); }, 30));
    }

    std::size_t provinceCount() const {
        const auto rows = UBaseQueueDao::init()->getHospitalProvince();
        return rows ? rows->size() : 0;
    }
    // Matches a whole captured line, not a part of one.
    bool logged(const std::string& text) const {
        const auto lines = platform::Log::captured();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

// The count is read before and after the update, so the second read can only give 1 if the queue
// lets go of the replaced file and opens the new one.
TEST_F(UpdaterTest, GoodPackageReplacesTheDatabaseAndTheQueueReopens) {
    ASSERT_EQ(provinceCount(), 35u);
    publish({{"userInfo.db", newDatabase()}});
    runUpdater();
    EXPECT_TRUE(logged("解压成功"));
    EXPECT_EQ(provinceCount(), 1u);
    EXPECT_FALSE(fs::exists(UpUserDataService::archivePath()));
    const auto checks = services.server->requestsFor(standin::paths::kFileUpdate, "GetFileUpdatePacketIsNew");
    ASSERT_EQ(checks.size(), 1u);
    // No config.xml has been written here, so the version sent is 0, while the download asks for
    // the version that was published.
    EXPECT_EQ(checks[0].param("dataVer"), "0");
    EXPECT_EQ(checks[0].param("typeInfo"), "userinfo_db");
    const auto downloads = services.server->requestsFor(standin::paths::kFileUpdate, "DownloadFileUpdatePacket");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].param("dataVer"), "7");
}

// Nothing is published. The count falls from 35 to 34 because the package lacks the marker row,
// which proves the replacement.
TEST_F(UpdaterTest, DefaultPackageHoldsTheShippedDatabase) {
    runUpdater();
    EXPECT_TRUE(logged("解压成功"));
    EXPECT_EQ(provinceCount(), 34u);
}

// The version holds an ampersand and an equals sign, so it only counts as current if it reaches
// the service as one encoded parameter; cut to 3 it would differ from the published one.
TEST_F(UpdaterTest, CurrentVersionStartsNoDownload) {
    publish({{"userInfo.db", newDatabase()}}, "3&x=1");
    std::ofstream(documents() + "/config.xml") << "<config><fileVersion>3&x=1</fileVersion></config>";
    EXPECT_EQ(UpUserDataService::getDataVer(), "3&x=1");
    runUpdater();
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kFileUpdate, "DownloadFileUpdatePacket").empty());
    EXPECT_EQ(provinceCount(), 35u);
}

struct BadPackageCase {
    const char* name;
    std::vector<ZipWriter::Entry> entries;
    const char* escapedFile;  // a path outside Documents that must not appear, relative to the sandbox root
};

void PrintTo(const BadPackageCase& c, std::ostream* os) {
    *os << c.name;
}

class BadPackageTest : public UpdaterTest, public ::testing::WithParamInterface<BadPackageCase> {};

TEST_P(BadPackageTest, LeavesTheInstalledDatabase) {
    std::vector<ZipWriter::Entry> entries = GetParam().entries;
    for (auto& entry : entries) {
        // NEW stands for a real database, filled in here because the cases are built before any
        // test's folder exists.
        if (entry.bytes == "NEW") entry.bytes = newDatabase();
    }
    publish(entries);
    runUpdater();
    EXPECT_TRUE(logged("解压失败"));
    EXPECT_EQ(provinceCount(), 35u);
    if (GetParam().escapedFile) {
        EXPECT_FALSE(fs::exists(platform::Sandbox::root() + "/" + GetParam().escapedFile));
    }
    EXPECT_FALSE(fs::exists(documents() + "/userInfo.db.download"));
    EXPECT_FALSE(fs::exists(documents() + "/evil"));
}

// The entry must be a plain file called userInfo.db at the top of the archive, and a real
// database; each package breaks one of these rules. For Link the bytes are the link's target.
// NotADatabase begins like a SQLite file, so the opening text alone must not be enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPackageTest,
    ::testing::Values(BadPackageCase{"PathTraversal", {{"../userInfo.db", "NEW"}, {"../../evil", "x"}}, "userInfo.db"},
                      BadPackageCase{"NestedPath", {{"data/userInfo.db", "NEW"}}, nullptr},
                      BadPackageCase{"Link", {{"userInfo.db", "/etc/passwd", ZipWriter::Kind::Symlink}}, nullptr},
                      BadPackageCase{"Folder", {{"userInfo.db/", "", ZipWriter::Kind::Directory}}, nullptr},
                      BadPackageCase{"NotADatabase", {{"userInfo.db", "SQLite format 3 but not really"}}, nullptr},
                      BadPackageCase{"OtherName", {{"evil", "NEW"}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A valid SQLite file that has only the province table is refused as well.
TEST_F(UpdaterTest, DatabaseWithoutTheReferenceTablesIsRefused) {
    const std::string path = folder + "/other.db";
    {
        platform::Database db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.executeScript("CREATE TABLE province (_id INTEGER, provinceName TEXT);"));
    }
    EXPECT_FALSE(UserDataPackage::isReferenceDatabase(path));
    EXPECT_TRUE(UserDataPackage::isReferenceDatabase(std::string(PAPERLARK_RESOURCES_DIR) + "/userInfo.db"));
    publish({{"userInfo.db", readBytes(path)}});
    runUpdater();
    EXPECT_TRUE(logged("解压失败"));
    EXPECT_EQ(provinceCount(), 35u);
    // A real zip stays on disk after its content is refused, whereas a reply that is no zip is
    // deleted.
    EXPECT_TRUE(fs::exists(UpUserDataService::archivePath()));
}

TEST_F(UpdaterTest, ReplyThatIsNoArchiveIsDeleted) {
    ASSERT_TRUE(standin::FileUpdateServlet::publish(folder + "/standin", "7", "not a zip"));
    runUpdater();
    EXPECT_FALSE(fs::exists(UpUserDataService::archivePath()));
    EXPECT_EQ(provinceCount(), 35u);
}

// The connection drops before any package arrives, so the unpacking step and its failure line are
// not reached.
TEST_F(UpdaterTest, TransportFailureEndsQuietly) {
    services.server->setFailure(standin::paths::kFileUpdate, "", standin::Failure::drop());
    runUpdater();
    EXPECT_EQ(provinceCount(), 35u);
    EXPECT_FALSE(logged("解压失败"));
}

}  // namespace
}  // namespace paperlark::testing
