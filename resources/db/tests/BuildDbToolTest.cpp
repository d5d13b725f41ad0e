/*
 * Runs the build tool as a separate process on small SQL scripts and judges it by its exit status
 * and by what is left on disk. SetUp gives each test its own folder, write puts scripts there, and
 * run hands them to the tool in the order given. A good build is then queried through
 * TestDatabase, while a failed one must leave the older output's bytes unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestDatabase.h"
#include "platform/testing/TempFolder.h"

namespace fs = std::filesystem;

// The database build step: files run in order, and only a clean run replaces the output.
class BuildDbToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp);
        dir = temp.path();
        output = dir / "out.db";
    }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    int run(const std::vector<fs::path>& files) {
        std::string command = std::string("'") + PAPERLARK_BUILD_DB_TOOL + "' '" + output.string() + "'";
        for (const auto& f : files) command += " '" + f.string() + "'";
        command += " 2>/dev/null";
        // The result is a status from the shell, not the tool's plain exit code, so the tests
        // compare it only with zero.
        return std::system(command.c_str());
    }
    std::string readOutput() {
        std::ifstream in(output);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    platform::TempFolder temp{"build_db_test"};
    fs::path dir;
    fs::path output;
};

TEST_F(BuildDbToolTest, RunsTheFilesInOrderIntoOneDatabase) {
    // A temporary table is visible only to the connection that created it, so b.sql can use s only
    // if both scripts share one connection and a.sql runs first.
    auto schema = write("a.sql", "CREATE TABLE t (v TEXT); CREATE TEMP TABLE s (v TEXT);");
    auto data = write("b.sql", "INSERT INTO s VALUES ('x'); INSERT INTO t SELECT v FROM s;");
    ASSERT_EQ(run({schema, data}), 0);
    TestDatabase db(output.string());
    EXPECT_EQ(db.value("SELECT v FROM t"), "x");
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

TEST_F(BuildDbToolTest, AFailedBuildLeavesThePreviousOutputAlone) {
    struct Case {
        std::string name;
        std::string sql;
    };
    const std::vector<Case> cases = {
        {"syntax error", "CREATE TABLE t (v TEXT); INSERT INTO nowhere VALUES (1);"},
        {"missing parent row",
         "CREATE TABLE p (id INTEGER PRIMARY KEY); CREATE TABLE c (pid INTEGER REFERENCES p(id)); INSERT INTO c VALUES "
         "(7);"},
        {"null where a value is required", "CREATE TABLE t (v TEXT NOT NULL); INSERT INTO t VALUES (NULL);"},
    };
    for (const auto& c : cases) {
        // Plain text stands in for the older database and is rewritten for each case, so a
        // replaced output cannot go unnoticed.
        std::ofstream(output) << "previous";
        EXPECT_NE(run({write("bad.sql", c.sql)}), 0) << c.name;
        EXPECT_EQ(readOutput(), "previous") << c.name;
        EXPECT_FALSE(fs::exists(output.string() + ".tmp")) << c.name;
    }
    std::ofstream(output) << "previous";
    EXPECT_NE(run({dir / "absent.sql"}), 0);
    EXPECT_EQ(readOutput(), "previous");
}
