#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "UserCenterFixture.h"
#include "account/BackupExclusion.h"
#include "account/UReadPlist.h"
#include "account/UserRecord.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/OffMainThread.h"

using namespace paperlark;
using platform::Json;
using platform::PropertyList;

class NewShareTest : public uctest::UserCenterTest {
protected:
    // Replaces the whole record and goes past NewShare, so a test can set up states the setters
    // would not produce, such as a key left in the file.
    static void writeRecord(const Json& record) { ASSERT_TRUE(PropertyList::write(UserRecord::path(), record)); }
    static Json record() { return PropertyList::readObject(UserRecord::path()); }
};

TEST_F(NewShareTest, MissingRecordReadsEmpty) {
    EXPECT_FALSE(UserRecord::exists());
    EXPECT_EQ(NewShare::getUserName(), std::nullopt);
    EXPECT_FALSE(NewShare::isLogin());
    // Without a connection, status and type cannot be asked from the server, so the zeros below
    // are what a missing record gives by itself.
    setOnline(false);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), 0);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 0);
    EXPECT_TRUE(NewShare::getALLTheUserData().is_null());
    EXPECT_EQ(UReadPlist::getUserListPath(), platform::Sandbox::documents() + "/TheNewUser.plist");
}

TEST_F(NewShareTest, NullTextCountsAsAbsent) {
    writeRecord({{"UserName", "(null)"},
                 {"hospital", "(null)"},
                 {"university", "北京大学医学部"},
                 {"userID", "12"},
                 {"isLogin", "1"},
                 {"TrueName", ""}});
    // Only the text "(null)" counts as absent. An empty text is a value, which is why the TrueName
    // below reads as "" and not as nullopt.
    EXPECT_EQ(NewShare::getUserName(), std::nullopt);
    // The hospital holds "(null)" and is passed over, so the university is given instead.
    EXPECT_EQ(NewShare::getUserHospitalOrUniversity(), "北京大学医学部");
    EXPECT_EQ(NewShare::getUserID(), "12");
    EXPECT_EQ(NewShare::getUserTrueName(), "");
    // The mark is the text "1" here, while setLogin() writes the number 1; both have to count as
    // logged in.
    EXPECT_TRUE(NewShare::isLogin());
}

TEST_F(NewShareTest, WritersKeepOtherKeysAndMarkTheFile) {
    // A record that says logged in is written beside a login key.
    NewShare::saveSessionKey("a-login-key");
    NewShare::setUserName("13800000001");
    // The whole record is compared, which also shows that the session key saved above did not end
    // up in this file.
    EXPECT_EQ(record(), (Json{{"UserName", "13800000001"}}));
    EXPECT_TRUE(isExcludedFromBackup(UserRecord::path()));
    NewShare::setLogin();
    NewShare::setBeginTime();
    const Json r = record();
    EXPECT_EQ(r["UserName"], "13800000001");
    EXPECT_EQ(r["isLogin"], 1);
    // A time such as "2014-01-01 08:00:00" has 19 characters: 10 for the date, a space and 8 for
    // the time.
    EXPECT_EQ(r["startTime"].get<std::string>().size(), 19u);
    // The start time goes through the writer: what is on the disk is looked at once it has written.
    platform::CacheFiles::settleForTesting();
    EXPECT_TRUE(isExcludedFromBackup(UserRecord::path()));
    // Setting nullopt takes the entry out of the record; it does not leave a null or a "(null)"
    // text behind.
    NewShare::setUserName(std::nullopt);
    EXPECT_FALSE(record().contains("UserName"));
    platform::CacheFiles::settleForTesting();
    EXPECT_EQ(std::filesystem::status(UserRecord::path()).permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);
}

// The user record is marked before it takes its place, written at once or by the writer: a write that
// stops right after its rename (as a crash there would) leaves a marked record, never an unmarked one.
TEST_F(NewShareTest, TheRecordIsMarkedBeforeItTakesItsPlace) {
    const struct {
        const char* name;
        std::function<void()> write;
        const char* key;
    } writes[] = {
        {"at once", [] { NewShare::setUserName("13800000001"); }, "UserName"},
        {"by the writer", [] { NewShare::setBeginTime(); }, "startTime"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        // The old record has to go first, or its mark and its keys could satisfy the checks below
        // without this write having done anything.
        platform::Sandbox::removePath(UserRecord::path());
        platform::Sandbox::setStopAfterRenameForTesting(true);
        w.write();
        // The writer thread must finish while the stop is still set; switched off any earlier, a
        // queued write would go through in the ordinary way.
        platform::CacheFiles::settleForTesting();
        platform::Sandbox::setStopAfterRenameForTesting(false);
        // Read straight from the disk: UserRecord would also show a change that is still waiting
        // in memory.
        std::ifstream in(UserRecord::path(), std::ios::binary);
        const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(PropertyList::parse(onDisk).value_or(Json()).contains(w.key)) << "the rename did not happen";
        EXPECT_TRUE(isExcludedFromBackup(UserRecord::path()));
    }
}

// The visit's start time is handed to the writer thread: the caller does not wait for the disk, every
// read meanwhile (the record, a later change of it) sees it, and once written the file holds it, still
// owner-only and excluded from backup.
TEST_F(NewShareTest, TheStartTimeIsWrittenByTheWriterAndReadMeanwhileFromMemory) {
    NewShare::saveSessionKey("a-login-key");
    NewShare::setUserName("13800000001");
    // Goes past the memory copy to the file itself. A missing or unreadable file becomes an empty
    // Json, in which no key is found.
    auto onDisk = [] {
        std::ifstream in(UserRecord::path(), std::ios::binary);
        return PropertyList::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()))
            .value_or(Json());
    };
    platform::CacheFiles::holdWritesForTesting(true);
    NewShare::setBeginTime();
    // Both values are taken while the writer is held, but checked only after it is released, so
    // trouble in a check cannot leave the writer held for later tests.
    const bool queued = !onDisk().contains("startTime");
    const Json read = UserRecord::read();
    platform::CacheFiles::holdWritesForTesting(false);
    EXPECT_TRUE(queued) << "written on the caller's thread";
    EXPECT_EQ(read["UserName"], "13800000001");
    EXPECT_EQ(read["startTime"].get<std::string>().size(), 19u);
    // This change may meet a start time that is still queued. It has to build on the record as
    // seen from memory; built on the file alone, it would lose the start time.
    NewShare::setLogin();
    platform::CacheFiles::settleForTesting();
    const Json written = onDisk();
    EXPECT_EQ(written["startTime"], read["startTime"]);
    EXPECT_EQ(written["isLogin"], 1);
    EXPECT_TRUE(isExcludedFromBackup(UserRecord::path()));
    EXPECT_EQ(std::filesystem::status(UserRecord::path()).permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);
}

TEST_F(NewShareTest, DroppingTheUserKeepsNameVersionTimesAndRemovesTheKey) {
    writeRecord({{"isLogin", 1},
                 {"UserStatus", 1},
                 {"loginName", "doctor01"},
                 {"UserEmail", "a@b.cn"},
                 {"UserMobile", "138"},
                 {"usertype", 200},
                 {"TrueName", "张"},
                 {"university", "u"},
                 {"hospital", "h"},
                 {"UserSpecialID", "301"},
                 {"userID", "20001"},
                 {"UserName", "13800000001"},
                 {"AllUserInfo", {{"id", 1}}},
                 {"startTime", "2014-01-01 08:00:00"},
                 {"endTime", "2014-01-01 09:00:00"},
                 {"OldVersion", "1.6.1"}});
    NewShare::saveSessionKey("userkey");
    NewShare::dropTheUserInfo();
    // Of the 16 entries 11 are removed and these 5 stay. AllUserInfo is among those that stay, and
    // a new entry about the user is not covered by this test until it is added to the record
    // above.
    EXPECT_EQ(record(), (Json{{"UserName", "13800000001"},
                              {"AllUserInfo", {{"id", 1}}},
                              {"startTime", "2014-01-01 08:00:00"},
                              {"endTime", "2014-01-01 09:00:00"},
                              {"OldVersion", "1.6.1"}}));
    EXPECT_EQ(storedKey(), std::nullopt);
    EXPECT_EQ(NewShare::getUserName(), "13800000001");
}

TEST_F(NewShareTest, KeyLeftInTheFileMovesToTheProtectedStore) {
    writeRecord({{"sessionKey", "oldversionkey"}, {"UserName", "x"}});
    // Being offline rules out a registration, so the key that comes back can only be the one left
    // in the record.
    setOnline(false);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getSessionKey(); }), "oldversionkey");
    EXPECT_FALSE(record().contains("sessionKey"));
    EXPECT_EQ(record()["UserName"], "x");
    // The record no longer has the key at this point, so this second read proves that it reached
    // the store before it was removed from the file.
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getSessionKey(); }), "oldversionkey");
    // An unusable entry is removed without replacing the stored key.
    writeRecord({{"sessionKey", "(null)"}});
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getSessionKey(); }), "oldversionkey");
    EXPECT_FALSE(record().contains("sessionKey"));
}

TEST_F(NewShareTest, TakingOverAnOlderLoginKeepsAUsableKey) {
    // Unlike saveSessionKey(), which overwrites, setSessionKey() only fills a gap:
    // "anotherkey-456" is ignored while "olderkey-123" is stored, and accepted once the store
    // holds the unusable "(null)".
    NewShare::setSessionKey("olderkey-123");
    EXPECT_EQ(storedKey(), "olderkey-123");
    NewShare::setSessionKey("anotherkey-456");
    EXPECT_EQ(storedKey(), "olderkey-123");
    NewShare::saveSessionKey("(null)");
    NewShare::setSessionKey("anotherkey-456");
    EXPECT_EQ(storedKey(), "anotherkey-456");
}

TEST_F(NewShareTest, OfflineWithoutKeyGivesNothingAndSendsNothing) {
    setOnline(false);
    // Both texts count as no key. The caller gets nullopt and not the stored text, which would
    // otherwise travel to the server as a key.
    for (const char* stored : {"", "(null)"}) {
        NewShare::saveSessionKey(std::string(stored));
        EXPECT_EQ(platform::offMainThread([] { return NewShare::getSessionKey(); }), std::nullopt) << stored;
    }
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(NewShareTest, OnlineWithoutKeyRegistersOnce) {
    NewShare::saveSessionKey(std::string());
    const auto key = platform::offMainThread([] { return NewShare::getSessionKey(); });
    ASSERT_TRUE(key);
    EXPECT_EQ(accounts->userOf(*key), 0);
    // The second read finds the key the first one stored, so the count of registrations stays at
    // 1.
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getSessionKey(); }), key);
    EXPECT_EQ(requestCount(deviceServlet, "DeviceRegister"), 1u);
}

TEST_F(NewShareTest, FinalStatusAndTypeNeedNoRequest) {
    // The device is online here, so it is the values that make a request needless: status 1 and
    // type 200 are taken from the record as they are.
    writeRecord({{"UserStatus", 1}, {"usertype", 200}});
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), 1);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 200);
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(NewShareTest, OpenStatusAndTypeAskTheServer) {
    const std::string key = accounts->issueKey(standin::UserAccounts::kNoIdentityId);
    NewShare::saveSessionKey(key);
    // Status 0 and type 100 are not settled, so the getters ask the server and return its answers,
    // -1 and 0, instead of the stored values.
    writeRecord({{"UserStatus", 0}, {"usertype", 100}});
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), -1);
    EXPECT_EQ(requestCount(userServlet, "GetLoginBasicUserInfo"), 1u);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 0);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getuserdata(); }), 0);
    // getUserType() and getuserdata() each send one getUserInfo, which makes two; getUserStatus()
    // uses a different method and was counted above.
    EXPECT_EQ(requestCount(userServlet, "getUserInfo"), 2u);
    EXPECT_EQ(server->requestsFor(userServlet, "getUserInfo")[0].method, "GET");
    // The answers are not written.
    EXPECT_EQ(record()["UserStatus"], 0);
    EXPECT_EQ(record()["usertype"], 100);
}

TEST_F(NewShareTest, FailedQueriesLeaveTheStoredValues) {
    NewShare::saveSessionKey(accounts->issueKey(0));  // a device key: the server refuses user queries
    // Neither value is final, so these getters have to fall back on the record when the server
    // does not help. getuserdata() gives 0 in that case.
    writeRecord({{"UserStatus", -1}, {"usertype", 100}});
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), -1);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 100);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getuserdata(); }), 0);
    // So far the server replied with a refusal; from here on no reply comes at all. The stored
    // values have to hold in both cases.
    server->stop();
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserStatus(); }), -1);
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 100);
}

TEST_F(NewShareTest, LogOutOfflineDropsTheUserWithoutRequest) {
    writeRecord({{"isLogin", 1}, {"userID", "20001"}});
    NewShare::saveSessionKey("userkey");
    setOnline(false);
    // Dropping the user locally does not depend on the server: the login mark and the key go even
    // though no request can be sent.
    platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
    EXPECT_FALSE(NewShare::isLogin());
    EXPECT_EQ(storedKey(), std::nullopt);
    EXPECT_EQ(server->requests().size(), 0u);
    // Back online, the next key read registers the device.
    setOnline(true);
    const auto key = platform::offMainThread([] { return NewShare::getSessionKey(); });
    ASSERT_TRUE(key);
    EXPECT_EQ(accounts->userOf(*key), 0);
}

// Points the main bundle at a resource folder made for the test, so that a test can change the
// shipped database and knows the application's version, 1.6.1.
class CopyUserDBTest : public NewShareTest {
protected:
    // The order matters. The base class goes first because the resources are laid inside its
    // folder, and the bundle is reloaded last, when Info.json is written and the new root is set;
    // reloaded sooner, it would not see this version.
    void SetUp() override {
        NewShareTest::SetUp();
        resources = folder + "/resources";
        std::filesystem::create_directories(resources + "/QDVUserResource.bundle");
        shipped("reference v2");
        std::ofstream(resources + "/Info.json") << R"({"CFBundleShortVersionString": "1.6.1"})";
        platform::Bundle::setResourceRoot(resources);
        platform::Bundle::main().reload();
    }
    // The bundle is turned back to its usual root and reloaded, or tests that run later would go
    // on reading this one's resources and version.
    void TearDown() override {
        platform::Bundle::setResourceRoot("");
        platform::Bundle::main().reload();
        NewShareTest::TearDown();
    }
    // Plain text is enough as content, because copyUserDB() copies the file without opening it as
    // a database. Each call replaces what was shipped before.
    void shipped(const std::string& content) {
        std::ofstream(resources + "/QDVUserResource.bundle/userInfo.db", std::ios::trunc) << content;
    }
    static std::string installed() {
        return platform::Sandbox::readFile(NewShare::userDatabasePath()).value_or("<none>");
    }
    std::string resources;
};

TEST_F(CopyUserDBTest, InstallsOnFirstUseAndRecordsTheVersion) {
    NewShare::copyUserDB();
    EXPECT_EQ(installed(), "reference v2");
    EXPECT_EQ(record(), (Json{{"OldVersion", "1.6.1"}}));
    EXPECT_TRUE(isExcludedFromBackup(NewShare::userDatabasePath()));
}

TEST_F(CopyUserDBTest, SameVersionLeavesTheDatabaseAlone) {
    NewShare::copyUserDB();
    // The shipped content changes but the version does not. The recorded 1.6.1 equals the
    // bundle's, so no copy is made: the version decides, not a comparison of the files.
    shipped("reference v3");
    NewShare::copyUserDB();
    EXPECT_EQ(installed(), "reference v2");
}

TEST_F(CopyUserDBTest, EmptyOrOtherVersionReinstalls) {
    // An empty version is treated like a different one. The shipped text carries the version, so
    // each pass expects content of its own, and a database left from the pass before cannot be
    // taken for a new copy.
    for (const char* version : {"", "1.5.0"}) {
        NewShare::copyUserDB();
        writeRecord({{"OldVersion", version}});
        shipped(std::string("reference for ") + version);
        NewShare::copyUserDB();
        EXPECT_EQ(installed(), std::string("reference for ") + version);
        EXPECT_EQ(record()["OldVersion"], "1.6.1");
    }
}

TEST_F(CopyUserDBTest, FailedCopyKeepsTheOldDatabaseAndVersion) {
    NewShare::copyUserDB();
    writeRecord({{"OldVersion", "1.5.0"}});
    // With its source gone the copy has to fail after the version check has already asked for it.
    std::filesystem::remove(resources + "/QDVUserResource.bundle/userInfo.db");
    NewShare::copyUserDB();
    EXPECT_EQ(installed(), "reference v2");
    // The old version must stay in the record. If 1.6.1 were written despite the failed copy,
    // later calls would see a matching version and never install the new database.
    EXPECT_EQ(record()["OldVersion"], "1.5.0");
    // No half-made copy may stay behind under the temporary name beside the database.
    EXPECT_FALSE(std::filesystem::exists(NewShare::userDatabasePath() + ".tmp"));
}

TEST_F(CopyUserDBTest, WithoutTheResourceFolderTheApplicationsResourceServes) {
    // The resource folder has to be removed for this case, as the file inside it is the one used
    // in the other tests; the copy at the root serves when the folder is missing.
    std::filesystem::remove_all(resources + "/QDVUserResource.bundle");
    std::ofstream(resources + "/userInfo.db") << "reference at the root";
    NewShare::copyUserDB();
    EXPECT_EQ(installed(), "reference at the root");
}

TEST_F(NewShareTest, DistinctListNamesKeepDistinctFiles) {
    // These pairs would collide if awkward characters were simply replaced: "a/b", "a\b" and "a_b"
    // could all become "a_b", and one list would then overwrite another.
    const std::pair<std::string, std::string> pairs[] = {{"", "."}, {"a/b", "a\\b"}, {"..", "_"}, {"a/b", "a_b"}};
    for (const auto& [one, two] : pairs) {
        SCOPED_TRACE(one + " | " + two);
        EXPECT_NE(UReadPlist::getListPath(one), UReadPlist::getListPath(two));
        // The file must lie directly in the documents folder, so a name with a slash or ".." must
        // not lead into another one.
        EXPECT_EQ(std::filesystem::path(UReadPlist::getListPath(one)).parent_path(),
                  std::filesystem::path(platform::Sandbox::documents()));
    }
}
