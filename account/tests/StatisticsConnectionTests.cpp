/*
 * Exercises the statistics queue where its open connection and the file on disk can part ways, and
 * where many threads write at once. Records go in through the DAO and are read back from the
 * database, from the visit files, or through a second connection. Ending a visit moves the
 * recorded events into a visit file and removes the database, so totals have to be taken over both
 * places. The last two tests drive a queue of their own on a separate path to check grouped and
 * nested writes.
 */
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "UserCentreTest.h"
#include "account/StatisticsQueue.h"
#include "account/StatisticsVisit.h"
#include "account/UBaseQueueDao.h"
#include "platform/sql/Database.h"

namespace paperlark::testing {
namespace {

namespace fs = std::filesystem;
using Json = platform::Json;

// The statistics queue keeps its connection between records; the file under it may still be removed
// (at the end of each visit) or replaced at any time.
class StatisticsConnectionTest : public UserCentreTest {
protected:
    std::string database() const { return documents() + "/iStatics.db"; }
    // The label is stored as eventRelatedId and the other four values are fixed, so records with
    // the same label are one event whose count goes up.
    static bool record(const std::string& label) {
        return UBaseQueueDao::handleWriteOperationalForStatistics({"0", "首页", label, "NotNetWork", "WIFI"});
    }
    static std::vector<std::string> labels() {
        std::vector<std::string> found;
        if (const auto rows = UBaseQueueDao::getStatisticsEvent()) {
            for (const auto& row : *rows) found.push_back(row["eventRelatedId"].get<std::string>());
        }
        return found;
    }
    // Counts of the label's event in the visit files and the database together.
    long long counted(const std::string& label) const {
        long long total = 0;
        auto add = [&](const Json& rows) {
            if (!rows.is_array()) return;
            for (const auto& row : rows) {
                // Counts are stored as text, so they are converted before adding.
                if (row["eventRelatedId"] == label) total += std::stoll(row["count"].get<std::string>());
            }
        };
        // With the error code, a folder that does not exist yet gives an empty range instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(StatisticsVisit::folder(), error)) {
            add(platform::PropertyList::readObject(entry.path().string())["staticEventList"]);
        }
        if (const auto rows = UBaseQueueDao::getStatisticsEvent()) add(Json(*rows));
        return total;
    }
};

TEST_F(StatisticsConnectionTest, ARecordIsInTheFileWhenItsCallEnds) {
    ASSERT_TRUE(record("x"));
    // A separate connection sees committed data only, so finding the row proves that record()
    // committed before it returned.
    platform::Database reader;
    ASSERT_TRUE(reader.open(database(), platform::Database::OpenMode::ReadOnly));
    EXPECT_EQ(reader.query("SELECT count FROM staticEvent WHERE eventRelatedId = 'x'").size(), 1u);
}

TEST_F(StatisticsConnectionTest, TheVisitRemovesTheDatabaseWithItsLogAndTheNextRecordStartsAfresh) {
    ASSERT_TRUE(record("before"));
    StatisticsVisit::setEndTimeAndData();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(database() + suffix)) << suffix;
    ASSERT_TRUE(record("after"));
    EXPECT_EQ(labels(), std::vector<std::string>{"after"});
    // labels() reads the database alone, while counted() also reads the visit files, where the
    // earlier record now lives.
    EXPECT_EQ(counted("before"), 1);
}

TEST_F(StatisticsConnectionTest, AFileReplacedBetweenRecordsIsTheOneUsed) {
    ASSERT_TRUE(record("old file"));
    const std::string replacement = documents() + "/replacement.db";
    fs::copy_file(fs::path(bundle) / "iStatics.db", replacement);
    // The rename swaps the file while the queue may still have the old one open. On POSIX systems
    // a connection that was simply kept would go on writing to the unlinked file, and "new file"
    // would not show up under this path.
    fs::rename(replacement, database());
    ASSERT_TRUE(record("new file"));
    EXPECT_EQ(labels(), std::vector<std::string>{"new file"});
}

TEST_F(StatisticsConnectionTest, ALogLeftBesideAMissingFileIsNotPlayedIntoTheNewOne) {
    ASSERT_TRUE(record("lost with its file"));
    // Without a log at this point the copy would prove nothing, so its existence is asserted
    // first.
    ASSERT_TRUE(fs::exists(database() + "-wal"));
    const std::string saved = documents() + "/saved-wal";
    fs::copy_file(database() + "-wal", saved);
    StatisticsVisit::setEndTimeAndData();
    // As a crash between the removal and the log's own removal would leave it.
    fs::copy_file(saved, database() + "-wal");
    ASSERT_TRUE(record("new"));
    EXPECT_EQ(labels(), std::vector<std::string>{"new"});
    platform::Database check;
    ASSERT_TRUE(check.open(database()));
    // Pages from a foreign log could also damage the new file without adding a visible row, so its
    // structure is checked as well.
    EXPECT_EQ(check.query("PRAGMA integrity_check")[0]["integrity_check"], "ok");
}

TEST_F(StatisticsConnectionTest, RecordsDuringVisitEndsAreEachCountedOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int n = 0; n < kEach; ++n) record("busy");
        });
    }
    // Visits end while the threads still write, so each record lands either in a visit file or in
    // the database. The sum must be 4 * 25 = 100: a lost record gives less, and one both exported
    // and kept gives more.
    for (int visit = 0; visit < 3; ++visit) StatisticsVisit::setEndTimeAndData();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counted("busy"), kThreads * kEach);
}

// Writes arriving together are committed together; each keeps its own outcome.
TEST_F(StatisticsConnectionTest, WritesCommittedTogetherKeepTheirOwnOutcomes) {
    const std::string path = documents() + "/together.db";
    auto queue = StatisticsQueue::create(path, nullptr);
    ASSERT_TRUE(
        queue->write([](platform::Database& db) { return db.execute("CREATE TABLE t (writer INTEGER, n INTEGER)"); }));
    constexpr int kWriters = 16;
    constexpr int kEach = 20;
    std::atomic<int> kept{0};
    std::atomic<int> wrongOutcomes{0};
    std::vector<std::thread> threads;
    threads.reserve(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            for (int n = 0; n < kEach; ++n) {
                // Every third write of writer 0 gives up after writing, every third of writer 1 throws.
                const bool fails = w < 2 && n % 3 == 0;
                const bool ok = queue->write([&](platform::Database& db) {
                    db.execute("INSERT INTO t VALUES (?, ?)", {std::to_string(w), std::to_string(n)});
                    // The exception has to end inside write() and come back as false. If it
                    // escaped into the thread function, it would terminate the program.
                    if (fails && w == 1) throw std::runtime_error("write fails");
                    return !fails;
                });
                // A write that fails must report false and one that succeeds true, so equal values
                // mean that an outcome was mixed up with another.
                if (ok == fails) ++wrongOutcomes;
                if (ok) ++kept;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrongOutcomes, 0);
    platform::Database reader;
    ASSERT_TRUE(reader.open(path, platform::Database::OpenMode::ReadOnly));
    EXPECT_EQ(reader.query("SELECT writer FROM t").size(), static_cast<size_t>(kept));
    // A failed write is undone alone: its row must be gone, while rows committed in the same group
    // stay and match the kept count.
    EXPECT_TRUE(reader.query("SELECT writer FROM t WHERE writer < 2 AND n % 3 = 0").empty());
    // From 0 to 19 the multiples of 3 are 0, 3, 6, 9, 12, 15 and 18, so writers 0 and 1 fail 7
    // times each: 320 - 14 = 306.
    EXPECT_EQ(kept, kWriters * kEach - 2 * 7);
}

TEST_F(StatisticsConnectionTest, AWriteFromInsideAnotherRunsInline) {
    const std::string path = documents() + "/inline.db";
    auto queue = StatisticsQueue::create(path, nullptr);
    bool inner = false;
    EXPECT_TRUE(queue->write([&](platform::Database& db) {
        db.execute("CREATE TABLE t (n INTEGER)");
        // The calling thread already has its turn in the queue, so waiting for another would never
        // end. Run inline, the nested write also sees the table that the outer one has just
        // created.
        inner = queue->write([](platform::Database& nested) { return nested.execute("INSERT INTO t VALUES (1)"); });
        return true;
    }));
    EXPECT_TRUE(inner);
    queue->inDatabase([](platform::Database& db) { EXPECT_EQ(db.query("SELECT n FROM t").size(), 1u); });
}

}  // namespace
}  // namespace paperlark::testing
