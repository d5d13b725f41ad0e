/*
 * Runs log-ins and record changes while platform::Sandbox is told to refuse writes, and checks
 * what the caller hears, what memory keeps and what the disk holds. A test turns a fault on, acts,
 * turns it off again and then compares UserRecord::read() with the property list read straight
 * from UserRecord::path(). The two may differ on purpose, which is why both are looked at. Writes
 * that are queued have to be settled before the disk is judged.
 */
#include <cerrno>

#include "Recorders.h"
#include "UserCenterFixture.h"
#include "account/NUserDataService.h"
#include "account/ProtectedKeys.h"
#include "account/UserRecord.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

using namespace paperlark;
using paperlark::uctest::CallLog;
using platform::Json;

namespace {

class UserRecordWriteFailureTest : public uctest::UserCenterTest {
protected:
    // The base goes first because accounts comes from it. One CallLog serves as both delegates, so
    // the calls of either kind land in a single list in the order they arrive.
    void SetUp() override {
        UserCenterTest::SetUp();
        log = std::make_shared<CallLog>();
        service = NUserDataService::init();
        service->setDelegate(log);
        service->setIOutDelegate(log);
        NewShare::saveSessionKey(accounts->issueKey(0));
    }
    // A failed ASSERT leaves a test with its fault still on. Clearing all three here, before the
    // base tears down, keeps refused writes out of that step and out of the next test.
    void TearDown() override {
        platform::Sandbox::setFailBeforeRenameForTesting(false);
        platform::Sandbox::setFailingWritesForTesting(0);
        platform::Sandbox::setCapacityForTesting(std::nullopt);
        UserCenterTest::TearDown();
    }
    static Json ok(const Json& obj) { return {{"resultObj", {{"result", true}, {"reason", ""}}}, {"obj", obj}}; }

    std::shared_ptr<CallLog> log;
    std::shared_ptr<NUserDataService> service;
};

// The failing case has to run first: nothing resets the record between the two, and after the good
// log-in isLogin could already be 1 where the failing case expects 0.
TEST_F(UserRecordWriteFailureTest, ALogInWhoseRecordCannotBeWrittenIsAFailure) {
    const Json user = {{"id", 7}, {"username", "u7"}, {"status", 1}, {"usertype", 200}};
    server->handle(userServlet, "LoginV2",
                   [text = ok(user).dump()](const standin::Request&) { return standin::Reply::text(text); });
    const struct {
        bool storageFails;
        std::vector<std::string> calls;
    } cases[] = {
        {true, {std::string("user fail ") + platform::Sandbox::kNoSpaceText}},
        {false, {"host 1024", "user ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storageFails);
        log->calls.clear();
        platform::Sandbox::setFailingWritesForTesting(c.storageFails ? ENOSPC : 0);
        service->RequestWithData({{"m", "LoginV2"}});
        // The wait ends once the expected number of calls is there. Running the pending work
        // afterwards lets a surplus call come in too, so the exact count below can catch it.
        ASSERT_TRUE(waitFor([&] { return log->calls.size() >= c.calls.size(); }));
        platform::RunLoop::main().runPending();
        platform::Sandbox::setFailingWritesForTesting(0);
        ASSERT_FALSE(log->calls.empty());
        // Only the first call is compared, and only by its beginning, so text after the expected
        // part is allowed. In the good case "user ok" is thus checked by the count alone.
        EXPECT_EQ(log->calls.front().substr(0, c.calls.front().size()), c.calls.front());
        EXPECT_EQ(log->calls.size(), c.calls.size());
        EXPECT_EQ(platform::jsonInt(UserRecord::read(), "isLogin"), c.storageFails ? 0 : 1);
    }
}

// A refused change is kept in memory for the visit, the file keeping what it held; a refused log-in is none.
TEST_F(UserRecordWriteFailureTest, UpdateReportsAStorageFailureKeepsTheChangeForTheVisitAndTheFileAsItWas) {
    ASSERT_TRUE(UserRecord::update([](Json& record) { record["loginName"] = "before"; }));
    platform::Sandbox::setFailBeforeRenameForTesting(true);
    EXPECT_FALSE(UserRecord::update([](Json& record) { record["loginName"] = "after"; }));
    EXPECT_FALSE(UserRecord::writeUser({{"id", 3}, {"username", "later"}}));
    platform::Sandbox::setFailBeforeRenameForTesting(false);
    EXPECT_EQ(UserRecord::read()["loginName"], "after");
    EXPECT_FALSE(NewShare::isLogin());
    // Reads the file itself, past the copy in memory: the write stopped before the rename, so the
    // old file is still in place and whole.
    EXPECT_EQ(platform::PropertyList::readObject(UserRecord::path())["loginName"], "before");
}

// A log-in whose key the disk refused after the record was queued lasts only as long as the visit: once the
// disk has room again and holds the key (another item of the store written), the user's fields written later
// still stay off the disk, whichever way they are written, and the next start is nobody's.
TEST_F(UserRecordWriteFailureTest, ALogInTheDiskRefusedStaysOffItForTheVisitWhenRoomAndTheKeyComeBack) {
    const Json user = {{"id", 7}, {"username", "u7"}, {"status", 1}, {"usertype", 200}};
    // Past the first frame: the main thread's durable writes go to the disk writer.
    platform::Sandbox::refuseFlushesOnMainThread();
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "a change written later" : "a change written now");
        // The second round must not inherit the user of the first, neither from memory nor from a
        // write still queued, so each round starts by dropping the user and settling.
        UserRecord::dropUser();
        platform::CacheFiles::settleForTesting();
        UserRecord::forgetUnwrittenForTesting();
        // The capacity is set to exactly what is in use, so a write that needs more room is
        // refused.
        platform::Sandbox::setCapacityForTesting(platform::Sandbox::bytesInUseForTesting());
        const std::string key = accounts->issueKey(7);
        // This is true even though the disk is full: the refusal comes later, on the disk writer,
        // and shows only after the settle below.
        ASSERT_TRUE(UserRecord::writeUserWithKey(user, key));
        platform::CacheFiles::settleForTesting();
        ASSERT_EQ(UserRecord::text(UserRecord::read(), "userID"), "7") << "the visit goes on as the user";
        ASSERT_NE(platform::jsonInt(platform::PropertyList::readObject(UserRecord::path()), "isLogin"), 1);

        platform::Sandbox::setCapacityForTesting(std::nullopt);
        ProtectedKeys::set(ProtectedKeys::kSSOSessionKey, later ? "sso-later" : "sso-now");
        platform::CacheFiles::settleForTesting();
        const Json keys = platform::PropertyList::readObject(platform::CredentialStore::shared().path());
        // Without this the last check of the round would prove little: the log-in could be off the
        // disk merely because its key was still missing.
        ASSERT_EQ(platform::jsonText(keys.value("usercenter", Json::object()), "sessionKey"), key)
            << "the key is on the disk again";
        const auto change = [](Json& record) { record["TrueName"] = "王五"; };
        if (later)
            UserRecord::updateLater(change);
        else
            EXPECT_TRUE(UserRecord::update(change));
        // updateLater has only queued its change, so a look at the file before this could pass too
        // early.
        platform::CacheFiles::settleForTesting();
        EXPECT_EQ(UserRecord::read()["TrueName"], "王五") << "the visit keeps the change";
        EXPECT_NE(platform::jsonInt(platform::PropertyList::readObject(UserRecord::path()), "isLogin"), 1)
            << "the disk names the user the reader was told would not be kept";
    }
}

}  // namespace
