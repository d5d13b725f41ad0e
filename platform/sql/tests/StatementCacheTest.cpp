/*
 * Checks that reusing a prepared statement never changes an answer. Database calls with the same
 * text get a kept statement back, so each test first runs a text to have it cached, then changes
 * something around it (the values, the schema, the connection, the number of texts) and runs it
 * again. Block scopes matter here: a Statement returns to the cache, and a second Database closes,
 * at the closing brace.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/sql/Database.h"

using nlohmann::json;
using platform::Database;
using platform::Sandbox;
using platform::Statement;

// A connection hands finished statements out again by their text; these are the cases where a kept
// statement could give a different answer from a freshly compiled one.
class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = Sandbox::documents() + "/cache.db";
        ASSERT_TRUE(db.open(path));
        // UNIQUE gives the tests a simple way to make an insertion fail at its step.
        ASSERT_TRUE(db.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT UNIQUE)"));
    }
    // The text is the same on each call, so repeated calls exercise a kept statement. A failed
    // query also gives an empty vector.
    std::vector<json> names() { return db.query("SELECT name FROM items ORDER BY id"); }

    TempSandbox sandbox;
    std::string path;
    Database db;
};

TEST_F(StatementCacheTest, TheSameTextIsCompiledOnceAndKept) {
    ASSERT_TRUE(db.execute("INSERT INTO items (name) VALUES (?)", {"a"}));
    const auto kept = db.cachedStatementCount();
    for (const char* name : {"b", "c", "d"}) ASSERT_TRUE(db.execute("INSERT INTO items (name) VALUES (?)", {name}));
    // Each insertion takes the kept statement out and puts it back, so the count does not grow.
    EXPECT_EQ(db.cachedStatementCount(), kept);
    EXPECT_EQ(names().size(), 4u);
}

TEST_F(StatementCacheTest, AStatementThatFailedWorksAgainWithGoodValues) {
    const std::string insert = "INSERT INTO items (name) VALUES (?)";
    ASSERT_TRUE(db.execute(insert, {"a"}));
    EXPECT_FALSE(db.execute(insert, {"a"}));  // UNIQUE
    EXPECT_NE(db.lastError().find("UNIQUE"), std::string::npos) << db.lastError();
    EXPECT_FALSE(db.execute(insert, {}));  // wrong number of values
    // The failed insertion's statement went back to the cache, reset, and has to accept new values
    // as if freshly compiled.
    EXPECT_TRUE(db.execute(insert, {"b"}));
    EXPECT_FALSE(db.failed());
    EXPECT_EQ(names(), (std::vector<json>{{{"name", "a"}}, {{"name", "b"}}}));
}

TEST_F(StatementCacheTest, KeptStatementsFollowSchemaChanges) {
    ASSERT_TRUE(db.execute("INSERT INTO items (name) VALUES ('a')"));
    // Puts SELECT * into the cache while the table has two columns; the queries below reuse that
    // text under other schemas.
    ASSERT_EQ(db.query("SELECT * FROM items"), (std::vector<json>{{{"id", 1}, {"name", "a"}}}));

    // A column added on this connection.
    ASSERT_TRUE(db.execute("ALTER TABLE items ADD COLUMN size INTEGER DEFAULT 7"));
    // The kept statement has to show the new column, with its default of 7 for the row that was
    // already there.
    EXPECT_EQ(db.query("SELECT * FROM items"), (std::vector<json>{{{"id", 1}, {"name", "a"}, {"size", 7}}}));

    // The table dropped and made again with other columns on another connection.
    {
        Database other;
        ASSERT_TRUE(other.open(path));
        ASSERT_TRUE(
            other.executeScript("DROP TABLE items; CREATE TABLE items (code TEXT); INSERT INTO items VALUES ('x');"));
    }
    EXPECT_EQ(db.query("SELECT * FROM items"), (std::vector<json>{{{"code", "x"}}}));

    // A trigger made elsewhere applies to a kept insertion.
    ASSERT_TRUE(db.execute("INSERT INTO items (code) VALUES (?)", {"y"}));
    {
        Database other;
        ASSERT_TRUE(other.open(path));
        ASSERT_TRUE(
            other.executeScript("CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.code = 'z' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    // Only 'z' meets the trigger's condition. The insertion of 'y' above cached this text before
    // the trigger existed.
    EXPECT_FALSE(db.execute("INSERT INTO items (code) VALUES (?)", {"z"}));
    EXPECT_NE(db.lastError().find("refused"), std::string::npos) << db.lastError();
}

TEST_F(StatementCacheTest, AKeptStatementOnADroppedTableFailsAtItsStep) {
    // Caches the query while the table still exists; without this the later call would fail at
    // compiling instead.
    ASSERT_EQ(names().size(), 0u);
    ASSERT_FALSE(db.failed());
    ASSERT_TRUE(db.execute("DROP TABLE items"));
    EXPECT_TRUE(names().empty());
    // Needed beside the check above, because an empty table would give the same empty result.
    EXPECT_TRUE(db.failed());
    EXPECT_NE(db.lastError().find("no such table"), std::string::npos) << db.lastError();
}

TEST_F(StatementCacheTest, TwoStatementsOfOneTextInUseAreIndependent) {
    for (const char* name : {"a", "b"}) ASSERT_TRUE(db.execute("INSERT INTO items (name) VALUES (?)", {name}));
    const std::string text = "SELECT name FROM items WHERE id >= ? ORDER BY id";
    Statement outer = db.prepare(text);
    ASSERT_TRUE(outer.bindAll({1}));
    std::vector<std::string> pairs;
    while (outer.step() == Statement::StepResult::Row) {
        // The outer statement is out of the cache while in use, so this one is a separate
        // statement with its own position and values.
        Statement inner = db.prepare(text);
        ASSERT_TRUE(inner.bindAll({2}));
        while (inner.step() == Statement::StepResult::Row) pairs.push_back(outer.columnText(0) + inner.columnText(0));
    }
    // Outer runs over ids 1 and 2, inner starts at 2: a pairs with b, then b with b. A shared
    // cursor would spoil this sequence.
    EXPECT_EQ(pairs, (std::vector<std::string>{"ab", "bb"}));
}

TEST_F(StatementCacheTest, AStatementComesBackResetWithItsValuesCleared) {
    {
        Statement select = db.prepare("SELECT ?1 AS value");
        ASSERT_TRUE(select.bindAll({"left over"}));
        ASSERT_EQ(select.step(), Statement::StepResult::Row);
    }
    EXPECT_EQ(db.query("SELECT ?1 AS value", {}).size(), 0u);  // one value is needed
    Statement again = db.prepare("SELECT ?1 AS value");
    // Nothing was bound, so the parameter reads as NULL; had the cache kept the bindings, "left
    // over" would appear.
    ASSERT_EQ(again.step(), Statement::StepResult::Row);
    EXPECT_TRUE(again.columnIsNull(0));
}

TEST_F(StatementCacheTest, AStatementLeftMidwayDoesNotHoldBackACommit) {
    for (const char* name : {"a", "b"}) ASSERT_TRUE(db.execute("INSERT INTO items (name) VALUES (?)", {name}));
    {
        Statement select = db.prepare("SELECT name FROM items");
        ASSERT_EQ(select.step(), Statement::StepResult::Row);
    }  // dropped with a row still to come
    // Commits only if the destroyed select was reset, because a read still in progress would hold
    // its lock.
    ASSERT_TRUE(db.execute("INSERT INTO items (name) VALUES ('c')"));
    Database other;
    ASSERT_TRUE(other.open(path));
    // Read through a second connection, which sees only committed rows: a, b and c.
    EXPECT_EQ(other.query("SELECT COUNT(*) AS n FROM items")[0]["n"], 3);
    ASSERT_TRUE(other.execute("INSERT INTO items (name) VALUES ('d')"));  // no lock left behind
}

TEST_F(StatementCacheTest, StatementsNeverCrossToAnotherConnection) {
    ASSERT_TRUE(db.execute("INSERT INTO items (name) VALUES ('first file')"));
    const std::string second = Sandbox::documents() + "/second.db";
    {
        Database other;
        ASSERT_TRUE(other.open(second));
        ASSERT_TRUE(
            other.executeScript("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
                                "INSERT INTO items (name) VALUES ('second file');"));
    }
    {
        // Still in use when its connection closes; finished only once the other file is open.
        Statement held = db.prepare("SELECT name FROM items ORDER BY id");
        ASSERT_TRUE(held.valid());
        // Opening the second file replaces the connection while held still has a statement of the
        // first.
        ASSERT_TRUE(db.open(second));
        EXPECT_EQ(db.cachedStatementCount(), 0u);
    }
    // held ended at the brace above. Its weak reference led to the old connection's cache, so
    // nothing was added to the new one.
    EXPECT_EQ(db.cachedStatementCount(), 0u);
    // names uses the very text held was prepared with, so a statement that had crossed over would
    // return 'first file'.
    EXPECT_EQ(names(), (std::vector<json>{{{"name", "second file"}}}));
}

TEST_F(StatementCacheTest, TheCacheStaysBounded) {
    // 200 different texts against a capacity of 64: once the cache is full, further statements are
    // finalized after use.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(db.query("SELECT " + std::to_string(i) + " AS n").size(), 1u);
    EXPECT_LE(db.cachedStatementCount(), platform::StatementCache::kCapacity);
    // This text came long after the cache had filled, so it shows that uncached texts still answer
    // correctly.
    EXPECT_EQ(db.query("SELECT 199 AS n")[0]["n"], 199);
}
