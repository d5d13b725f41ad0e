/*
 * Exercises Database and Statement against a real file: binding, reading, error reporting,
 * transactions, schema queries and open modes. The fixture opens a fresh notes table for each
 * test. Failures come back as false or an empty result, never as an exception, so the tests
 * consult failed and lastError where an empty result alone would be ambiguous.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <stdexcept>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/sql/Database.h"

using nlohmann::json;
using platform::Database;
using platform::Sandbox;
using platform::SqlBlob;
using platform::SqlValue;
using platform::Statement;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = Sandbox::documents() + "/test.db";
        ASSERT_TRUE(db.open(path));
        // An INTEGER PRIMARY KEY is filled in by SQLite, so rows inserted without an id are
        // numbered 1, 2, 3, which later expectations rely on.
        ASSERT_TRUE(db.execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT, score REAL, body BLOB)"));
    }
    TempSandbox sandbox;
    std::string path;
    // Destroyed before sandbox, being declared after it, so the file is closed first.
    Database db;
};

TEST_F(DatabaseTest, HostileTextIsStoredAndMatchedLiterally) {
    const std::string texts[] = {
        "O'Brien", "100%", "a_b", "'; DROP TABLE notes; --", "\"quoted\"", "心脏病学", "%", "_", "",
    };
    // The texts hold quotes, LIKE wildcards and a statement of their own. As bound values they are
    // never parsed as SQL.
    for (const auto& text : texts) ASSERT_TRUE(db.execute("INSERT INTO notes (title) VALUES (?)", {text})) << text;
    EXPECT_TRUE(db.tableExists("notes"));
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto rows = db.query("SELECT title FROM notes WHERE title = ?", {text});
        // One row each, even for "%" and "_", since = knows no wildcards. The empty text must be
        // stored as text: a NULL would not match = at all.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["title"], text);
    }
    // A bound pattern is still a pattern to LIKE, but its text cannot change the statement.
    EXPECT_EQ(db.query("SELECT title FROM notes WHERE title LIKE ? ESCAPE '\\'", {"100\\%"}).size(), 1u);
    // All nine texts are still there, so none of them altered the table.
    EXPECT_EQ(db.query("SELECT COUNT(*) AS n FROM notes")[0]["n"], 9);
}

TEST_F(DatabaseTest, NullColumnsReadAsEmptyTextAndEveryKeyIsPresent) {
    ASSERT_TRUE(
        db.execute("INSERT INTO notes (title, score, body) VALUES (?, ?, ?)", {nullptr, 2.5, SqlBlob{{1, 2, 3}}}));
    auto rows = db.query("SELECT * FROM notes");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["title"], "");
    EXPECT_EQ(rows[0]["score"], 2.5);
    EXPECT_EQ(rows[0]["id"], 1);
    // The cast drops nlohmann's binary wrapper, with its subtype, to compare the bytes alone.
    EXPECT_EQ(static_cast<const std::vector<std::uint8_t>&>(rows[0]["body"].get_binary()),
              (std::vector<std::uint8_t>{1, 2, 3}));

    Statement statement = db.prepare("SELECT title, score FROM notes");
    ASSERT_EQ(statement.step(), Statement::StepResult::Row);
    // columnIsNull is what tells NULL from an empty text, since columnText gives "" for both.
    EXPECT_TRUE(statement.columnIsNull(0));
    EXPECT_EQ(statement.columnText(0), "");
    EXPECT_EQ(statement.columnName(1), "score");
    EXPECT_EQ(statement.step(), Statement::StepResult::Done);
}

TEST_F(DatabaseTest, PreparedStatementsTakeIndexedAndNamedValues) {
    Statement insert = db.prepare("INSERT INTO notes (title, score) VALUES (:title, :score)");
    ASSERT_TRUE(insert.valid());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(insert.bind(":title", "t" + std::to_string(i)));
        // Index 2 is :score, because named parameters are numbered by first appearance. The scores
        // become 0, 1.5 and 3.
        ASSERT_TRUE(insert.bind(2, i * 1.5));
        ASSERT_EQ(insert.step(), Statement::StepResult::Done);
        EXPECT_EQ(db.lastInsertRowId(), i + 1);
        EXPECT_EQ(db.changes(), 1);
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // round's bind depends on this.
        insert.reset();
    }
    EXPECT_FALSE(insert.bind(":nope", 1));
    // Of the scores 0, 1.5 and 3, the last two exceed 1.0, leaving t1 and t2.
    EXPECT_EQ(db.query("SELECT title FROM notes WHERE score > ? ORDER BY id", {1.0}),
              (std::vector<json>{{{"title", "t1"}}, {{"title", "t2"}}}));
}

TEST_F(DatabaseTest, ErrorsAreReportedNotThrown) {
    EXPECT_FALSE(db.execute("INSERT INTO missing VALUES (1)"));
    EXPECT_FALSE(db.lastError().empty());
    EXPECT_TRUE(db.query("SELECT * FROM missing").empty());
    // The empty result above could also mean no rows; failed settles which it was.
    EXPECT_TRUE(db.failed());
    EXPECT_FALSE(db.execute("INSERT INTO notes (title) VALUES (?)", {}));  // value missing
    EXPECT_FALSE(db.execute("INSERT INTO notes (title) VALUES (?)", {"a", "b"}));
    EXPECT_FALSE(db.execute("DELETE FROM notes; DROP TABLE notes"));  // one statement only
    EXPECT_TRUE(db.tableExists("notes"));
    // A query that succeeds has to clear the failure left by the calls before it.
    EXPECT_TRUE(db.query("SELECT 1 AS one").size() == 1 && !db.failed());

    Database closed;
    EXPECT_FALSE(closed.execute("SELECT 1"));
    EXPECT_FALSE(closed.prepare("SELECT 1").valid());
    EXPECT_FALSE(closed.open(Sandbox::documents() + "/absent/x.db", Database::OpenMode::ReadOnly));
}

TEST_F(DatabaseTest, TransactionsCommitOrRollBack) {
    EXPECT_TRUE(db.transaction([](Database& d) { return d.execute("INSERT INTO notes (title) VALUES ('kept')"); }));
    EXPECT_FALSE(db.transaction([](Database& d) {
        d.execute("INSERT INTO notes (title) VALUES ('dropped')");
        return false;
    }));
    // The return type is spelled out because a body that only throws would be deduced as void.
    EXPECT_FALSE(db.transaction([](Database& d) -> bool {
        d.execute("INSERT INTO notes (title) VALUES ('thrown')");
        throw std::runtime_error("boom");
    }));
    EXPECT_TRUE(db.transaction([](Database& d) {
        d.execute("INSERT INTO notes (title) VALUES ('outer')");
        // The inner answer is ignored on purpose: its rollback must undo its own insertion and
        // leave the outer one to commit.
        d.transaction([](Database& inner) {
            inner.execute("INSERT INTO notes (title) VALUES ('inner dropped')");
            return false;
        });
        return true;
    }));
    // Neither the rollbacks nor the exception may leave a transaction open.
    EXPECT_FALSE(db.inTransaction());
    auto rows = db.query("SELECT title FROM notes ORDER BY id");
    EXPECT_EQ(rows, (std::vector<json>{{{"title", "kept"}}, {{"title", "outer"}}}));
}

TEST_F(DatabaseTest, SchemaQueriesAndOwnerOnlyFile) {
    EXPECT_EQ(db.columns("notes"), (std::vector<std::string>{"id", "title", "score", "body"}));
    EXPECT_TRUE(db.columns("no such").empty());
    // The quotes belong to the name being looked up; spliced into the SQL they would make the
    // condition true for any table.
    EXPECT_FALSE(db.tableExists("notes' OR '1'='1"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask strips the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DatabaseTest, ScriptsRunSeveralStatementsAndReadOnlyRefusesWrites) {
    ASSERT_TRUE(db.executeScript("CREATE TABLE a (x); INSERT INTO a VALUES (1); INSERT INTO a VALUES (2);"));
    // Closed first, so that the reader is the only connection this test has on the file.
    db.close();
    Database reader;
    ASSERT_TRUE(reader.open(path, Database::OpenMode::ReadOnly));
    // 1 + 2 from the script's two insertions, which shows that the statements after the first ran
    // too.
    EXPECT_EQ(reader.query("SELECT SUM(x) AS s FROM a")[0]["s"], 3);
    EXPECT_FALSE(reader.execute("INSERT INTO a VALUES (3)"));
}
