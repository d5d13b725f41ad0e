/*
 * Checks that DatabaseQueue runs operations one at a time on its own thread, in order, and
 * survives closing, exceptions and its own release. inDatabase waits for its operation while async
 * does not, so the tests use the synchronous count as a barrier: once it returns, work queued
 * earlier has finished and its captured locals may be read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/sql/DatabaseQueue.h"

using platform::Database;
using platform::DatabaseQueue;
using platform::RunLoop;
using platform::Sandbox;

class DatabaseQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        queue = DatabaseQueue::databaseQueueWithPath(Sandbox::documents() + "/queue.db");
        queue->inDatabase([](Database& db) { db.execute("CREATE TABLE t (v INTEGER)"); });
    }
    int count() {
        // Stays -1 if the operation never runs, which no expected count equals.
        int n = -1;
        queue->inDatabase([&](Database& db) { n = db.query("SELECT COUNT(*) AS n FROM t")[0]["n"].get<int>(); });
        return n;
    }
    TempSandbox sandbox;
    // Declared after sandbox and so destroyed before it: the queue lets go of its file while the
    // sandbox still exists.
    std::shared_ptr<DatabaseQueue> queue;
};

TEST_F(DatabaseQueueTest, OperationsRunOnTheQueueThreadAndNestedCallsRunInline) {
    std::thread::id outer, inner;
    bool innerRan = false;
    queue->inDatabase([&](Database& db) {
        outer = std::this_thread::get_id();
        // Waiting here for the queue's own thread would deadlock, so the nested call has to run in
        // place, on the same Database object.
        queue->inDatabase([&](Database& same) {
            inner = std::this_thread::get_id();
            innerRan = &same == &db;
        });
    });
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(outer, inner);
    EXPECT_NE(outer, std::this_thread::get_id());
}

TEST_F(DatabaseQueueTest, ManyThreadsWriteSerially) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads start.
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i)
                queue->inDatabase([&](Database& db) { db.execute("INSERT INTO t VALUES (?)", {t}); });
        });
    }
    for (auto& thread : threads) thread.join();
    // 4 threads with 25 insertions each make 100; a lost or failed write would lower the count.
    EXPECT_EQ(count(), 100);
}

TEST_F(DatabaseQueueTest, AsyncWorkRunsInOrderBeforeLaterSyncWork) {
    std::atomic<int> done{0};
    for (int i = 0; i < 10; ++i) {
        queue->async([&, i](Database& db) {
            db.execute("INSERT INTO t VALUES (?)", {i});
            ++done;
        });
    }
    // Queued behind the ten insertions, so it sees them all without further waiting.
    EXPECT_EQ(count(), 10);
    EXPECT_EQ(done.load(), 10);
    bool ready = false;
    // The flag is set from a closure posted to the main loop, not on the queue's thread, so a
    // plain bool is enough.
    queue->async([&](Database&) { RunLoop::main().post([&] { ready = true; }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ready; }));
}

TEST_F(DatabaseQueueTest, TransactionRollsBackWhenTheOperationSaysNo) {
    EXPECT_TRUE(queue->inTransaction([](Database& db) { return db.execute("INSERT INTO t VALUES (1)"); }));
    EXPECT_FALSE(queue->inTransaction([](Database& db) {
        db.execute("INSERT INTO t VALUES (2)");
        return false;
    }));
    // Only the row 1 remains; the insertion of 2 succeeded but was undone by the false answer.
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseQueueTest, CloseThenUseOpensAgainAndReopenWorks) {
    queue->inDatabase([](Database& db) { db.execute("INSERT INTO t VALUES (1)"); });
    queue->close();
    bool open = true;
    queue->async([&](Database& db) { open = db.isOpen(); });
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(open);  // reopened lazily for the operation
    EXPECT_TRUE(queue->reopen());
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseQueueTest, ThrowingOperationDoesNotStopTheQueue) {
    queue->inDatabase([](Database&) { throw std::runtime_error("boom"); });
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseQueueTest, QueueReleasedFromInsideItsOwnOperation) {
    std::atomic<bool> ran{false};
    auto last = std::move(queue);
    // The lambda takes over the last reference and leaves last empty, so the call goes through a
    // raw pointer, which must not be used after async returns.
    auto* raw = last.get();
    raw->async([held = std::move(last), &ran](Database&) mutable {
        held.reset();  // the queue ends here, on its own thread
        ran = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load(); }));
}

TEST(DatabaseQueueBadPath, OperationsSeeAClosedDatabase) {
    TempSandbox sandbox;
    auto queue =
        DatabaseQueue::databaseQueueWithPath(Sandbox::documents() + "/none/x.db", Database::OpenMode::ReadOnly);
    // Starts true so that the test passes only if the operation really runs and finds the database
    // closed.
    bool open = true;
    queue->inDatabase([&](Database& db) { open = db.isOpen() || db.execute("SELECT 1"); });
    EXPECT_FALSE(open);
    // The operation's own true does not count when no transaction could be started.
    EXPECT_FALSE(queue->inTransaction([](Database&) { return true; }));
    EXPECT_FALSE(queue->reopen());
}
