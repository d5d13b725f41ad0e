#include <cerrno>

#include "Recorders.h"
#include "UserCenterFixture.h"
#include "account/NUserDataService.h"
#include "account/UserRecord.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

using namespace paperlark;
using paperlark::uctest::CallLog;
using platform::Json;

namespace {

class UserRecordWriteFailureTest : public uctest::UserCenterTest {
protected:
    void SetUp() override {
        UserCenterTest::SetUp();
        log = std::make_shared<CallLog>();
        service = NUserDataService::init();
        service->setDelegate(log);
        service->setIOutDelegate(log);
        NewShare::saveSessionKey(accounts->issueKey(0));
    }
    void TearDown() override {
        platform::Sandbox::setFailBeforeRenameForTesting(false);
        platform::Sandbox::setFailingWritesForTesting(0);
        UserCenterTest::TearDown();
    }
    static Json ok(const Json& obj) { return {{"resultObj", {{"result", true}, {"reason", ""}}}, {"obj", obj}}; }

    std::shared_ptr<CallLog> log;
    std::shared_ptr<NUserDataService> service;
};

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
        ASSERT_TRUE(waitFor([&] { return log->calls.size() >= c.calls.size(); }));
        platform::RunLoop::main().runPending();
        platform::Sandbox::setFailingWritesForTesting(0);
        ASSERT_FALSE(log->calls.empty());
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
    EXPECT_EQ(platform::PropertyList::readObject(UserRecord::path())["loginName"], "before");
}

}  // namespace
