// A database on storage that refuses writes: the write fails as full storage, is told once, and what
// the file held stays; with room again the same connection writes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StorageFailure.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/sql/Database.h"

using platform::Database;
using platform::Sandbox;
using platform::StorageFailure;

class FullStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        StorageFailure::setListener([this](int error) { told.push_back(error); });
    }
    void TearDown() override {
        Database::setFailingWritesForTesting(0);
        StorageFailure::setListener(nullptr);
    }
    TempSandbox sandbox;
    std::vector<int> told;
};

TEST_F(FullStorageTest, AWriteRefusedByTheStorageFailsIsToldOnceAndLosesNothing) {
    struct Case {
        int code;
        int told;
    } cases[] = {{SQLITE_FULL, ENOSPC}, {SQLITE_READONLY, EROFS}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        told.clear();
        // A new listener hears the next failure whatever was told before.
        StorageFailure::setListener([this](int error) { told.push_back(error); });
        const std::string path = Sandbox::documents() + "/full-" + std::to_string(n++) + ".db";
        {
            Database maker;
            ASSERT_TRUE(maker.open(path));
            ASSERT_TRUE(maker.execute("CREATE TABLE t (v INTEGER)"));
            ASSERT_TRUE(maker.execute("INSERT INTO t VALUES (1)"));
        }
        // Opened on the refusing storage.
        Database::setFailingWritesForTesting(c.code);
        Database db;
        ASSERT_TRUE(db.open(path, Database::OpenMode::ReadWrite));
        const unsigned before = db.storageFailures();
        EXPECT_FALSE(db.execute("INSERT INTO t VALUES (2)"));
        EXPECT_FALSE(db.transaction([](Database& d) { return d.execute("INSERT INTO t VALUES (3)"); }));
        EXPECT_GT(db.storageFailures(), before);
        EXPECT_EQ(told, std::vector<int>{c.told}) << "told once for the refused writes in a row";
        EXPECT_EQ(db.query("SELECT v FROM t").size(), 1u);

        // With room again the file takes writes.
        Database::setFailingWritesForTesting(0);
        db.close();
        ASSERT_TRUE(db.open(path, Database::OpenMode::ReadWrite));
        EXPECT_TRUE(db.execute("INSERT INTO t VALUES (4)"));
        db.close();
        Database reader;
        ASSERT_TRUE(reader.open(path, Database::OpenMode::ReadOnly));
        EXPECT_EQ(reader.query("SELECT v FROM t").size(), 2u);
    }
}
