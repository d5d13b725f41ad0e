// The journal screens against the stand-in: the Journals tab's grid, the catalogue with its filter
// and subscribe gates, one journal's article list with its offline copy.
#include <cmath>

#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/JournalSubscriptionCell.h"
#include "browse/NTJournalViewController.h"
#include "browse/tests/BrowseTestSupport.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/data/testing/FakeUserCentre.h"
#include "core/data/testing/TestSession.h"
#include "core/net/NTDataService.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/OfflineCopy.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/net/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/servlets/JournalServlet.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

// Records what the screens ask of the navigator beyond pushing and popping.
class JournalsNavigator : public Navigator {
public:
    // Counts the request and reports it as handled without showing anything, so the test stays on
    // the catalogue.
    bool showLoginPrompt(const std::shared_ptr<ViewController>&) override {
        ++loginPrompts;
        return true;
    }
    // Notes the id and then lets the base class open the article, so navigation goes on as usual.
    bool openArticle(const std::shared_ptr<ViewController>& from, const std::string& itemID,
                     const Json& item) override {
        articles.push_back(itemID);
        return Navigator::openArticle(from, itemID, item);
    }
    int loginPrompts = 0;
    std::vector<std::string> articles;
};

class JournalScreensTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        JournalListViewController::registerScreen(*context);
        // Attached before a test makes its first screen, so that log-in prompts and opened
        // articles reach the recorder.
        Navigator::attachTo(*context, navigator);
    }
    void TearDown() override {
        // One test installs its own user centre. Clearing it here, before the base class tears
        // down, keeps it from reaching the next test.
        paperlark::Session::install(nullptr);
        ScreenTest::TearDown();
    }
    // Waits for the replies and the pictures, then lays the window out as a drawn frame would.
    bool idle() {
        bool done = waitIdle();
        window()->layoutIfNeeded();
        // The wait for pictures is written before "&& done" so that it runs even if the replies
        // did not all arrive; the golden pictures would otherwise depend on load timing.
        done = runUntil(
                   [&] {
                       for (const auto& picture : findAll<RemoteImageView>())
                           if (ImageLoader::shared().isLoading(picture->imageURL())) return false;
                       return true;
                   },
                   20) &&
               done;
        settle();
        window()->layoutIfNeeded();
        return done;
    }
    std::vector<standin::Request> sent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kLiterature, m);
    }
    // The drawn subscribe button of the catalogue's row.
    std::shared_ptr<Button> subscribeButton(const std::shared_ptr<JournalAllViewController>& catalogue, long row) {
        // A row that is not on screen may have no cell. The cast then gives null and so does this
        // function, which is why one test scrolls until it gets a button.
        auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(
            catalogue->table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)));
        return cell ? cell->subscriptionButton() : nullptr;
    }
    // Scrolls the table on, as a reader keeps pulling at its end, until a next page is asked for.
    ::testing::AssertionResult pullUp(const std::shared_ptr<TableView>& table, const std::string& m) {
        // Progress is judged by the number of requests, not by the scroll position, since reaching
        // the end does not by itself mean that a page was asked for.
        const auto before = sent(m).size();
        // Stops at the first new request, or after 12 drags of 400 points, so a list that has
        // stopped paging ends as a failure and not as an endless loop.
        for (int i = 0; i < 12 && sent(m).size() == before; ++i) {
            drag(table, 400);
            idle();
        }
        if (sent(m).size() == before) return ::testing::AssertionFailure() << "no next page was asked for";
        return ::testing::AssertionSuccess();
    }
    void pullDownGrid(const std::shared_ptr<NTJournalViewController>& tab, float distance) {
        pullDownFromTop(tab->JournalView(), distance);
    }
    // The Journals tab's grid on the reader's subscriptions, which follow "add" and "cancel".
    std::shared_ptr<Json> serveSubscriptions() {
        // The list is shared between both handlers and the test. A journal added by one request is
        // therefore in the next list reply, and the test can read the server's side directly.
        auto subscribed = std::make_shared<Json>(
            Json::array({{{"itemID", "1001"}, {"itemName", "中华医学杂志"}, {"updateNum", "3"}},
                         {{"itemID", "1002"}, {"itemName", "中华内科杂志"}, {"updateNum", "3"}}}));
        services.server->handle(literature, "getJournalByDefineSpecialty2", [subscribed](const standin::Request&) {
            auto reply = standin::Reply::envelope(true, "", *subscribed, subscribed->size());
            // The period stands beside the rows in the envelope; the grid needs it to work out its
            // badges.
            reply["datestr"] = "20131214";
            return standin::Reply::json(reply);
        });
        services.server->handle(literature, "subscibeJournal", [subscribed](const standin::Request& request) {
            // An "add" appends a row named after its id, so a test can look for exactly that name
            // on the grid. The success reply is the same for every request.
            if (request.param("doWhat") == "add")
                subscribed->push_back(
                    {{"itemID", request.param("idArr")}, {"itemName", "新订期刊" + request.param("idArr")}});
            return standin::Reply::success("订阅成功");
        });
        return subscribed;
    }
    // The test framework builds a new fixture for each test, so the counts start from zero each
    // time.
    std::shared_ptr<JournalsNavigator> navigator = std::make_shared<JournalsNavigator>();
    const std::string literature = standin::paths::kLiterature;
};

// The Journals tab.

TEST_F(JournalScreensTest, TheTabShowsTheRecommendedJournalsWithBadges) {
    // Follows one journal from its badge to its opening. The tap both pushes the article list and
    // writes the journal into the stored read list, and the badge is then worked out against that
    // entry.
    auto tab = NTJournalViewController::init(*context);
    auto nav = showInNavigation(tab);
    ASSERT_TRUE(idle());
    auto grid = tab->JournalView();
    ASSERT_EQ(grid->itemViews().size(), 7u) << "six recommended journals and the catalogue tile";
    EXPECT_FALSE(tab->isEditButtonShown()) << "logged out: no edit button";
    EXPECT_EQ(tab->timeString(), standin::JournalServlet::kDefaultDate);
    EXPECT_EQ(sent("getRemmendJournalByUserDeviceID").size(), 1u);
    // The third journal of the catalogue says "12": shown as N until it is opened in this period.
    EXPECT_EQ(grid->itemViews()[1]->UpadaLabel()->text(), "N");
    // Tile 1 has a count and tile 2 has null, so the pair shows that the badge depends on the
    // count and is not simply on or off for the whole grid.
    EXPECT_FALSE(grid->itemViews()[1]->UpdataNum()->isHidden());
    EXPECT_TRUE(grid->itemViews()[2]->UpdataNum()->isHidden()) << "a null count shows no badge";
    EXPECT_SCREEN_GOLDEN("journals-tab");

    tap(grid->itemViews()[1]->Btn());
    advance(1);
    auto list = std::dynamic_pointer_cast<JournalListViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    // The tile at index 1 must open its own journal, not the one at that position in the
    // catalogue.
    EXPECT_EQ(list->index(), "1003");
    const Json read = ReadPlist().getPlistList(NTJournalViewController::kReadListName);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]["time"], standin::JournalServlet::kDefaultDate);
    // The count recorded at opening equals the server's: 12 - 12 leaves 0.
    EXPECT_EQ(tab->updatanum(1), "0") << "nothing new since it was opened";
}

TEST_F(JournalScreensTest, EditModeUnsubscribesByIdAndEndsWithTheLastJournal) {
    // Being logged in must be set before the tab is made, since it decides which list is loaded
    // and whether the edit button appears.
    paperlark::testing::testSession().loggedIn = true;
    // The stand-in's own tests check the key; here any key is a subscriber of two journals.
    auto subscribed =
        std::make_shared<Json>(Json::array({{{"itemID", "1001"}, {"itemName", "中华医学杂志"}, {"updateNum", "3"}},
                                            {{"itemID", "1002"}, {"itemName", "中华内科杂志"}, {"updateNum", 3}}}));
    services.server->handle(literature, "getJournalByDefineSpecialty2", [subscribed](const standin::Request&) {
        // Built at each request from the shared list, so every load gets the same two journals
        // whatever has been cancelled. What the grid shows after a cancellation is therefore the
        // tab's own work.
        auto reply = standin::Reply::envelope(true, "", *subscribed, subscribed->size());
        reply["datestr"] = "20131214";
        return standin::Reply::json(reply);
    });
    services.server->handle(literature, "subscibeJournal",
                            [](const standin::Request&) { return standin::Reply::success("取消订阅成功"); });
    auto tab = NTJournalViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(tab->isEditButtonShown());
    auto grid = tab->JournalView();
    ASSERT_EQ(grid->itemViews().size(), 3u);

    tap(tab->editButton()->BarBtn());
    EXPECT_TRUE(tab->editButton()->BarBtn()->isSelected());
    EXPECT_TRUE(grid->itemViews()[2]->isHidden()) << "the catalogue tile hides in edit mode";
    // The list moves before the reply: the reply still removes journal 1002.
    holdReplies(literature);
    tap(grid->itemViews()[1]->deleBtn());
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing("退订中..."));
    // Journal 1002 moves from position 1 to position 0 while its reply is held. A removal by the
    // remembered position would now delete 1001; only a removal by id leaves the right journal.
    std::swap(grid->TableData()[0], grid->TableData()[1]);
    releaseReplies();
    ASSERT_TRUE(idle());
    ASSERT_EQ(grid->TableData().size(), 1u);
    EXPECT_EQ(grid->TableData()[0]["itemID"], "1001");
    EXPECT_EQ(sent("subscibeJournal").back().param("doWhat"), "cancel");
    EXPECT_EQ(sent("subscibeJournal").back().param("idArr"), "1002");

    // The first tile now belongs to 1001, the one journal left. Removing it must also end edit
    // mode, or the reader would face an empty grid with the catalogue tile still hidden.
    tap(grid->itemViews()[0]->deleBtn());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(grid->TableData().empty());
    EXPECT_FALSE(tab->editButton()->BarBtn()->isSelected()) << "the last journal ends edit mode";
    EXPECT_FALSE(tab->isEditButtonShown());
    EXPECT_FALSE(grid->itemViews().back()->isHidden());
}

// The counterpart of a successful cancellation: the progress words go, the failure is told, and
// neither the rows nor edit mode change.
TEST_F(JournalScreensTest, ARefusedUnsubscriptionSaysSoAndKeepsTheJournal) {
    paperlark::testing::testSession().loggedIn = true;
    browsetest::subscribeToTwoJournals(*services.server);
    services.server->setFailure(literature, "subscibeJournal", standin::Failure::refuse("服务维护中"));
    auto tab = NTJournalViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(idle());
    auto grid = tab->JournalView();
    ASSERT_EQ(grid->itemViews().size(), 3u);
    tap(tab->editButton()->BarBtn());
    tap(grid->itemViews()[1]->deleBtn());
    // Polls for the message from the moment of the tap, so it is seen even if it stays for only a
    // short time.
    EXPECT_TRUE(runUntil([&] { return isShowing("退订失败"); }));
    EXPECT_FALSE(isShowing("退订中..."));
    // A refusal is final; the tab does not try again by itself.
    EXPECT_EQ(sent("subscibeJournal").size(), 1u);
    EXPECT_EQ(grid->TableData().size(), 2u) << "the journal stays";
    EXPECT_TRUE(tab->editButton()->BarBtn()->isSelected()) << "still editing";
    services.server->clearFailures();
}

TEST_F(JournalScreensTest, TheTabKeepsItsCopyWhenTheListIsRefusedOrUnreadable) {
    {
        // This first tab loads normally and thereby fills the stored copy that the failing tabs
        // below fall back on.
        auto first = NTJournalViewController::init(*context);
        showInNavigation(first);
        ASSERT_TRUE(idle());
    }
    struct Case {
        standin::Failure failure;
        std::string message;
    };
    // The two failures take different paths: a refusal carries the server's own words, while an
    // unreadable reply has none and gets the general message.
    const Case cases[] = {{standin::Failure::refuse("服务维护中"), "服务维护中"},
                          {standin::Failure::nonJson(), NTDataService::kFailureMessage}};
    for (const auto& c : cases) {
        services.server->setFailure(literature, "getRemmendJournalByUserDeviceID", c.failure);
        // A new tab for each case, with no rows of its own: the six journals it shows can only
        // come from the stored copy.
        auto tab = NTJournalViewController::init(*context);
        showInNavigation(tab);
        // Waits for the request to end rather than for all activity, so the message is still there
        // to be read.
        ASSERT_TRUE(runUntil([&] { return !tab->isRequesting(); }));
        settle();
        EXPECT_TRUE(isShowing(c.message)) << c.message;
        EXPECT_EQ(tab->JournalView()->TableData().size(), 6u) << "the stored list stays";
        EXPECT_FALSE(tab->isReloading());
        advance(1);
    }
}

// Three requests are expected: the first load, the pull that is cut off, and the repeat on return.
// A total of two would mean that the reader came back to a list that was never refreshed.
TEST_F(JournalScreensTest, LeavingTheTabCancelsItsLoadAndReturningRepeatsIt) {
    auto tab = NTJournalViewController::init(*context);
    auto nav = showInNavigation(tab);
    ASSERT_TRUE(idle());
    // The hold keeps the pulled load open long enough for the tab to be covered while it runs.
    holdReplies(literature);
    pullDownGrid(tab, 150);
    ASSERT_TRUE(waitHeld());
    nav->pushViewController(ViewController::create(), false);
    settle();
    // Both flags must fall as soon as the tab is left; a leftover reloading state would keep the
    // header spinning on return.
    EXPECT_FALSE(tab->isRequesting());
    EXPECT_FALSE(tab->isReloading());
    releaseReplies();
    nav->popViewController(false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(sent("getRemmendJournalByUserDeviceID").size(), 3u) << "the cut-off load ran again";
    EXPECT_EQ(tab->JournalView()->TableData().size(), 6u);
}

// The catalogue.

TEST_F(JournalScreensTest, TheCataloguePagesAndFiltersBySpecialty) {
    // Pages through the whole catalogue first and filters afterwards, so the filter meets a list
    // that has reached its end and must start paging afresh.
    auto catalogue = JournalAllViewController::init(*context);
    showInNavigation(catalogue);
    ASSERT_TRUE(idle());
    ASSERT_EQ(catalogue->resultData().size(), 20u);
    EXPECT_FALSE(catalogue->noNext());
    EXPECT_FALSE(catalogue->footer()->isHidden());
    EXPECT_SCREEN_GOLDEN("journal-catalogue");

    ASSERT_TRUE(pullUp(catalogue->table(), "getRemmendJournalByLoginStatus"));
    ASSERT_TRUE(idle());
    // The second page brings 10 rows to the 20 already there, and with 30 the catalogue is
    // complete, so the footer goes.
    EXPECT_EQ(catalogue->resultData().size(), 30u);
    EXPECT_TRUE(catalogue->noNext());
    EXPECT_TRUE(catalogue->footer()->isHidden());
    // Further pulls at the end must send nothing: the count of requests stays at the two pages
    // already loaded.
    for (int i = 0; i < 3; ++i) {
        drag(catalogue->table(), 400);
        idle();
    }
    EXPECT_EQ(sent("getRemmendJournalByLoginStatus").size(), 2u) << "no page after the last";

    // The filter: its strip, then the fourth specialty of the panel's left column.
    ASSERT_TRUE(tapText(NTDropSelectView::kRecommendTitle));
    advance(1);
    // Rows count from 0, so row 3 is the fourth entry.
    auto choice = catalogue->dropView()->leftTable()->cellForRowAtIndexPath(IndexPath::indexPathForRow(3, 0));
    ASSERT_TRUE(choice);
    ASSERT_TRUE(tap(choice));
    ASSERT_TRUE(idle());
    ASSERT_EQ(sent("getJournalBySpecialtyID").size(), 1u);
    EXPECT_EQ(sent("getJournalBySpecialtyID")[0].param("specialtyid"), "309");
    // The filtered list starts at page 0 although the list before it had moved on to its second
    // page.
    EXPECT_EQ(sent("getJournalBySpecialtyID")[0].param("pageIndex"), "0");
    EXPECT_EQ(catalogue->resultData().size(), 2u) << "the rows are replaced";
    // The table must have been reloaded along with the data; rows out of step with resultData()
    // would let a tap reach an index that no longer exists.
    EXPECT_EQ(catalogue->table()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(catalogue->specialityAry(), "309");
}

// A specialty that holds no journal says so (a blank page says nothing); the next one's journals take the
// words' place.
TEST_F(JournalScreensTest, ASpecialtyWithoutJournalsSaysSo) {
    // The service files no journal under 肾内科.
    auto original = services.server->handler(literature, "getJournalBySpecialtyID");
    services.server->handle(literature, "getJournalBySpecialtyID", [original](const standin::Request& request) {
        // A successful reply with no rows, which the catalogue must tell apart from a failed load.
        if (request.param("specialtyid") == "306") return standin::Reply::success(Json::array(), 0);
        return original(request);
    });
    auto catalogue = JournalAllViewController::init(*context);
    showInNavigation(catalogue);
    ASSERT_TRUE(idle());
    auto strip = catalogue->dropView();
    struct Case {
        std::vector<const char*> path;  // the entries tapped on the filter's panel
        const char* specialty;
        bool filed;  // the service files journals under it
    };
    // The order counts: both cases use the same catalogue, so the second also shows that the words
    // of the first are taken away again.
    const Case cases[] = {{{"内科", "肾内科"}, "306", false}, {{"妇产科"}, "309", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.back());
        // The strip's centre is converted to window coordinates, because tapAt() takes a point and
        // not a view.
        tapAt(strip->convertRectToView(strip->bounds(), nullptr).center());
        advance(1);
        // A specialty with children needs two taps, the parent and then the child; one without is
        // chosen by the first tap.
        for (const char* entry : c.path) {
            ASSERT_TRUE(tapText(entry));
            advance(1);
        }
        ASSERT_TRUE(idle());
        ASSERT_FALSE(sent("getJournalBySpecialtyID").empty());
        ASSERT_EQ(sent("getJournalBySpecialtyID").back().param("specialtyid"), c.specialty);
        EXPECT_EQ(catalogue->resultData().empty(), !c.filed);
        EXPECT_EQ(isShowing(JournalAllViewController::kNoJournalsInSpecialty), !c.filed) << dumpScreen();
    }
}

TEST_F(JournalScreensTest, SubscribingPassesTheGates) {
    // Goes through the gates in the order a reader meets them: logged out, then two account states
    // that lead elsewhere, then one that may subscribe. Up to the last, no subscription request
    // may be sent.
    auto catalogue = JournalAllViewController::init(*context);
    auto nav = showInNavigation(catalogue);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(tap(subscribeButton(catalogue, 1)));
    EXPECT_EQ(navigator->loginPrompts, 1) << "logged out: the log-in prompt";
    EXPECT_TRUE(sent("subscibeJournal").empty());

    paperlark::testing::testSession().loggedIn = true;
    struct Gate {
        long long status;
        std::string screen;
    };
    // A status of -1 leads to the identity screen and 0 to the activation screen; 1, set further
    // down, lets the subscription through.
    for (const auto& gate :
         {Gate{-1, JournalAllViewController::kIdentityScreen}, Gate{0, JournalAllViewController::kActivationScreen}}) {
        paperlark::testing::testSession().status = gate.status;
        ASSERT_TRUE(tap(subscribeButton(catalogue, 1)));
        advance(1);
        auto pushed = std::dynamic_pointer_cast<PlaceholderScreen>(nav->topViewController());
        ASSERT_TRUE(pushed) << gate.status;
        EXPECT_EQ(pushed->kind(), gate.screen);
        // Returns to the catalogue so that the next gate starts from the same screen.
        nav->popViewController(false);
        settle();
    }
    EXPECT_TRUE(sent("subscibeJournal").empty());

    services.server->handle(literature, "subscibeJournal",
                            [](const standin::Request&) { return standin::Reply::success("订阅成功"); });
    paperlark::testing::testSession().status = 1;
    // A copy, because the subscription changes the row and the test still needs the earlier count
    // and id.
    const Json before = catalogue->resultData()[1];
    const std::string subscribers = JournalAllViewController::subscribersText(before);
    ASSERT_TRUE(isShowing(subscribers));
    ASSERT_TRUE(tap(subscribeButton(catalogue, 1)));
    ASSERT_TRUE(idle());
    ASSERT_EQ(sent("subscibeJournal").size(), 1u);
    EXPECT_EQ(sent("subscibeJournal")[0].param("idArr"), before["itemID"].get<std::string>());
    EXPECT_EQ(subscribeButton(catalogue, 1)->titleForState(StateNormal), "已订阅");
    Json after = before;
    // The expected text is built from the earlier count plus one; jsonInt() reads the number
    // whether it came as text or as a number.
    after["subscibe"] = std::to_string(jsonInt(before, "subscibe") + 1);
    EXPECT_TRUE(isShowing(JournalAllViewController::subscribersText(after))) << "one subscriber more";
    EXPECT_FALSE(isShowing(subscribers));

    // A row already subscribed sends nothing.
    ASSERT_TRUE(tap(subscribeButton(catalogue, 1)));
    ASSERT_TRUE(idle());
    EXPECT_EQ(sent("subscibeJournal").size(), 1u);
}

TEST_F(JournalScreensTest, ASubscriptionLeftWhileItRunsStillReachesTheJournalsTab) {
    paperlark::testing::testSession().loggedIn = true;
    // From here on an "add" changes the list that the tab will load next.
    auto subscribed = serveSubscriptions();
    auto tab = NTJournalViewController::init(*context);
    auto nav = showInNavigation(tab);
    ASSERT_TRUE(idle());
    ASSERT_EQ(tab->JournalView()->itemViews().size(), 3u);
    ASSERT_TRUE(tap(tab->JournalView()->itemViews().back()->Btn())) << "the catalogue tile";
    ASSERT_TRUE(idle());
    auto catalogue = std::dynamic_pointer_cast<JournalAllViewController>(nav->topViewController());
    ASSERT_TRUE(catalogue);
    // The id is read while the catalogue still exists; the test lets go of it before the reply
    // arrives.
    const std::string id = jsonText(catalogue->resultData()[2], "itemID").value_or("");
    ASSERT_FALSE(id.empty());

    // Held before the tap, so that going back happens for certain while the subscription is still
    // open.
    holdReplies(literature);
    ASSERT_TRUE(tap(subscribeButton(catalogue, 2)));
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing("订阅中..."));
    ASSERT_TRUE(tap(drawnBarButton())) << "back while the subscription runs";
    advance(1);
    ASSERT_EQ(nav->topViewController(), tab);
    // The test drops its own reference, so it does not keep the closed catalogue alive. The reply
    // must reach the tab without any help from this test.
    catalogue.reset();
    releaseReplies();
    ASSERT_TRUE(idle());
    ASSERT_EQ(sent("subscibeJournal").size(), 1u);
    // The server had two journals and has added one, so the grid's three rows below match it.
    EXPECT_EQ(subscribed->size(), 3u);
    EXPECT_EQ(tab->JournalView()->TableData().size(), 3u) << "the grid shows the new journal without a pull";
    EXPECT_TRUE(isShowing("新订期刊" + id));
}

TEST_F(JournalScreensTest, BackLeavesTheCatalogueWhileTheSubscriptionsGateWaitsForTheStatus) {
    // The reader's status is the user centre's, and its server holds the answer.
    auto reader = std::make_shared<paperlark::testing::FakeUserCentre>();
    reader->loggedIn = true;
    reader->storedKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
    paperlark::Session::install(reader);
    auto subscribed = serveSubscriptions();
    auto tab = NTJournalViewController::init(*context);
    auto nav = showInNavigation(tab);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(tap(tab->JournalView()->itemViews().back()->Btn())) << "the catalogue tile";
    ASSERT_TRUE(idle());
    auto catalogue = std::dynamic_pointer_cast<JournalAllViewController>(nav->topViewController());
    ASSERT_TRUE(catalogue);

    // A journal the reader has not subscribed to.
    long row = 0;
    // Skips rows already subscribed, since tapping one of those sends nothing and would never
    // reach the status check.
    while (row < static_cast<long>(catalogue->resultData().size()) &&
           jsonInt(catalogue->resultData()[row], "isSubscibe"))
        ++row;
    ASSERT_LT(row, static_cast<long>(catalogue->resultData().size()));
    // Scrolled to, as the reader does.
    for (int i = 0; i < 8 && !(subscribeButton(catalogue, row) && subscribeButton(catalogue, row)->window()); ++i) {
        // Short drags, looked at one by one, so the row is not carried past the screen; eight of
        // them cover up to 1200 points.
        drag(catalogue->table(), 150);
        idle();
    }
    // Only the user path is held. The literature path stays open, so a subscription sent too early
    // would show up in the requests.
    holdReplies(standin::paths::kUserNew);
    ASSERT_TRUE(tap(subscribeButton(catalogue, row)));
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing(paperlark::LoginFlows::kCheckingAccount));
    ASSERT_TRUE(tap(drawnBarButton())) << "back while the status is asked";
    advance(1);
    ASSERT_EQ(nav->topViewController(), tab);
    catalogue.reset();
    releaseReplies();
    ASSERT_TRUE(idle());
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "GetLoginBasicUserInfo").size(), 1u);
    // The status arrives after the catalogue has gone. The gate must then drop the subscription,
    // since the reader has left before it was allowed.
    EXPECT_TRUE(sent("subscibeJournal").empty()) << "no subscription for the catalogue left";
    EXPECT_EQ(nav->topViewController(), tab);
    EXPECT_EQ(subscribed->size(), 2u);
}

// After a log-out the tab loads the recommended journals; when that fails it says why, and the
// subscriptions of before stay gone.
TEST_F(JournalScreensTest, AFailedReloadAfterALogOutSaysWhyAndShowsNoEarlierJournals) {
    // The grid first shows the reader's own journals, so there is something that must not survive
    // the log-out.
    paperlark::testing::testSession().loggedIn = true;
    serveSubscriptions();
    auto tab = NTJournalViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(isShowing("中华内科杂志"));

    services.server->setFailure(literature, "", standin::Failure::serverError());
    // The session changes before the announcement, so that whoever hears it already finds the
    // reader logged out.
    paperlark::testing::testSession().loggedIn = false;
    Session::announceLoginChanged();
    ASSERT_TRUE(idle());
    advance(3);
    EXPECT_TRUE(isShowing(std::string(NTDataService::kFailureMessage) + "\n" + ListFailureNotice::kPullToRetry))
        << dumpScreen();
    EXPECT_FALSE(isShowing("中华内科杂志"));
    // All journal tiles are gone while the way into the catalogue stays.
    EXPECT_EQ(tab->JournalView()->itemViews().size(), 1u) << "the catalogue tile alone";

    // A pull that fails again brings none of them back either.
    pullDownGrid(tab, 150);
    ASSERT_TRUE(idle());
    advance(3);
    EXPECT_FALSE(isShowing("中华内科杂志"));
    EXPECT_TRUE(isShowing(std::string(NTDataService::kFailureMessage) + "\n" + ListFailureNotice::kPullToRetry));
}

// A subscription answered while the reader edits the grid reloads it; the grid stays in edit mode.
TEST_F(JournalScreensTest, AListArrivingWhileEditingKeepsTheGridInEditMode) {
    // The reply that reloads the grid is held until the reader has entered edit mode, so the new
    // tiles are built while editing and must take on that state.
    paperlark::testing::testSession().loggedIn = true;
    auto subscribed = serveSubscriptions();
    auto tab = NTJournalViewController::init(*context);
    auto nav = showInNavigation(tab);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(tap(tab->JournalView()->itemViews().back()->Btn())) << "the catalogue tile";
    ASSERT_TRUE(idle());
    auto catalogue = std::dynamic_pointer_cast<JournalAllViewController>(nav->topViewController());
    ASSERT_TRUE(catalogue);

    holdReplies(literature);
    ASSERT_TRUE(tap(subscribeButton(catalogue, 2)));
    ASSERT_TRUE(waitHeld());
    ASSERT_TRUE(tap(drawnBarButton())) << "back while the subscription runs";
    advance(1);
    ASSERT_EQ(nav->topViewController(), tab);
    catalogue.reset();
    ASSERT_TRUE(tab->isEditButtonShown());
    // Edit mode starts here, before the reply is released; the other way round, the tiles would
    // already exist when editing begins.
    tap(tab->editButton()->BarBtn());
    ASSERT_TRUE(tab->editButton()->BarBtn()->isSelected());
    releaseReplies();
    ASSERT_TRUE(idle());
    ASSERT_EQ(subscribed->size(), 3u);

    auto grid = tab->JournalView();
    ASSERT_EQ(grid->itemViews().size(), 4u) << "the reloaded grid: three journals and the catalogue tile";
    EXPECT_TRUE(tab->editButton()->BarBtn()->isSelected());
    // Written as i + 1 < size so that the last tile, the catalogue's, is left out, and an unsigned
    // size of 0 does not wrap round as size - 1 would.
    for (std::size_t i = 0; i + 1 < grid->itemViews().size(); ++i)
        EXPECT_FALSE(grid->itemViews()[i]->deleBtn()->isHidden()) << "tile " << i << " shows its delete mark";
    EXPECT_TRUE(grid->itemViews().back()->isHidden()) << "the catalogue tile stays hidden while editing";

    // Leaving edit mode must also reach the reloaded tiles, so the button and the grid have stayed
    // in step.
    tap(tab->editButton()->BarBtn());
    EXPECT_FALSE(tab->editButton()->BarBtn()->isSelected());
    EXPECT_TRUE(grid->itemViews()[0]->deleBtn()->isHidden());
    EXPECT_FALSE(grid->itemViews().back()->isHidden());
}

TEST_F(JournalScreensTest, TheCatalogueSaysWhyAPageFailed) {
    struct Case {
        standin::Failure failure;
        std::string message;
    };
    // One case has words from the server, the other has none, and each notice must end with the
    // same hint to pull again.
    const Case cases[] = {{standin::Failure::refuse("服务维护中"), "服务维护中"},
                          {standin::Failure::nonJson(), NTDataService::kFailureMessage}};
    for (const auto& c : cases) {
        services.server->setFailure(literature, "getRemmendJournalByLoginStatus", c.failure);
        // Each case opens a new catalogue whose very first page fails, so no rows hide the notice.
        auto catalogue = JournalAllViewController::init(*context);
        showInNavigation(catalogue);
        ASSERT_TRUE(runUntil([&] { return !catalogue->isReloading(); }));
        settle();
        // Said once, where the journals would be; no short message over it.
        EXPECT_TRUE(isShowing(c.message + "\n" + ListFailureNotice::kPullToRetry)) << c.message;
        EXPECT_FALSE(isShowing(c.message)) << c.message;
        advance(1);
    }
}

// One journal's articles.

TEST_F(JournalScreensTest, AJournalsArticlesPageAndKeepTodaysCopy) {
    // The first list loads all pages from the server and stores them; the second is opened on the
    // same day and starts from what was stored.
    auto list =
        JournalListViewController::initWithJournal(*context, {{"itemID", "1001"}, {"itemName", "中华医学杂志"}});
    showInNavigation(list);
    ASSERT_TRUE(idle());
    EXPECT_EQ(list->rows().size(), 20u);
    EXPECT_SCREEN_GOLDEN("journal-articles");
    for (int page = 1; page <= 2; ++page) {
        ASSERT_TRUE(pullUp(list->table(), "GetLiteratureListByMagazineName")) << page;
        ASSERT_TRUE(idle());
    }
    // Three pages: 20, 20 and 5 rows.
    EXPECT_EQ(list->rows().size(), 45u);
    EXPECT_FALSE(list->hasMore());
    const Json copy = OfflineCopy::read("中华医学杂志");
    EXPECT_EQ(copy["date"], OfflineCopy::today());
    EXPECT_EQ(OfflineCopy::today().size(), 8u) << "year, month and day with leading zeros";
    // The copy keeps the server's total as well as rows, which lets a list opened from it know
    // that more pages remain.
    EXPECT_EQ(OfflineCopy::total(copy), 45);

    auto again =
        JournalListViewController::initWithJournal(*context, {{"itemID", "1001"}, {"itemName", "中华医学杂志"}});
    showInNavigation(again);
    ASSERT_TRUE(idle());
    EXPECT_EQ(sent("GetLiteratureListByMagazineName").size(), 3u) << "today's copy: no request";
    // The list starts again with one page of 20 out of 45, so it must still offer more.
    EXPECT_EQ(again->rows().size(), 20u);
    EXPECT_TRUE(again->hasMore());
    ASSERT_TRUE(pullUp(again->table(), "GetLiteratureListByMagazineName"));
    ASSERT_TRUE(idle());
    // Page 0 came from the copy, so the first request of this list is for page 1. Asking for page
    // 0 would show the same articles twice.
    EXPECT_EQ(sent("GetLiteratureListByMagazineName").back().param("pageIndex"), "1");

    // A row still in view after the next page came (the list stays where it was read).
    const auto shown = again->table()->indexPathsForVisibleRows();
    ASSERT_FALSE(shown.empty());
    const Json& row = again->rows()[std::size_t(shown.back().row)];
    ASSERT_TRUE(tapText(jsonText(row, "itemName").value_or("?")));
    // The recording navigator received the id of the tapped row, and only that one.
    EXPECT_EQ(navigator->articles, std::vector<std::string>{jsonText(row, "itemID").value_or("")});
    EXPECT_EQ(again->readIds().size(), 1u);
}

TEST_F(JournalScreensTest, AnEmptyJournalAndAFullPageEndPaging) {
    for (const char* id : {"1002", "1016"}) {
        auto list = JournalListViewController::initWithJournal(
            *context, {{"itemID", id}, {"itemName", std::string("期刊") + id}});
        showInNavigation(list);
        ASSERT_TRUE(idle());
        // Neither journal may offer another page after its first load, or the footer would promise
        // articles that never come.
        EXPECT_FALSE(list->hasMore()) << id;
    }
}

TEST_F(JournalScreensTest, ARefusedOrUnreadableArticleListFallsBackToTheCopy) {
    {
        // Loads the journal once without a failure, so that a stored copy exists before the
        // refreshes below fail.
        auto list =
            JournalListViewController::initWithJournal(*context, {{"itemID", "1001"}, {"itemName", "中华医学杂志"}});
        showInNavigation(list);
        ASSERT_TRUE(idle());
    }
    struct Case {
        standin::Failure failure;
        std::string message;
    };
    const Case cases[] = {{standin::Failure::refuse("期刊不存在"), "期刊不存在"},
                          {standin::Failure::nonJson(), NTDataService::kFailureMessage}};
    for (const auto& c : cases) {
        services.server->setFailure(literature, "GetLiteratureListByMagazineName", c.failure);
        auto list =
            JournalListViewController::initWithJournal(*context, {{"itemID", "1001"}, {"itemName", "中华医学杂志"}});
        showInNavigation(list);
        ASSERT_TRUE(idle());
        // Opening the list may or may not have sent a request, so the refresh is recognised by a
        // count above this one.
        const auto before = sent("GetLiteratureListByMagazineName").size();
        drag(list->table(), -200);  // pulled down to refresh
        // Waits for the request before waiting for the end of loading: isLoading() can still be
        // false just after the drag, and the second wait alone would pass too early.
        ASSERT_TRUE(runUntil([&] { return sent("GetLiteratureListByMagazineName").size() > before; }));
        ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
        settle();
        EXPECT_TRUE(isShowing(c.message)) << c.message;
        EXPECT_EQ(list->rows().size(), 20u) << "the stored copy, not an empty list";
        // Reads the copy back from storage, since rows on screen alone would not show that the
        // failed reply left it untouched.
        EXPECT_EQ(OfflineCopy::rows(OfflineCopy::read("中华医学杂志")).size(), 20u) << "the copy is not overwritten";
        advance(1);
    }
}

// In edit mode each journal's delete disc sits on its tile's corner, a finger's room to tap around it: the
// cover, with the name printed on it, shows but for its corner.
TEST_F(JournalScreensTest, EditModesDeleteDiscsLeaveTheCoversShowing) {
    paperlark::testing::testSession().loggedIn = true;
    // Supplies two journals, the number counted at the end.
    serveSubscriptions();
    auto tab = NTJournalViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(tab->isEditButtonShown());
    ASSERT_TRUE(tap(tab->editButton()->BarBtn()));
    window()->layoutIfNeeded();
    int journals = 0;
    for (const auto& tile : tab->JournalView()->itemViews()) {
        // The catalogue tile is hidden in edit mode and has no disc to measure.
        if (tile->isHidden() || !tile->deleBtn()) continue;
        ++journals;
        const auto& disc = tile->deleBtn();
        ASSERT_FALSE(disc->isHidden());
        EXPECT_EQ(disc->frame().size, Size(50, 50)) << "a finger's room";
        // The button is larger than the picture it draws. The limits below apply to the drawn
        // disc, and both rectangles are brought into the tile's coordinates before they are
        // compared.
        const Rect picture = disc->convertRectToView(disc->imageRect(), tile);
        const Rect cover = tile->Btn()->convertRectToView(tile->Btn()->bounds(), tile);
        // The overlap starts at the cover's own origin only if the disc lies over its top left
        // corner; the 12-point limits then keep it off the printed name.
        const Rect covered = picture.intersection(cover);
        EXPECT_EQ(covered.origin, cover.origin) << "the disc sits on the corner";
        EXPECT_LE(covered.width(), 12) << "the disc covers the cover's top";
        EXPECT_LE(covered.height(), 12);
    }
    // Guards the loop: if every tile were skipped, none of the checks in it would have run.
    EXPECT_EQ(journals, 2);
}

// The edit button as drawn on the red bar: a bin to start editing, a check to end it.
TEST_F(JournalScreensTest, TheEditButtonDrawsABinAndThenACheck) {
    paperlark::testing::testSession().loggedIn = true;
    serveSubscriptions();
    auto tab = NTJournalViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(tab->isEditButtonShown());
    auto button = tab->editButton()->BarBtn();
    // The colour drawn at (x, y) of the button's 26-point picture, as fractions of its size, and the
    // bar's own colour beside the picture.
    const auto drawnAt = [&](float fx, float fy) {
        window()->layoutIfNeeded();
        const Rect picture = button->convertRectToView(button->imageRect(), nullptr);
        EXPECT_EQ(picture.size, Size(26, 26));
        // Drawn at scale 2, so each point is doubled on its way to a pixel: 0.5 across is 13
        // points from the picture's left edge, or 26 pixels.
        const Surface surface = Renderer::renderView(*window(), {320, 480}, 2);
        return surface.pixelAt(int(2 * (picture.x() + fx * 26)), int(2 * (picture.y() + fy * 26)));
    };
    const Color barColour = drawnAt(-0.1f, 0.5f);
    // The limits leave room for blended edges, so a stroke need not be pure white to count.
    const auto white = [](const Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; };
    const auto bar = [&](const Color& c) {
        return std::abs(c.r - barColour.r) < 0.08f && std::abs(c.g - barColour.g) < 0.08f &&
               std::abs(c.b - barColour.b) < 0.08f;
    };
    // If the bar itself were white, every check for a white stroke would pass without a picture.
    ASSERT_FALSE(white(barColour));

    // The bin: its lid and its left wall in white, the bar showing between its grooves.
    EXPECT_TRUE(white(drawnAt(0.5f, 0.26f))) << "the lid";
    EXPECT_TRUE(white(drawnAt(0.285f, 0.6f))) << "the left wall";
    EXPECT_TRUE(bar(drawnAt(0.45f, 0.5f))) << "between the grooves";
    EXPECT_TRUE(bar(drawnAt(0.15f, 0.5f))) << "no disc of its own";

    // The same button now has to draw its selected picture; the sample points below are chosen to
    // tell a check from the bin.
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(button->isSelected());
    // The check: its elbow and the end of its long stroke in white, the bar above the elbow.
    EXPECT_TRUE(white(drawnAt(0.42f, 0.74f))) << "the elbow";
    EXPECT_TRUE(white(drawnAt(0.8f, 0.32f))) << "the long stroke";
    EXPECT_TRUE(bar(drawnAt(0.5f, 0.25f))) << "nothing above the elbow";
    EXPECT_TRUE(bar(drawnAt(0.42f, 0.5f)));
}

}  // namespace

// The mouse wheel one notch at a time, each notch its own short drag, down a journal's list past its
// first page: the list only ever moves on, and the next page is added under the rows read so far.
TEST_F(JournalScreensTest, TheWheelNotchByNotchKeepsThePlaceAcrossTheNextPage) {
    auto list =
        JournalListViewController::initWithJournal(*context, {{"itemID", "1001"}, {"itemName", "中华医学杂志"}});
    showInNavigation(list);
    ASSERT_TRUE(idle());
    ASSERT_EQ(list->rows().size(), 20u);
    auto table = list->table();
    // Keeps the lowest place reached so far, against which every later notch is measured.
    float furthest = table->contentOffset().y;
    for (int notch = 1; notch <= 40; ++notch) {
        wheel(table, -1);
        // Waits just longer than the wheel's quiet time, so the drag of one notch ends before the
        // next begins.
        advance(HostPointer::kWheelQuietTime + 0.05);
        idle();
        advance(1);
        const float at = table->contentOffset().y;
        // One point of slack allows for rounding. A jump back when the next page is added would be
        // far larger.
        ASSERT_GE(at, furthest - 1) << "notch " << notch << " moved the list back from " << furthest << " to " << at;
        furthest = std::max(furthest, at);
    }
    // Two pages and no more: 40 notches must not run on into the third.
    EXPECT_EQ(list->rows().size(), 40u) << "the second page under the first";
    // Without this check a list that never moved would satisfy every comparison in the loop.
    EXPECT_GT(furthest, 1200);
}
