// The accounts kept in the data folder: a restart reads back who holds which key.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "stand-in/UserAccounts.h"

namespace standin::testing {
namespace {

// Uses the accounts on their own, without a server. A restart is played by destroying one
// UserAccounts and giving the same file to a new one.
class SessionKeepingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, so TearDown has to remove the folder before the next one starts.
        folder = std::filesystem::temp_directory_path() / ("standin-sessions-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Only the path is set here; the file does not exist yet when a test first calls keepIn,
        // and that has to work.
        file = folder / "sessions.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder, file;
};

TEST_F(SessionKeepingTest, ARestartWithTheSameFolderKeepsKeysAccountsAndDevices) {
    // Declared outside the block so that they outlive the first instance and can be checked
    // against the second.
    std::string userKey, deviceKey;
    long long added = 0;
    {
        UserAccounts before;
        before.keepIn(file);
        deviceKey = before.issueKey(0);
        // Passing the device key as second argument trades it in: from then on only the returned
        // key is valid, as the check after the restart shows.
        userKey = before.issueKey(UserAccounts::kDoctorId, deviceKey);
        added = before.add({{"username", "new08"}, {"mobile", "13900000008"}}, "secret8");
        before.update(UserAccounts::kStudentId, {{"truename", "李医生"}});
    }
    UserAccounts after;
    after.keepIn(file);
    EXPECT_EQ(after.userOf(userKey), UserAccounts::kDoctorId) << "still that user on the server's side";
    EXPECT_FALSE(after.knows(deviceKey)) << "replaced before the restart";
    // Looks the account up by its mobile number, which must lead to the same id that add returned.
    EXPECT_EQ(after.find("13900000008"), added);
    EXPECT_TRUE(after.checkPassword(added, "secret8"));
    EXPECT_EQ(after.account(UserAccounts::kStudentId)["truename"], "李医生");
    EXPECT_NE(after.issueKey(0), userKey) << "new keys never repeat old ones";

    // Reads the file as raw text instead of parsing it, so the password would be noticed under any
    // key.
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("secret8"), std::string::npos) << "passwords are kept as digests";
}

TEST_F(SessionKeepingTest, ARestartKeepsWhichDeviceAnIdentifierNamesAndWhatItChose) {
    std::string first;
    {
        UserAccounts before;
        before.keepIn(file);
        first = before.registerDevice("6F1C2A0B", "");
        // The choice is stored for the device behind the key, not for the key. That is why it can
        // be found again through a different key later.
        before.setChosenOnDevice(before.deviceOf(first), {309});
    }
    UserAccounts after;
    after.keepIn(file);
    const std::string later = after.registerDevice("6F1C2A0B", "");
    EXPECT_NE(later, first);
    // Registering the same identifier again gives a new key but the same device, and the old key
    // still resolves after the restart.
    EXPECT_EQ(after.deviceOf(later), after.deviceOf(first));
    EXPECT_EQ(after.chosenOnDevice(after.deviceOf(later)), std::vector<long long>{309});
    EXPECT_NE(after.deviceOf(after.registerDevice("", "")), after.deviceOf(first)) << "no identifier, no device";
}

TEST_F(SessionKeepingTest, ADamagedFileStartsAfresh) {
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before keepIn reads it.
    std::ofstream(file) << "{not json";
    UserAccounts accounts;
    accounts.keepIn(file);
    // The unreadable file must neither throw nor disturb the built-in accounts, and new keys can
    // still be issued.
    EXPECT_TRUE(accounts.checkPassword(UserAccounts::kDoctorId, UserAccounts::kPassword));
    EXPECT_FALSE(accounts.issueKey(0).empty());
}

}  // namespace
}  // namespace standin::testing

#include "StandinFixture.h"
#include "stand-in/servlets/StatisticsServlet.h"

namespace standin::testing {
namespace {

// Adds nothing to the fixture; it only gives the test a suite name of its own.
class LargeFormTest : public StandinTest {};

TEST_F(LargeFormTest, ALargeStatisticsUploadIsAccepted) {
    nlohmann::json record = {{"events", nlohmann::json::array()}};
    for (int i = 0; i < 2000; ++i) record["events"].push_back({{"id", i}, {"name", "打开文献 " + std::to_string(i)}});
    std::string data = record.dump();
    std::string body = "m=record&data=";
    static const char* hex = "0123456789ABCDEF";
    // The bytes are taken as unsigned because isalnum is undefined for negative values and the
    // shift must give an index from 0 to 15. Byte 0xE6 gives hex[14] and hex[6], so %E6.
    for (unsigned char c : data) {
        if (std::isalnum(c)) {
            body += char(c);
        } else {
            body += '%';
            body += hex[c >> 4];
            body += hex[c & 15];
        }
    }
    // Keeps the test meaningful: if the record were made smaller, this would fail instead of
    // letting a small upload pass as a large one.
    ASSERT_GT(body.size(), 100000u);
    auto result = client().Post(paths::kStatistics, body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(parsed(result)["resultObj"]["result"], true);
    const auto records = StatisticsServlet::records(*server);
    ASSERT_EQ(records.size(), 1u);
    // Comparing the parsed record shows that nothing was cut off or wrongly decoded on the way.
    EXPECT_EQ(records[0], record);
}

}  // namespace
}  // namespace standin::testing
