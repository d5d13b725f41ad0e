/*
 * Exercises the crash log, a text file in the sandbox that gains one entry per append() and is
 * trimmed to a byte limit. append() returns text and read() returns what the file holds, so the
 * tests compare the two and check order, trimming and a failed write.
 */
#include "core/data/CrashLog.h"

#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

namespace paperlark {
namespace {

class CrashLogTest : public ::testing::Test {
protected:
    TempSandbox sandbox;
};

TEST_F(CrashLogTest, FirstCrashWritesOneEntryAndANewline) {
    const CrashLog::Exception crash{"std::runtime_error", "bad reply", {"0 paperlark main", "1 libc start"}};
    const std::string text = CrashLog::append(crash);
    EXPECT_EQ(text,
              "异常名称：std::runtime_error\n异常原因：bad reply\n异常堆栈信息：(\n    0 paperlark main,\n    1 libc "
              "start\n)\n");
    EXPECT_EQ(CrashLog::read(), text);
}

TEST_F(CrashLogTest, EntriesStayInCrashOrder) {
    for (const char* reason : {"one", "two", "three"}) CrashLog::append({"E", reason, {}});
    const std::string text = CrashLog::read();
    const auto one = text.find("异常原因：one");
    const auto two = text.find("异常原因：two");
    const auto three = text.find("异常原因：three");
    // A missing third entry would give npos, the largest value, and still pass the comparisons
    // below, so it is ruled out first.
    ASSERT_NE(three, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
}

TEST_F(CrashLogTest, LogKeepsOnlyItsNewestPartFromAnEntryStart) {
    // Five entries of a little over 20 KiB each exceed 100 KiB in total, which forces the oldest
    // out.
    const std::string big(20 * 1024, 'x');
    for (int i = 0; i < 5; ++i) CrashLog::append({"E", "crash" + std::to_string(i) + big, {}});
    const std::string text = CrashLog::read();
    EXPECT_LE(text.size(), CrashLog::kMaxBytes);
    // A match at position 0 means the text begins with an entry's first label, so the cut did not
    // fall inside an entry.
    EXPECT_EQ(text.rfind("异常名称：", 0), 0u);
    EXPECT_NE(text.find("crash4"), std::string::npos);
    EXPECT_EQ(text.find("crash0"), std::string::npos);
}

TEST_F(CrashLogTest, OneHugeEntryKeepsItsTailOnACharacterBoundary) {
    const std::string text = CrashLog::append({"E", std::string(70 * 1024, 'y') + "尾", {}});
    EXPECT_LE(text.size(), CrashLog::kMaxBytes);
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them. A
    // 'y', 0x79, gives 0x40 and passes.
    EXPECT_NE((static_cast<unsigned char>(text[0]) & 0xC0), 0x80);
    EXPECT_NE(text.find("尾"), std::string::npos);
}

TEST_F(CrashLogTest, UnwritableLogStillAnswersTheText) {
    ASSERT_TRUE(platform::Sandbox::ensureDirectory(CrashLog::path()));  // a folder in its place
    EXPECT_NE(CrashLog::append({"E", "r", {}}).find("异常原因：r"), std::string::npos);
    // The folder cannot be read as a file, so the log reads as empty although append() returned
    // the entry.
    EXPECT_EQ(CrashLog::read(), "");
}

}  // namespace
}  // namespace paperlark
