#include "core/data/ReadMarkDatabase.h"

#include <gtest/gtest.h>

#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

// The reply store of this test's own, as the application installs its own, with its read marks.
class ReadMarkDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { installLocalStores({settings, replies, std::make_shared<DeviceState>(*settings)}); }
    void TearDown() override { installLocalStores({}); }
    TempSandbox sandbox;
    std::shared_ptr<SettingsFlags> settings = std::make_shared<SettingsFlags>();
    std::shared_ptr<ReplyStore> replies = std::make_shared<ReplyStore>();
    ReadMarkDatabase& marks = replies->readMarks();
};

TEST_F(ReadMarkDatabaseTest, FirstOpeningMarksOneLaterOnesTwo) {
    ASSERT_TRUE(marks.open());
    EXPECT_FALSE(marks.hasRead("7001"));
    marks.readDic("7001");
    EXPECT_TRUE(marks.hasRead("7001"));
    EXPECT_EQ(marks.markOf("7001"), "1");
    marks.readDic("7001");
    marks.readDic("7001");
    EXPECT_EQ(marks.markOf("7001"), "2");
    EXPECT_FALSE(marks.hasRead("700"));
}

// Opening a new database, and opening it again once removed (as a first start does, on the main thread
// before its first frame), writes nothing, so nothing is flushed to the disk; the table comes with the
// first mark.
TEST_F(ReadMarkDatabaseTest, OpeningANewDatabaseWritesNothingUntilTheFirstMark) {
    ASSERT_TRUE(marks.open());
    EXPECT_EQ(platform::Sandbox::fileSize(ReadMarkDatabase::path()).value_or(0), 0u);
    EXPECT_FALSE(marks.hasRead("7001"));
    EXPECT_EQ(marks.markOf("7001"), "");
    marks.removeFile();
    EXPECT_TRUE(marks.isOpen());
    EXPECT_EQ(platform::Sandbox::fileSize(ReadMarkDatabase::path()).value_or(0), 0u);
    marks.readDic("7001");
    EXPECT_EQ(marks.markOf("7001"), "1");
    EXPECT_GT(platform::Sandbox::fileSize(ReadMarkDatabase::path()).value_or(0), 0u);
}

TEST_F(ReadMarkDatabaseTest, QuotesAndSqlTextAreJustIds) {
    ASSERT_TRUE(marks.open());
    for (const std::string id : {"it's", "a\"b", "1'); drop table application_read_data; --"}) {
        marks.readDic(id);
        EXPECT_TRUE(marks.hasRead(id)) << id;
    }
    EXPECT_EQ(marks.markOf("it's"), "1");
}

TEST_F(ReadMarkDatabaseTest, MarksSurviveCloseAndReopen) {
    ASSERT_TRUE(marks.open());
    marks.readDic("42");
    marks.close();
    EXPECT_FALSE(marks.hasRead("42"));
    marks.readDic("43");  // no connection: nothing happens
    ASSERT_TRUE(marks.open());
    EXPECT_TRUE(marks.hasRead("42"));
    EXPECT_FALSE(marks.hasRead("43"));
}

TEST_F(ReadMarkDatabaseTest, ClearAllReopensAFreshFile) {
    ASSERT_TRUE(marks.open());
    marks.readDic("42");
    ReadPlist().removeAllList(marks);
    EXPECT_TRUE(marks.isOpen());
    EXPECT_FALSE(marks.hasRead("42"));
    marks.readDic("44");
    marks.close();
    ASSERT_TRUE(marks.open());
    EXPECT_TRUE(marks.hasRead("44"));
}

// A reply store clears its own marks, whichever context is installed: the application's store at a new
// version, with a bare context installed meanwhile.
TEST_F(ReadMarkDatabaseTest, ClearingTheHistoryClearsTheStoresOwnMarks) {
    ASSERT_TRUE(marks.open());
    marks.readDic("42");
    installLocalStores({});  // another context's stores are the installed ones now
    ASSERT_TRUE(services::replyCache()->readMarks().open());
    replies->dropALLHistory();
    EXPECT_TRUE(marks.isOpen());
    EXPECT_FALSE(marks.hasRead("42"));
    services::replyCache()->readMarks().close();
}

TEST_F(ReadMarkDatabaseTest, UnopenableFileReadsAsUnread) {
    ASSERT_TRUE(platform::Sandbox::ensureDirectory(ReadMarkDatabase::path()));  // a folder in its place
    EXPECT_FALSE(marks.open());
    marks.readDic("1");
    EXPECT_FALSE(marks.hasRead("1"));
}

}  // namespace
}  // namespace paperlark
