#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppDelegate.h"
#include "app/AppNavigator.h"
#include "app/CrashHandler.h"
#include "app/LaunchPictureStore.h"
#include "app/ReceiveNotificationViewController.h"
#include "app/StartupCleanup.h"
#include "app/tests/LaunchingAppTest.h"
#include "app/tests/StandinAppTest.h"
#include "browse/JournalListViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/CrashLog.h"
#include "core/data/ReadPlist.h"
#include "core/net/ServletAddress.h"
#include "library/ArchiveListViewController.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/net/TransferThreads.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageFitting.h"
#include "platform/ui/tests/PngBytes.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using platform::Json;
using platform::Sandbox;

// Builds balanced brackets: 2 gives "[[]]", and 40000 gives 80000 characters. The text is
// well-formed JSON, so a parser that refuses it does so for its depth and not for its syntax.
std::string deeplyNested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// Bodies that hold no usable envelope, each for its own reason: empty, not JSON, cut off, a broken
// UTF-8 sequence (0xC3 must be followed by a continuation byte and 0x28 is none), a number beyond
// the range of a double, an envelope inside an array, a "resultObj" that is text or absent, and
// extreme nesting, both bare and under "obj".
const std::vector<std::string>& hostileBodies() {
    static const std::vector<std::string> bodies = {
        "",
        "<html><body>502</body></html>",
        R"({"resultObj":{"result":true},"obj":[{"itemUID":"X"})",
        "{\"resultObj\":{\"result\":true},\"obj\":[\"\xc3\x28\"]}",
        "1e999",
        R"([{"resultObj":{"result":true},"obj":[]}])",
        R"({"resultObj":"true","obj":[]})",
        R"({"obj":[{"itemUID":"X"}]})",
        deeplyNested(40000),
        R"({"resultObj":{"result":true},"obj":)" + deeplyNested(40000) + "}",
    };
    return bodies;
}

class HostileAppTest : public StandinAppTest {
protected:
    // Replies with status 200 whatever the body, so the client has only the body to judge by. The
    // handler captures its own copy because it runs after this call has returned.
    void serve(const std::string& m, const std::string& body) {
        server->handle(ServletAddress::kLiterature, m,
                       [body](const standin::Request&) { return standin::Reply::text(body, 200, "application/json"); });
    }
    // The list put in place before each answer. Its "U5001" differs from the "X" some bodies
    // carry, so a list wrongly taken from an answer would show.
    const Json items = Json::array({Json{{"itemID", "5001"}, {"itemUID", "U5001"}}});
};

TEST_F(HostileAppTest, FavouritesChangeOnlyOnAnEnvelope) {
    for (const auto& body : hostileBodies()) {
        // Cut to 40 characters because the nested bodies would otherwise print tens of thousands
        // of brackets with a failure.
        SCOPED_TRACE(body.substr(0, 40));
        // Seeded again in each round, so that a list damaged by one body cannot make the following
        // bodies fail too.
        app->appServices().favorites().favoriteListArray(items);
        serve("GetLiteratureListByUserFav", body);
        app->appServices().favorites().loadFavoriteData();
        ASSERT_TRUE(waitFor([&] { return !app->appServices().favorites().isLoadingFavorites(); }));
        EXPECT_EQ(app->appServices().favorites().favoriteListArray(), items);
        // Asks by "itemUID" as well as comparing the list, since a lookup that had lost the ID
        // would not show in the list comparison.
        EXPECT_TRUE(app->appServices().favorites().hasFavoriteID("U5001"));
    }
}

TEST_F(HostileAppTest, FavouritesStayWhenSuccessComesWithoutTheList) {
    // The first three report success but have "obj" missing, null or an object where a list
    // belongs. The fourth has a "result" that is the text "true" and no "obj" either.
    const std::string bodies[] = {
        R"({"resultObj":{"result":true}})",
        R"({"resultObj":{"result":true},"obj":null})",
        R"({"resultObj":{"result":true},"obj":{}})",
        R"({"resultObj":{"result":"true"}})",
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body);
        app->appServices().favorites().favoriteListArray(items);
        serve("GetLiteratureListByUserFav", body);
        app->appServices().favorites().loadFavoriteData();
        ASSERT_TRUE(waitFor([&] { return !app->appServices().favorites().isLoadingFavorites(); }));
        EXPECT_EQ(app->appServices().favorites().favoriteListArray(), items);
        EXPECT_TRUE(app->appServices().favorites().hasFavoriteID("U5001"));
    }
}

// The start's advertisement answer, as the stand-in gives it: the stored list changes only on an
// envelope with an "obj".
struct AdvertisementCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    const char* body;
    // True when the answer's "obj" must take the place of the stored list.
    bool replaces;
};

// The parameter interface is mixed in separately because LaunchingAppTest already brings
// GoogleTest's Test base. TestWithParam would bring it a second time.
class AdvertisementAnswerTest : public LaunchingAppTest, public ::testing::WithParamInterface<AdvertisementCase> {
protected:
    AdvertisementAnswerTest() : LaunchingAppTest(2) {}
};

TEST_P(AdvertisementAnswerTest, TheAdvertisementListChangesOnlyOnAnEnvelopeWithAnObj) {
    const auto& c = GetParam();
    ApplicationConfig::set("isSprcialty", "1", true);
    // Not the first start of this version, which clears the lists.
    ApplicationConfig::set("page" + platform::Bundle::main().shortVersion(), "1", true);
    ReadPlist lists;
    const Json stored = Json::array({Json{{"adUrl", "http://ad/1"}}});
    ASSERT_TRUE(platform::PropertyList::write(lists.getListPath("广告"), stored));
    // Must be in place before launch(), because the start itself sends "loadAdvert".
    server->setFailure(standin::paths::kLiterature, "loadAdvert", standin::Failure::body(c.body));
    launch();
    // The recorded request proves only that the server was asked. The transfer must then end and
    // the main loop run its pending work before the stored list can be judged, or an unchanged
    // list might just mean an unhandled answer.
    ASSERT_TRUE(waitFor([&] { return !server->requestsFor(standin::paths::kLiterature, "loadAdvert").empty(); }));
    platform::TransferThreads::waitUntilIdle();
    platform::RunLoop::main().runPending();
    const Json fresh = Json::parse(c.body, nullptr, false);
    EXPECT_EQ(lists.getPlistList("广告"), c.replaces ? Json::array({fresh["obj"]}) : stored);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AdvertisementAnswerTest,
    ::testing::Values(AdvertisementCase{"Null", "null", false},
                      AdvertisementCase{"AnArray", R"([{"resultObj":{"result":true},"obj":"x"}])", false},
                      AdvertisementCase{"NoEnvelope", R"({"obj":{"adUrl":"http://evil"}})", false},
                      AdvertisementCase{"ATextEnvelope", R"({"resultObj":"true","obj":{"adUrl":"http://evil"}})",
                                        false},
                      AdvertisementCase{"NoObj", R"({"resultObj":{"result":true}})", false},
                      AdvertisementCase{"ANullObj", R"({"resultObj":{"result":true},"obj":null})", false},
                      AdvertisementCase{"AnEnvelopeWithAnObj",
                                        R"({"resultObj":{"result":true},"obj":{"adUrl":"http://ad/2"}})", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileAppTest, LaunchPicturesAreStoredAtMostAtTheScreensSizeAndHugeOnesNotAtAll) {
    // Over the 640 by 1136 bound in both directions, so it has to be reduced before it is stored.
    const std::string big = pngtest::grey(2000, 3000);
    // 30000 by 30000 is 900 million pixels, about 3.6 GB at four bytes a pixel, so the picture has
    // to be turned down by its size and not after decoding.
    const std::string huge = pngtest::announcing(30000, 30000);
    server->handle("/pictures/big.png", "",
                   [big](const standin::Request&) { return standin::Reply::text(big, 200, "image/png"); });
    server->handle("/pictures/huge.png", "",
                   [huge](const standin::Request&) { return standin::Reply::text(huge, 200, "image/png"); });
    const Json reply = {{"resultObj", {{"result", true}}},
                        {"obj", Json::array({{{"adPicid", 1}, {"picUrl", url("/pictures/big.png")}},
                                             {{"adPicid", 2}, {"picUrl", url("/pictures/huge.png")}}})}};
    LaunchPictureStore::downPic(reply, false);
    // Files are named by position in "obj" and not by "adPicid": picture 1 is 0.png and picture 2
    // would be 1.png. The file is looked for with no wait, so downPic must have stored it by the
    // time it returns.
    const auto stored = platform::ImageFitting::pixelSizeOfFile(LaunchPictureStore::pictureFolder() + "/0.png");
    ASSERT_TRUE(stored);
    EXPECT_LE(stored->width, 640);
    EXPECT_LE(stored->height, 1136);
    EXPECT_FALSE(Sandbox::fileExists(LaunchPictureStore::pictureFolder() + "/1.png"));
    EXPECT_EQ(LaunchPictureStore::choose().nameID, LaunchPictureStore::kDownloaded);
    // Chosen on a thread of its own at a launch: the same picture.
    auto pending = LaunchPictureStore::chooseInBackground().take();
    EXPECT_EQ(pending.nameID, LaunchPictureStore::kDownloaded);
    ASSERT_TRUE(pending.image);
    EXPECT_EQ(pending.image->pixelWidth(), stored->width);

    // A stored picture larger than any screen (an older version's, or planted) is not decoded.
    ASSERT_TRUE(Sandbox::writeFileAtomic(LaunchPictureStore::pictureFolder() + "/0.png", pngtest::grey(700, 1200)));
    // 700 by 1200 exceeds the bound in both directions although it would be cheap to decode. The
    // choice falls back to the shipped picture, here and on the background path alike.
    EXPECT_EQ(LaunchPictureStore::choose().nameID, LaunchPictureStore::kShipped);
    EXPECT_EQ(LaunchPictureStore::chooseInBackground().take().nameID, LaunchPictureStore::kShipped);
    ASSERT_TRUE(
        Sandbox::writeFileAtomic(LaunchPictureStore::pictureFolder() + "/0.png", pngtest::announcing(40000, 40000)));
    EXPECT_EQ(LaunchPictureStore::choose().nameID, LaunchPictureStore::kShipped);
}

TEST_F(HostileAppTest, ASetWhoseFirstPictureIsAlreadyStoredIsNotFetchedAgain) {
    const std::string small = pngtest::grey(64, 96);
    server->handle("/pictures/a.png", "",
                   [small](const standin::Request&) { return standin::Reply::text(small, 200, "image/png"); });
    // The address stays the same and only the ID varies, so a second fetch can come only from the
    // changed "adPicid".
    auto list = [&](long id) {
        return Json{{"resultObj", {{"result", true}}},
                    {"obj", Json::array({{{"adPicid", id}, {"picUrl", url("/pictures/a.png")}}})}};
    };
    // The counts are running totals: ID 7 is fetched once, the same ID again leaves the total at
    // 1, and ID 8 raises it to 2.
    const struct {
        long adPicid;
        std::size_t fetches;  // after the step
    } steps[] = {{7, 1}, {7, 1}, {8, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.adPicid);
        LaunchPictureStore::downPic(list(step.adPicid), false);
        EXPECT_EQ(server->requestsFor("/pictures/a.png").size(), step.fetches);
        EXPECT_EQ(platform::jsonInt(LaunchPictureStore::item(0), "adPicid"), step.adPicid);
    }
}

TEST_F(HostileAppTest, TheCrashReportCarriesTheNewestPartOfALongLogWithinTheBound) {
    userCentre->storedKey = std::string(32, 'S');
    // Twelve entries of over 1500 characters each hand the handler more than 18000 characters in
    // all.
    const std::string reason(1500, 'x');
    for (int i = 0; i < 12; ++i) {
        CrashHandler::handleUncaughtException({"E", "崩溃" + std::to_string(i) + reason, {"frame"}});
    }
    ASSERT_TRUE(
        waitFor([&] { return server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog").size() == 12; }));
    const std::string log = CrashLog::read();
    for (const auto& report : server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog")) {
        const std::string sent = report.param("errorMsg");
        EXPECT_LE(platform::percentEscape(sent).size(), CrashHandler::kMaxReportBytes);
        // Each report begins with an entry's heading, so shortening drops whole older entries and
        // does not start in the middle of one.
        EXPECT_TRUE(sent.starts_with("异常名称："));
    }
    const std::string newest = CrashHandler::reportText(log);
    EXPECT_LE(newest.size(), CrashHandler::kMaxReportBytes);
    EXPECT_NE(log.find(platform::percentUnescape(newest)), std::string::npos);
    // The unescaped report must be the very end of the log. A cut inside an escape sequence or a
    // character would break this match.
    EXPECT_TRUE(log.ends_with(platform::percentUnescape(newest)));
    EXPECT_NE(platform::percentUnescape(newest).find("崩溃11"), std::string::npos);
    // A short log goes whole.
    EXPECT_EQ(CrashHandler::reportText("异常名称：E\n"), platform::percentEscape("异常名称：E\n"));
}

TEST_F(HostileAppTest, AnUnacceptedCrashReportIsSentAgainUntilTheServerTakesIt) {
    // A refusal is still an answer: the request arrives and is counted, but the report must stay
    // pending.
    server->setFailure(ServletAddress::kMessagePush, "UpdateErrorLog", standin::Failure::refuse("忙"));
    CrashHandler::handleUncaughtException({"E", "first", {}});
    ASSERT_TRUE(
        waitFor([&] { return server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog").size() == 1; }));
    platform::TransferThreads::waitUntilIdle();
    platform::RunLoop::main().runPending();
    EXPECT_TRUE(CrashHandler::hasPendingReport());

    // Offline, nothing goes and the report stays waiting.
    platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
    CrashHandler::sendPendingReport();
    platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWiFi);
    EXPECT_EQ(server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog").size(), 1u);

    server->clearFailures();
    CrashHandler::sendPendingReport();
    ASSERT_TRUE(waitFor([&] { return !CrashHandler::hasPendingReport(); }));
    const auto sent = server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog");
    // Entry 0 is the refused attempt and entry 1 the repeat, which is read next and so must exist.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].param("errorMsg").find("first"), std::string::npos);

    // Nothing waiting: nothing goes.
    CrashHandler::sendPendingReport();
    platform::RunLoop::main().runPending();
    EXPECT_EQ(server->requestsFor(ServletAddress::kMessagePush, "UpdateErrorLog").size(), 2u);
}

TEST_F(HostileAppTest, InterruptedWritesOfAnEarlierRunAreRemovedAndNothingElse) {
    // Near misses of the temporary-file pattern. ".tmp." must be followed by exactly six
    // characters at the end of the name, so endings of five ("plist", "12345") and seven
    // ("1234567") stay.
    const std::string kept[] = {
        Sandbox::documents() + "/applicationConfig.plist", Sandbox::caches() + "/myDirectory/a.tmp.plist",
        Sandbox::caches() + "/myDirectory/x.tmp.12345", Sandbox::caches() + "/myDirectory/x.tmp.1234567"};
    // Three names with a six-character ending, the two leftover forms of userInfo.db, and a file
    // in the unfinished picture folder.
    const std::string stale[] = {Sandbox::documents() + "/applicationConfig.plist.tmp.Ab12Cd",
                                 Sandbox::caches() + "/myDirectory/广告.plist.tmp.zzzzzz",
                                 Sandbox::preferences() + "/org.paperlark.Paperlark.plist.tmp.000000",
                                 Sandbox::documents() + "/userInfo.db.tmp",
                                 Sandbox::documents() + "/userInfo.db.download",
                                 LaunchPictureStore::pictureFolder() + ".new/0.png"};
    for (const auto& path : kept) ASSERT_TRUE(Sandbox::writeFileAtomic(path, "kept"));
    for (const auto& path : stale) ASSERT_TRUE(Sandbox::writeFileAtomic(path, "stale"));
    // Five single files and the picture folder with its one file make six.
    EXPECT_EQ(removeInterruptedWrites(), 6u);
    for (const auto& path : kept) EXPECT_TRUE(Sandbox::fileExists(path)) << path;
    for (const auto& path : stale) EXPECT_FALSE(Sandbox::fileExists(path)) << path;
    EXPECT_FALSE(Sandbox::fileExists(LaunchPictureStore::pictureFolder() + ".new"));
}

TEST_F(HostileAppTest, PushSwitchBindsAndRegistersOrUnbindsAndUnregisters) {
    auto& push = platform::PushClient::shared();
    // The client is shared by the whole process and the counts below are exact, so earlier binds
    // must not be carried in.
    push.reset();
    auto& application = platform::Application::shared();
    // The counts are running totals. Switching on, off and on again gives 1, 1, 2 binds and 0, 1,
    // 1 unbinds.
    const struct {
        bool on;
        int binds, unbinds;
    } steps[] = {{true, 1, 0}, {false, 1, 1}, {true, 2, 1}};
    for (const auto& step : steps) {
        // Takes no value: each call flips the switch, so the order of the steps decides what is
        // expected.
        app->appServices().settings().setgetMessage();
        EXPECT_EQ(app->appServices().settings().getMessage(), step.on);
        EXPECT_EQ(ApplicationConfig::value("isgetMessage"), step.on ? "1" : "0");
        EXPECT_EQ(push.bindCount(), step.binds);
        EXPECT_EQ(push.unbindCount(), step.unbinds);
        EXPECT_EQ(application.isRegisteredForRemoteNotifications(), step.on);
    }
}

TEST_F(HostileAppTest, EvaluateOpensTheStoreOnceMarkedAndTheOtherOldOperations) {
    auto& application = platform::Application::shared();
    application.reset();
    ApplicationConfig::set("Version", "1", true);
    app->evaluate();
    ASSERT_FALSE(application.openedURLs().empty());
    // The mark is kept per version. The rate card at launch looks at the same key and stays away
    // once it is "1".
    EXPECT_EQ(ApplicationConfig::value("evaluate" + platform::Bundle::main().shortVersion()), "1");
    // Nothing is checked afterwards; the call has only to return.
    app->getReseve();
    EXPECT_EQ(AppDelegate::resultsDataFromJson(R"({"a":[1]})"), (Json{{"a", Json::array({1})}}));
    EXPECT_TRUE(AppDelegate::resultsDataFromJson("<html>").is_null());
    // Well-formed JSON, yet the result is null as for the HTML above, so depth alone is enough for
    // a refusal.
    EXPECT_TRUE(AppDelegate::resultsDataFromJson(deeplyNested(40000)).is_null());
}

TEST_F(HostileAppTest, PushListInitialisersOpenTheJournalAndCollectionScreensPresented) {
    registerScreens(*context);
    const auto journal = ReceiveNotificationViewController::initWithRootViewControllerForJournalListViewWithItemID(
        *context, "J42", "中华内科杂志");
    const auto collection = ReceiveNotificationViewController::initWithRootViewControllerForArchiveListViewWithItemID(
        *context, "C7", "心血管专辑");
    // Stops the test here, because both controllers are dereferenced below.
    ASSERT_TRUE(journal && collection);
    ASSERT_EQ(journal->viewControllers().size(), 1u);
    ASSERT_EQ(collection->viewControllers().size(), 1u);

    auto journalPage = std::dynamic_pointer_cast<JournalListViewController>(journal->viewControllers()[0]);
    ASSERT_TRUE(journalPage);
    EXPECT_EQ(journalPage->index(), "J42");
    EXPECT_EQ(journalPage->title(), "中华内科杂志");
    // The page must know that it was presented and not pushed, although it is the first page of
    // its own navigation controller.
    EXPECT_TRUE(journalPage->isPresent());

    auto collectionPage = std::dynamic_pointer_cast<ArchiveListViewController>(collection->viewControllers()[0]);
    ASSERT_TRUE(collectionPage);
    EXPECT_EQ(collectionPage->index(), "C7");
    EXPECT_EQ(collectionPage->title(), "心血管专辑");
    EXPECT_TRUE(collectionPage->isPresent());
}

// Guards against a page reaching for the installed context: the fixture's context exists alongside
// the second one made here, and the page must hold the second.
TEST_F(HostileAppTest, APushPageIsMadeInTheContextItIsGivenNotTheInstalledOne) {
    auto other = AppContext::create();
    registerScreens(*other);
    const auto journal = ReceiveNotificationViewController::initWithRootViewControllerForJournalListViewWithItemID(
        *other, "J42", "期刊");
    ASSERT_EQ(journal->viewControllers().size(), 1u);
    auto page = std::dynamic_pointer_cast<JournalListViewController>(journal->viewControllers()[0]);
    ASSERT_TRUE(page);
    // Compares addresses, since two separate contexts could otherwise look alike.
    EXPECT_EQ(page->context().get(), other.get());
}

}  // namespace
}  // namespace paperlark::testing
