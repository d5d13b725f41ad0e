#include "core/net/tests/NetFixture.h"
#include "core/net/tests/Recorders.h"

#include "core/data/ApplicationConfig.h"
#include "core/data/ReadPlist.h"
#include "core/net/ServletAddress.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <functional>
#include <optional>
#include <thread>

namespace paperlark::testing {
namespace {

using platform::Json;

// Hears a save's answer and runs a look at the device then.
class CallbackSaveDelegate : public SpecialtySaveDelegate {
public:
    // The look is run without a test for emptiness, and calling an empty std::function throws, so
    // a callable must be passed.
    explicit CallbackSaveDelegate(std::function<void()> look) : look_(std::move(look)) {}
    void setsuccess() override { heard(); }
    void setfailwithMessage(const std::string&) override { heard(); }
    int calls = 0;

private:
    void heard() {
        // Counted before the look runs, so a look that reads the count already finds this answer
        // in it.
        ++calls;
        look_();
    }
    std::function<void()> look_;
};

class DataServiceSyncTest : public NetTest {
protected:
    // The blocking check, made from a thread of the caller's own as it must be.
    std::shared_ptr<NTDataService> fullTextCheck(const std::string& attachId) {
        // Made outside the thread and returned after it, so a test can still read the parameters
        // and the tag the service kept. The thread may capture everything by reference because
        // join() comes before this function's locals go.
        auto service = NTDataService::initTheService();
        std::thread([&] {
            service->DataSyncServiceWithParams({{"m", "DownloadPDF"}, {"attachId", attachId}},
                                               ServletAddress::literature(), recorder, std::string("page-7"));
        }).join();
        return service;
    }
    std::string pdfAttachId() const {
        // Takes the first pdf of the first article only; without one the result is an empty
        // string.
        for (const auto& attach : articles()[0]["attachList"])
            if (attach["attachtype"] == "pdf") return attach["attachId"];
        return {};
    }
    // The save, until its delegate heard the answer.
    void save(const Json& ids) {
        // The service is a temporary that the helper does not hold on to, so the answer has to
        // arrive without the caller keeping it alive.
        NTDataService::initTheService()->setPostSpecialtyWithData(ids, recorder);
        // Only an array gets an answer; after a null list the wait could do nothing but run out. A
        // failed ASSERT leaves just this helper, not the test, so the callers check the recorded
        // names themselves.
        if (ids.is_array()) {
            ASSERT_TRUE(waitFor([&] { return !recorder->events.empty(); }));
        }
    }
    std::vector<standin::Request> saves() const {
        return requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID");
    }

    std::shared_ptr<DataRecorder> recorder = std::make_shared<DataRecorder>();
};

TEST_F(DataServiceSyncTest, FullTextCheckAnswersBeforeReturningWithoutCache) {
    auto service = fullTextCheck(pdfAttachId());
    // Read without any waiting: the success must have been told by the time the call on the joined
    // thread returned.
    ASSERT_EQ(recorder->names(), (std::vector<std::string>{"success"}));
    const std::string address = recorder->events[0].value["obj"];
    EXPECT_EQ(address.rfind(server->baseUrl(), 0), 0u);
    EXPECT_EQ(service->dic()["attachId"], pdfAttachId());
    // The tag went in as a std::string on purpose: any_cast needs the exact type and would throw
    // if a plain literal had been stored.
    EXPECT_EQ(std::any_cast<std::string>(service->otherDel()), "page-7");
    const auto sent = requestsFor(literature, "DownloadPDF");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // This test sets no key, and the request then carries the text "null" rather than leaving the
    // parameter out.
    EXPECT_EQ(sent[0].param("sessionKey"), "null");
    // Unlike the list requests, the check stores no reply, so even the folder for them is not
    // made.
    EXPECT_FALSE(platform::Sandbox::fileExists(ReadPlist::replyFolder()));
}

TEST_F(DataServiceSyncTest, TheBlockingCheckIsRefusedOnTheMainThread) {
    // Forked where it stands: the process that stops makes no stand-in and no folder of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(NTDataService::initTheService()->DataSyncServiceWithParams(
                     {{"m", "DownloadPDF"}, {"attachId", pdfAttachId()}}, ServletAddress::literature(), recorder, {}),
                 "a blocking list request asked for on the main thread");
    // The dying call ran in a child process; the log read here shows that it stopped before
    // anything was sent.
    EXPECT_TRUE(requestsFor(literature, "DownloadPDF").empty());
}

TEST_F(DataServiceSyncTest, EveryOutcomeOfTheFullTextCheckGetsOneAnswer) {
    struct Case {
        std::optional<standin::Failure> failure;
        std::string attachId;
        std::string message;
    };
    // An empty attachId stands for the real pdf. The first case injects no failure: the id 1 is
    // refused by the service and its own text is passed on, while a broken reply and a dropped
    // connection both become one fixed message.
    const Case cases[] = {
        {std::nullopt, "1", "全文不存在"},
        {standin::Failure::nonJson(), "", "网络连接不畅！"},
        {standin::Failure::drop(), "", "网络连接不畅！"},
    };
    for (const auto& c : cases) {
        server->clearFailures();
        if (c.failure) server->setFailure(literature, "DownloadPDF", *c.failure);
        recorder->events.clear();
        fullTextCheck(c.attachId.empty() ? pdfAttachId() : c.attachId);
        ASSERT_EQ(recorder->names(), (std::vector<std::string>{"fail"})) << c.message;
        EXPECT_EQ(recorder->events[0].value, c.message);
    }

    // Offline has its own message, and the log is emptied first so that the last check counts only
    // this call: the refusal must come without a request.
    recorder->events.clear();
    server->clearLog();
    setOffline(true);
    fullTextCheck(pdfAttachId());
    ASSERT_EQ(recorder->names(), (std::vector<std::string>{"fail"}));
    EXPECT_EQ(recorder->events[0].value, "亲，好像未连接网络哦");
    EXPECT_TRUE(requestsFor(literature, "DownloadPDF").empty());
}

TEST_F(DataServiceSyncTest, SpecialtySaveSendsAnEncodedFormAndRecordsTheOutcome) {
    // Starts from an existing settings file without the flag, so the true found at the end can
    // only come from this save.
    ASSERT_TRUE(ApplicationConfig::write(Json::object()));
    const std::string key = services().accounts->issueKey(0);
    userCentre->storedKey = key;
    // One id is a number and one a string; both must end up as the same plain text in the form.
    save(Json::array({301, "305"}));
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"saved"}));
    const auto sentSaves = saves();
    ASSERT_EQ(sentSaves.size(), 1u);
    const auto& sent = sentSaves[0];
    EXPECT_EQ(sent.method, "POST");
    // Every id is followed by a comma, the last one too: 301 and "305" give "301,305,", and each
    // comma travels as %2C. The whole body is compared, so the order of the fields counts as well.
    EXPECT_EQ(sent.body, "idArr=301%2C305%2C&m=SaveSpecialtyByDeviceID&groupName=literature&sessionKey=" + key);
    EXPECT_EQ(sent.param("idArr"), "301,305,");
    EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
    EXPECT_FALSE(platform::Sandbox::fileExists(NTDataService::specialtyFilePath()));
}

TEST_F(DataServiceSyncTest, AFailedSpecialtySaveKeepsTheListForLater) {
    struct Case {
        Json ids;
        std::optional<standin::Failure> failure;
        std::string message;
    };
    // The ids 3 and 7 are refused by the service without an injected failure. An empty message
    // means that the text is not compared, only that a failure was told.
    const Case cases[] = {
        {Json::array({3, 7}), std::nullopt, "专业不存在"},
        {Json::array({301}), standin::Failure::drop(), ""},
        {Json::array({302}), standin::Failure::nonJson(), ""},
    };
    userCentre->storedKey = services().accounts->issueKey(0);
    for (const auto& c : cases) {
        // The flag starts as true, so finding it false afterwards proves that the failure took it
        // back.
        ASSERT_TRUE(ApplicationConfig::write({{"isSprcialty", true}}));
        server->clearFailures();
        if (c.failure) server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", *c.failure);
        recorder->events.clear();
        save(c.ids);
        ASSERT_EQ(recorder->names(), (std::vector<std::string>{"notSaved"})) << c.ids.dump();
        if (!c.message.empty()) {
            EXPECT_EQ(recorder->events[0].value, c.message);
        }
        EXPECT_FALSE(ApplicationConfig::boolValue("isSprcialty")) << c.ids.dump();
        // The file keeps the ids as an array, not as the joined text of the form, and holds the
        // latest list only: after the second case it is [301], with 3 and 7 gone.
        EXPECT_EQ(platform::PropertyList::read(NTDataService::specialtyFilePath()), c.ids);
    }
    // Sixteen characters reach just past the list, and they show 302 alone: lists kept from the
    // earlier failures are not joined to a new save.
    EXPECT_EQ(saves().back().body.substr(0, 16), "idArr=302%2C&m=S");
}

TEST_F(DataServiceSyncTest, SpecialtySaveWithoutSettingsFileRecordsItInANewOneAndNoListSendsNothing) {
    save(nullptr);  // no list: nothing happens
    EXPECT_TRUE(saves().empty());
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FALSE(ApplicationConfig::exists());

    // A first start has no settings file yet; the save must still be remembered, or the chooser returns.
    userCentre->storedKey = services().accounts->issueKey(0);
    NTDataService::initTheService()->setPostSpecialtyWithData(Json::array({301}));  // no delegate
    // With no delegate to hear the answer, the appearance of the settings file is the sign that
    // the save has ended.
    ASSERT_TRUE(waitFor([] { return ApplicationConfig::exists(); }));
    EXPECT_EQ(saves().size(), 1u);
    EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
}

// The save holds no thread of the caller: with the service holding its answer the call returns at once,
// and the answer, when it comes, has its effects in their order: the flag is on the device when the
// delegate hears of it.
TEST_F(DataServiceSyncTest, TheSpecialtySaveDoesNotWaitAndItsAnswerHasItsEffectsInOrder) {
    ASSERT_TRUE(ApplicationConfig::write({{"isSprcialty", false}}));
    userCentre->storedKey = services().accounts->issueKey(0);
    bool flagWhenHeard = false;
    auto heard =
        std::make_shared<CallbackSaveDelegate>([&] { flagWhenHeard = ApplicationConfig::boolValue("isSprcialty"); });
    server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::hang());
    NTDataService::initTheService()->setPostSpecialtyWithData(Json::array({301, 305}), heard);
    EXPECT_EQ(heard->calls, 0) << "the call waited for the answer";
    // Once the service holds the request, it has been sent but not answered, so the two checks
    // below look at the device in exactly that state.
    ASSERT_TRUE(waitFor([&] { return server->hungCount() == 1; }));
    EXPECT_EQ(heard->calls, 0);
    EXPECT_FALSE(ApplicationConfig::boolValue("isSprcialty"));

    server->clearFailures();
    server->releaseHung();
    ASSERT_TRUE(waitFor([&] { return heard->calls == 1; }));
    // The flag was read inside the delegate's call. Reading it only now would show that it was
    // set, but not that it was set first.
    EXPECT_TRUE(flagWhenHeard) << "the flag was recorded before the delegate heard";
    EXPECT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].param("idArr"), "301,305,");
}

}  // namespace
}  // namespace paperlark::testing
