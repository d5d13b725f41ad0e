// The journal pages' controls that nothing shows: the Journals tab's older category table and the
// article list's subscribe button with its log-in panel. Readers never see them; a table that uses
// the category source, or a press of the unplaced button, still works against the stand-in.
#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/JournalSubscriptionCell.h"
#include "browse/NTJournalViewController.h"
#include "core/data/ReadPlist.h"
#include "core/data/tests/FakeUserCentre.h"
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ColorUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

// Stands in for the navigator so that a log-in request is counted instead of opening a screen.
// Returning true tells the caller that the prompt was shown. The fixture makes one per test, so
// the count starts at 0.
class PromptCounter : public Navigator {
public:
    bool showLoginPrompt(const std::shared_ptr<ViewController>&) override {
        ++prompts;
        return true;
    }
    int prompts = 0;
};

// Holds the session, navigator and server answers that the tests switch while a page is open. The
// session's answers are functions put in place mid-test, so one page can be seen logged out and
// then logged in without being rebuilt.
class UnreachedJournalControls : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        JournalListViewController::registerScreen();
        Navigator::setShared(navigator);
    }
    void TearDown() override {
        paperlark::Session::install(nullptr);
        ScreenTest::TearDown();
    }
    // Sets the answer for the requests that follow, so a test calls it again before each press
    // whose outcome should differ. The flag is captured by value because the handler runs after
    // this call has returned.
    void answerSubscriptions(bool accept) {
        services.server->handle(literature, "subscibeJournal", [accept](const standin::Request&) {
            return accept ? standin::Reply::success("ok") : standin::Reply::failure("不行");
        });
    }
    // Requests pile up over the whole test and are not cleared between presses. That is why a test
    // looks at the count after the first press and at back() after later ones.
    std::vector<standin::Request> sent() const { return services.server->requestsFor(literature, "subscibeJournal"); }
    // The records mix their types on purpose: "subscibe" is the string "7" in one and the number 2
    // in the next, and "isSubscibe" is a number or a string. Journal 903 has no count, impact
    // factor or new mark, so it exercises the missing fields. Each call builds a fresh value that
    // a test can change freely.
    static Json categories() {
        return Json::array({
            {{"id", "11"},
             {"cname", "心血管"},
             {"child", Json::array({
                           {{"itemID", "901"},
                            {"itemName", "心脏杂志"},
                            {"subscibe", "7"},
                            {"impact_f_forIOS", "3.2"},
                            {"isNew", 1},
                            {"isSubscibe", 0}},
                           {{"itemID", "902"},
                            {"itemName", "高血压研究"},
                            {"subscibe", 2},
                            {"impact_f_forIOS", "null"},
                            {"isNew", 0},
                            {"isSubscibe", 1}},
                       })}},
            {{"id", "12"},
             {"cname", "肿瘤"},
             {"child", Json::array({
                           {{"itemID", "903"}, {"itemName", "肿瘤学进展"}, {"isSubscibe", "0"}},
                       })}},
        });
    }
    // The tab with a category table on show, as the strip's second page would hold it.
    void showCategoryTable() {
        // The tab goes into a navigation controller first, because the table takes its size from
        // the tab's view and an opened row is looked for on top of that controller.
        tab = NTJournalViewController::init();
        nav = showInNavigation(tab);
        settle();
        tab->setTableData(categories());
        source = tab->categoryTableSource();
        table = TableView::initWithFrame(tab->view()->bounds(), TableViewStyle::Plain);
        table->setDataSource(source);
        // The source must be a table delegate as well: the cast gives null otherwise, and the
        // tests select rows through table->delegate().
        table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(source));
        tab->view()->addSubview(table);
        table->reloadData();
        // Layout is forced here so that the rows have their cells before a test asks for them.
        window()->layoutIfNeeded();
    }
    // Takes the row first and the section second: cell(0, 1) is the first journal of the second
    // category, 903. The result is null when the table has no such cell or it is of another class.
    std::shared_ptr<JournalSubscriptionCell> cell(long row, long section) {
        return std::dynamic_pointer_cast<JournalSubscriptionCell>(
            table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, section)));
    }

    std::shared_ptr<PromptCounter> navigator = std::make_shared<PromptCounter>();
    const std::string literature = standin::paths::kLiterature;
    std::shared_ptr<NTJournalViewController> tab;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TableViewDataSource> source;
    std::shared_ptr<TableView> table;
};

TEST_F(UnreachedJournalControls, NeitherPageShowsThem) {
    auto tabPage = NTJournalViewController::init();
    auto tabNav = showInNavigation(tabPage);
    // Waits for the page's loading to end, so that something missing is missing from the finished
    // page and not merely late.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(tabPage->scrollAnyView(), nullptr);
    EXPECT_TRUE(findAll<TableView>().empty());
    EXPECT_FALSE(isShowing("更多.."));

    auto list =
        JournalListViewController::initWithJournal({{"itemName", "心脏杂志"}, {"itemID", "1001"}, {"isSubscibe", 0}});
    tabNav->pushViewController(list, false);
    ASSERT_TRUE(waitIdle());
    ASSERT_NE(list->rightButton(), nullptr);
    // The button is made but has no parent view, while the log-in panel below is made and only
    // hidden. The two are kept off the page in different ways.
    EXPECT_EQ(list->rightButton()->superview(), nullptr);
    ASSERT_NE(list->loginView(), nullptr);
    EXPECT_TRUE(list->loginView()->isHidden());
    EXPECT_FALSE(isShowing("免费注册"));
}

TEST_F(UnreachedJournalControls, TheCategoryTableGroupsJournalsUnderTheirHeaders) {
    ReadPlist store;
    ASSERT_TRUE(
        PropertyList::write(store.getListPath(NTJournalViewController::kAllReadListName), Json::array({"902"})));
    showCategoryTable();
    // Journal 902 is in the read list before the rows are filled again, which is what turns its
    // title grey (#AAAAAA) further down. 901 is left out and keeps its background image.
    tab->writeReadHistoryWithID("902", NTJournalViewController::kAllReadListName);
    table->reloadData();
    window()->layoutIfNeeded();

    EXPECT_EQ(tab->numberOfSectionsInTableView(*table), 2);
    EXPECT_EQ(tab->tableViewNumberOfRowsInSection(*table, 0), 2);
    EXPECT_EQ(tab->tableViewNumberOfRowsInSection(*table, 1), 1);
    EXPECT_FLOAT_EQ(tab->tableViewHeightForHeaderInSection(*table, 0), 38);
    EXPECT_TRUE(isShowing("心血管"));
    EXPECT_TRUE(isShowing("更多.."));

    auto first = cell(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel()->text(), "心脏杂志");
    EXPECT_EQ(first->subscriptionLabel()->text(), "已有7人订阅");
    EXPECT_FALSE(first->influenceNumber()->isHidden());
    EXPECT_EQ(first->subscriptionButton()->titleForState(StateNormal), "免费订阅");
    EXPECT_NE(first->backgroundImage()->image(), nullptr);  // new, not opened yet
    auto second = cell(1, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->influenceNumber()->isHidden());  // "null"
    EXPECT_EQ(second->subscriptionButton()->titleForState(StateNormal), "已订阅");
    EXPECT_EQ(second->titleLabel()->textColor(), colorWithHexString("#AAAAAA"));

    // Without categories there are no headers.
    tab->setTableData(Json::array());
    // Section 0 no longer exists at this point, so the method has to cope with an index past the
    // end of the list. The table is not reloaded: the height comes from the tab's current data.
    EXPECT_FLOAT_EQ(tab->tableViewHeightForHeaderInSection(*table, 0), 0);
}

TEST_F(UnreachedJournalControls, ARowOpensTheJournalAndRecordsIt) {
    showCategoryTable();
    table->delegate()->tableViewDidSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    // Lets the push finish before the top controller is read.
    advance(1);
    auto opened = std::dynamic_pointer_cast<JournalListViewController>(nav->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->title(), "心脏杂志");
    EXPECT_EQ(opened->index(), "901");
    EXPECT_EQ(opened->isSubscibe(), 0);
    ReadPlist store;
    // The journal has "isNew" 1, so one opening puts 901 in both lists: all that were read, and
    // the new ones that were read.
    EXPECT_EQ(store.getPlistList(NTJournalViewController::kAllReadListName), Json::array({"901"}));
    EXPECT_EQ(store.getPlistList(NTJournalViewController::kNewReadListName), Json::array({"901"}));
    nav->popToRootViewController(false);
    settle();

    // A journal no longer new leaves that list again.
    Json data = categories();
    // This changes the test's own copy, which the tab sees only through setTableData. The next
    // selection takes 901 out of the second list and leaves an empty array there.
    data[0]["child"][0]["isNew"] = 0;
    tab->setTableData(data);
    table->delegate()->tableViewDidSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(store.getPlistList(NTJournalViewController::kNewReadListName), Json::array());
}

TEST_F(UnreachedJournalControls, ARowSubscribesWhenLoggedIn) {
    showCategoryTable();
    paperlark::testing::testSession().loggedIn = [] { return false; };
    // Logged out, the press ends at the navigator's prompt and no request goes out.
    tap(cell(0, 1)->subscriptionButton());
    EXPECT_EQ(navigator->prompts, 1);
    EXPECT_TRUE(sent().empty());

    paperlark::testing::testSession().loggedIn = [] { return true; };
    answerSubscriptions(false);
    tap(cell(0, 1)->subscriptionButton());
    // The waiting view may not exist yet on the first rounds, so it is checked before its label is
    // read.
    ASSERT_TRUE(runUntil([&] { return tab->waitingView() && tab->waitingView()->label()->text() == "订阅失败"; }));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].param("doWhat"), "add");
    EXPECT_EQ(sent()[0].param("idArr"), "903");
    // A refusal leaves the record as it was; the mark changes only once the server has accepted.
    EXPECT_EQ(tab->TableData()[1]["child"][0]["isSubscibe"], "0");
    advance(1);  // the message goes

    answerSubscriptions(true);
    // The cell is fetched anew for each press and check, since the table may have replaced it
    // after the data changed.
    tap(cell(0, 1)->subscriptionButton());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(tab->TableData()[1]["child"][0]["isSubscibe"], "1");
    // 903 came without a count, so the missing value counts as 0 and one subscription makes it
    // "1", stored as a string.
    EXPECT_EQ(tab->TableData()[1]["child"][0]["subscibe"], "1");
    EXPECT_EQ(cell(0, 1)->subscriptionButton()->titleForState(StateNormal), "已订阅");
}

TEST_F(UnreachedJournalControls, TheListsButtonSubscribesAndUnsubscribes) {
    auto list =
        JournalListViewController::initWithJournal({{"itemName", "心脏杂志"}, {"itemID", "1001"}, {"isSubscibe", 0}});
    auto listNav = showInNavigation(list);
    ASSERT_TRUE(waitIdle());

    paperlark::testing::testSession().loggedIn = [] { return false; };
    // The action is called directly because the button is in no view and cannot be tapped. Logged
    // out, this page opens its own panel instead of asking the navigator.
    list->isSubscibeAction();
    EXPECT_FALSE(list->loginView()->isHidden());
    EXPECT_TRUE(isShowing("免费注册"));
    Responder::sendAction("doOther", list, nullptr);
    EXPECT_TRUE(list->loginView()->isHidden());

    paperlark::testing::testSession().loggedIn = [] { return true; };
    // An account status and the screen it leads to. Status -1 and 0 each push a screen in place of
    // subscribing; 1, set after the loop, lets the request through.
    struct Gate {
        long long status;
        std::string screen;
    };
    for (const auto& gate :
         {Gate{-1, JournalAllViewController::kIdentityScreen}, Gate{0, JournalAllViewController::kActivationScreen}}) {
        paperlark::testing::testSession().status = [s = gate.status] { return s; };
        list->isSubscibeAction();
        advance(1);
        // The pushed screen is a placeholder whose kind() tells which screen was asked for.
        auto pushed = std::dynamic_pointer_cast<PlaceholderScreen>(listNav->topViewController());
        ASSERT_TRUE(pushed) << gate.status;
        EXPECT_EQ(pushed->kind(), gate.screen);
        listNav->popViewController(false);
        settle();
    }
    EXPECT_TRUE(sent().empty());

    paperlark::testing::testSession().status = [] { return 1LL; };
    int reloads = 0;
    NotificationCenter::defaultCenter()->addObserver("isReloadTable", [&](const Notification&) { ++reloads; });
    // One press: the server's answer, the command expected, the message shown and the mark
    // afterwards. The steps depend on their order, as each starts from the mark left by the one
    // before: 0 stays 0 when refused, becomes 1, stays 1 when the cancel is refused, then returns
    // to 0. The current mark decides between "add" and "cancel".
    struct Step {
        bool accept;
        const char* doWhat;
        const char* message;
        long after;
    };
    for (const auto& step : {Step{false, "add", "订阅失败", 0}, Step{true, "add", "订阅成功", 1},
                             Step{false, "cancel", "取消订阅失败", 1}, Step{true, "cancel", "取消订阅成功", 0}}) {
        SCOPED_TRACE(step.message);
        answerSubscriptions(step.accept);
        list->isSubscibeAction();
        ASSERT_TRUE(
            runUntil([&] { return list->waitingView() && list->waitingView()->label()->text() == step.message; }));
        EXPECT_EQ(sent().back().param("doWhat"), step.doWhat);
        EXPECT_EQ(sent().back().param("idArr"), "1001");
        EXPECT_EQ(list->isSubscibe(), step.after);
        advance(1);
    }
    // Four presses give two notifications: only the accepted add and the accepted cancel post one.
    EXPECT_EQ(reloads, 2);
    EXPECT_NE(list->rightButton()->imageForState(StateNormal), nullptr);
}

}  // namespace
