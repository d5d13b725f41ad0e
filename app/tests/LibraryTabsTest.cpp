// The Collections and My-literature tabs and the keyword and favourite screens with the whole
// application behind them: what a logged-in user sees, what a log-in or log-out switches, and that the
// server and the application agree after editing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "article/ToolBarView.h"
#include "browse/CleaningTableView0Cell.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/ReadPlist.h"
#include "core/net/NTDataService.h"
#include "core/screens/ListBinding.h"
#include "core/screens/TwoListsScreen.h"
#include "core/views/ViewEnvironment.h"
#include "library/FavoritesViewController.h"
#include "library/KeywordRowCell.h"
#include "library/KeywordViewController.h"
#include "library/LibraryScreens.h"
#include "library/NTArchivesViewController.h"
#include "library/NTMyViewController.h"
#include "library/SetFavoriteViewController.h"
#include "library/SetKeywordViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "stand-in/servlets/ArticleServlet.h"
#include "stand-in/servlets/CollectionServlet.h"
#include "stand-in/servlets/KeywordServlet.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark::testing {
namespace {

using namespace platform;

class LibraryTabsTest : public AppScreenTest {
protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        registerLibraryScreens(*context);
        // The accounts the user centre's servlet logs in with, so that a log-in on its screens and a
        // key issued here name the same reader.
        accounts = services.accounts;
    }
    // Launches with the user centre itself behind the log-in, past the chooser, and taps the tab
    // titled title; its navigation.
    std::shared_ptr<NavigationController> launchOnTab(const std::string& title) {
        Session::install(nullptr);
        ApplicationConfig::set("isSprcialty", true, true);
        launchPastPicture();
        EXPECT_TRUE(waitIdle());
        auto bar = findFirst<TabBar>();
        if (!bar) return nullptr;
        for (int i = 0; i < int(bar->items().size()); ++i)
            if (auto button = bar->buttonAtIndex(i); button && button->currentTitle() == title) tap(button);
        EXPECT_TRUE(waitIdle());
        return app->TabBar() ? std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController())
                             : nullptr;
    }
    // Back along the bar's back button until screen is on top again.
    ::testing::AssertionResult backTo(const std::shared_ptr<NavigationController>& nav,
                                      const std::shared_ptr<ViewController>& screen) {
        for (int i = 0; i < 4 && nav->topViewController() != screen; ++i) {
            if (!tap(drawnBarButton())) return ::testing::AssertionFailure() << "no back button";
            advance(1);
            if (!waitIdle()) return ::testing::AssertionFailure() << "never idle";
        }
        if (nav->topViewController() != screen)
            return ::testing::AssertionFailure() << "not back from " << nav->topViewController()->className() << "\n"
                                                 << dumpScreen();
        return ::testing::AssertionSuccess();
    }
    // From the tab's first screen: the me button, 退出登录 on the me page and the dialog's 退出.
    ::testing::AssertionResult logOutFromMe(const std::shared_ptr<NavigationController>& nav) {
        if (auto opened = tapMeButton(nav); !opened) return opened;
        if (!tapText("退出登录")) return ::testing::AssertionFailure() << "no 退出登录 on the me page";
        if (!tapAlertButton("退出")) return ::testing::AssertionFailure() << "no 退出 in the dialog";
        if (!waitIdle()) return ::testing::AssertionFailure() << "the log-out's replies never came";
        advance(2);
        return ::testing::AssertionSuccess();
    }
    void logIn(long long user) {
        userCentre->loggedIn = true;
        userCentre->storedKey = accounts->issueKey(user);
        userCentre->userID = std::to_string(user);
    }
    void logOut() {
        userCentre->loggedIn = false;
        userCentre->storedKey = accounts->issueKey(0);
        userCentre->userID.reset();
    }
    std::vector<standin::Request> sent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kLiterature, m);
    }
    static std::vector<std::string> idsOf(const Json& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(jsonText(row, "itemID").value_or(""));
        return out;
    }
    static std::vector<std::string> keywordsOf(const Json& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(jsonText(row, "keyword").value_or(""));
        return out;
    }
    // Deletes a row of an editing table as a person does: the row's delete control, then the red
    // confirmation button, which must read "删除".
    bool deleteRow(const std::shared_ptr<TableView>& table, long row) {
        auto cell = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0));
        if (!cell) return false;
        // The round minus sits in the middle of the row's left indent.
        const Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        tapAt({frame.minX() + 19, frame.midY()});
        return isShowing("删除") && tapText("删除");
    }
    // Every row's delete control ends before the row's title (tag 10001) begins, as drawn.
    ::testing::AssertionResult controlsClearTheTitles(const std::shared_ptr<TableView>& table) {
        const auto cells = table->visibleCells();
        if (cells.empty()) return ::testing::AssertionFailure() << "no rows";
        for (const auto& cell : cells) {
            auto control = cell->editingControl();
            auto title = cell->viewWithTag(10001);
            if (!control || !title) return ::testing::AssertionFailure() << "a row without control or title";
            const Rect c = control->convertRectToView(control->bounds(), nullptr);
            const Rect t = title->convertRectToView(title->bounds(), nullptr);
            if (c.maxX() > t.minX())
                return ::testing::AssertionFailure() << "the control ends at " << c.maxX() << ", the title '"
                                                     << title->dumpText() << "' begins at " << t.minX();
        }
        return ::testing::AssertionSuccess();
    }
    // Each row of keyword management reads "关联", the count, "篇文献" left to right after the keyword,
    // none of them under another or under the row's delete confirmation, as drawn.
    static ::testing::AssertionResult phraseReadsInOrder(const std::shared_ptr<TableView>& table) {
        const auto cells = table->visibleCells();
        if (cells.empty()) return ::testing::AssertionFailure() << "no rows";
        for (const auto& cell : cells) {
            std::vector<Rect> parts;
            for (long tag : {10001L, 100021L, 10002L, 100022L}) {
                auto label = std::dynamic_pointer_cast<Label>(cell->viewWithTag(tag));
                if (!label) return ::testing::AssertionFailure() << "a row without the label " << tag;
                parts.push_back(label->convertRectToView(label->bounds(), nullptr));
            }
            for (std::size_t i = 1; i < parts.size(); ++i)
                if (parts[i - 1].maxX() > parts[i].minX() + 0.01f)
                    return ::testing::AssertionFailure()
                           << "part " << i << " begins at " << parts[i].minX() << ", before part " << i - 1
                           << " ends at " << parts[i - 1].maxX();
            if (auto confirm = cell->deleteConfirmationButton()) {
                const Rect c = confirm->convertRectToView(confirm->bounds(), nullptr);
                if (parts.back().maxX() > c.minX())
                    return ::testing::AssertionFailure() << "\"篇文献\" ends at " << parts.back().maxX()
                                                         << " under the confirmation from " << c.minX();
            }
        }
        return ::testing::AssertionSuccess();
    }
    Json serverFavourites(const std::string& key) {
        standin::Request request;
        request.method = "POST";
        request.path = standin::paths::kLiterature;
        request.params = {{"m", "GetLiteratureListByUserFav"}, {"sessionKey", key}};
        const auto reply = services.server->respond(request);
        return Json::parse(reply.body, nullptr, false)["obj"];
    }
    static bool hasRowsShown(const std::shared_ptr<ListBinding>& list, const std::shared_ptr<TableView>& table) {
        return list && !list->rows().empty() && table && !table->visibleCells().empty();
    }
    // The home list's row whose title is shown with text, as drawn.
    std::shared_ptr<CleaningTableView0Cell> homeRowShowing(const std::string& text) const {
        for (auto view = findTextContaining(text); view; view = view->superview())
            if (auto cell = std::dynamic_pointer_cast<CleaningTableView0Cell>(view)) return cell;
        return nullptr;
    }
    // Whether a home row draws the favourite mark beside its title.
    static bool marked(const std::shared_ptr<CleaningTableView0Cell>& row) {
        return row && !row->headImage()->isHidden() && !row->headImage()->frame().isEmpty() &&
               row->headImage()->image();
    }
    // The service removes a favourite as another device of the user's would ask it to.
    void removeOnAnotherDevice(const std::string& key, const std::string& itemUID) {
        standin::Request request;
        request.method = "POST";
        request.path = standin::paths::kLiterature;
        request.params = {{"m", "SubmitUserFavData"},
                          {"groupName", "literature"},
                          {"type", "cancel"},
                          {"uid", itemUID},
                          {"sessionKey", key}};
        services.server->respond(request);
    }
    std::shared_ptr<standin::UserAccounts> accounts;
};

TEST_F(LibraryTabsTest, LoggedOutTheMyLiteratureTabOffersTheLogInAndAsksForNothing) {
    logOut();
    auto tab = NTMyViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("登 录"));
    ASSERT_TRUE(tapText(NTMyViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(sent("GetLiteratureListByUserFav").empty());
    EXPECT_TRUE(sent("GetUserKeywordList").empty());
    EXPECT_TRUE(tab->isRightNeedReload() == false);
    {
        // The button the empty page calls 『编辑』 is drawn as a pencil writing on a page, not a plus:
        // white on the pencil's stroke, none where a plus's upright bar would stand.
        auto edit = drawnBarButton(true);
        ASSERT_TRUE(edit);
        const Rect at = edit->convertRectToView(edit->bounds(), nullptr);
        const Surface drawn = renderView(*window(), window()->bounds().size, 1);
        auto white = [&](float fx, float fy) {
            const Color c = drawn.pixelAt(int(at.x() + at.width() * fx), int(at.y() + at.height() * fy));
            return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        };
        EXPECT_TRUE(white(0.65f, 0.37f)) << "no pencil";
        EXPECT_FALSE(white(0.5f, 0.35f)) << "a plus";
    }
    ASSERT_TRUE(tap(drawnBarButton(true)));
    advance(0.5);
    EXPECT_TRUE(isShowing("免费注册")) << "the log-in prompt instead of keyword management";
    EXPECT_EQ(tab->navigationController()->viewControllers().size(), 1u);
}

// The panel's log-in button, drawn in a table its list draws, still opens the log-in screen.
TEST_F(LibraryTabsTest, ThePanelsLogInButtonOpensTheLogInScreen) {
    logOut();
    registerUserCentreScreens(*context);
    auto tab = NTMyViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tapText("登 录"));
    advance(1);
    std::shared_ptr<ViewController> shown = tab->navigationController();
    while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
    ASSERT_NE(shown, tab->navigationController()) << "a flow presented over the tab";
    auto flow = std::dynamic_pointer_cast<NavigationController>(shown);
    ASSERT_TRUE(flow);
    EXPECT_TRUE(std::dynamic_pointer_cast<ULoginViewController>(flow->topViewController()));
}

TEST_F(LibraryTabsTest, LoggingInAndOutSwitchesWhatTheTabShows) {
    auto nav = launchOnTab(NTMyViewController::kTitle);
    ASSERT_TRUE(nav);
    auto tab = std::dynamic_pointer_cast<NTMyViewController>(nav->topViewController());
    ASSERT_TRUE(tab);
    EXPECT_TRUE(isShowing("登 录"));
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(backTo(nav, tab));
    const Json doctorFavourites = serverFavourites(accounts->issueKey(standin::UserAccounts::kDoctorId));
    ASSERT_FALSE(doctorFavourites.empty());
    EXPECT_EQ(tab->list(true)->rows().size(), doctorFavourites.size());
    EXPECT_TRUE(isShowing(jsonText(doctorFavourites[0], "itemName").value_or("")));

    // The keyword page with the counts of related articles.
    ASSERT_TRUE(tapText(NTMyViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(keywordsOf(tab->list(false)->rows()), standin::KeywordServlet::sampleKeywords());
    const auto count = standin::KeywordServlet::articlesFor(*services.catalog, "糖尿病").size();
    auto cells = findAll<KeywordRowCell>();
    ASSERT_FALSE(cells.empty());
    bool counted = false;
    for (const auto& cell : cells)
        counted = counted ||
                  (cell->keywordLabel()->text() == "糖尿病" && cell->countLabel()->text() == std::to_string(count));
    EXPECT_TRUE(counted);

    // Logged out on the me page: back on the tab the rows go and the panels come, without a request.
    const std::size_t keywordAsks = sent("GetUserKeywordList").size();
    ASSERT_TRUE(logOutFromMe(nav));
    const std::size_t favouriteAsks = sent("GetLiteratureListByUserFav").size();
    ASSERT_TRUE(backTo(nav, tab));
    EXPECT_TRUE(tab->list(false)->rows().empty());
    EXPECT_TRUE(isShowing("登 录"));
    EXPECT_EQ(sent("GetUserKeywordList").size(), keywordAsks);
    ASSERT_TRUE(tapText(NTMyViewController::kLeftTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(tab->list(true)->rows().empty());
    EXPECT_EQ(sent("GetLiteratureListByUserFav").size(), favouriteAsks);

    // Another user logs in: their own lists, never the first user's.
    const std::string studentKey = accounts->issueKey(standin::UserAccounts::kStudentId);
    standin::Request remove;
    remove.method = "POST";
    remove.path = standin::paths::kLiterature;
    remove.params = {{"m", "SubmitUserFavData"},
                     {"sessionKey", studentKey},
                     {"groupName", "literature"},
                     {"type", "cancel"},
                     {"uid", jsonText(doctorFavourites[0], "itemUID").value_or("")}};
    services.server->respond(remove);
    ASSERT_TRUE(logInFromMe(nav, "13800000002"));
    ASSERT_TRUE(backTo(nav, tab));
    EXPECT_EQ(idsOf(tab->list(true)->rows()), idsOf(serverFavourites(studentKey)));
    EXPECT_EQ(tab->list(true)->rows().size() + 1, doctorFavourites.size());
}

TEST_F(LibraryTabsTest, ARefusedReplyKeepsTheListsShown) {
    logIn(standin::UserAccounts::kDoctorId);
    auto tab = NTMyViewController::init(*context);
    showInNavigation(tab);
    ASSERT_TRUE(waitIdle());
    const std::size_t shown = tab->list(true)->rows().size();
    ASSERT_GT(shown, 0u);
    // Pulled down, the list is asked again and refused.
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav",
                                standin::Failure::refuse("维护中"));
    const std::size_t asked = sent("GetLiteratureListByUserFav").size();
    drag(tab->leftTable(), -200);
    ASSERT_TRUE(waitIdle());
    EXPECT_GT(sent("GetLiteratureListByUserFav").size(), asked) << "the tab asked again";
    EXPECT_EQ(tab->list(true)->rows().size(), shown);

    // The favourites screen: a refusal neither empties the list nor its stored copy.
    auto favourites = FavoritesViewController::init(*context);
    services.server->clearFailures();
    showInNavigation(favourites);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(favourites->rows().size(), shown);
    EXPECT_EQ(favourites->offlineCopyName(), std::string("收藏") + std::to_string(standin::UserAccounts::kDoctorId));
    // Each time the list shows again (back from its editing screen) it asks again.
    auto showAgain = [&] {
        ASSERT_TRUE(tap(drawnBarButton(true)));
        ASSERT_TRUE(waitIdle());
        ASSERT_NE(favourites->navigationController()->topViewController(), favourites);
        const std::size_t before = sent("GetLiteratureListByUserFav").size();
        ASSERT_TRUE(tap(drawnBarButton()));
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(favourites->navigationController()->topViewController(), favourites);
        EXPECT_GT(sent("GetLiteratureListByUserFav").size(), before);
    };
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav",
                                standin::Failure::refuse("维护中"));
    showAgain();
    EXPECT_EQ(favourites->rows().size(), shown);
    EXPECT_EQ(ReadPlist().getShelfList(ReadPlist::kKeptListShelf, favourites->offlineCopyName(), "").size(), shown);
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav", standin::Failure::drop());
    showAgain();
    EXPECT_EQ(favourites->rows().size(), shown) << "the stored copy after a failure";
}

TEST_F(LibraryTabsTest, AListWhoseFirstLoadFailsSaysSoAndAPullLoadsIt) {
    logIn(standin::UserAccounts::kDoctorId);
    const std::string failed = std::string(NTDataService::kFailureMessage) + "\n" + UNewTableView::kPullToRetry;
    struct Case {
        const char* m;
        std::function<std::shared_ptr<TwoListsScreen>()> make;
    } cases[] = {
        {"getLiteraturegroupByLoginStatus", [this] { return NTArchivesViewController::init(*context); }},
        {"GetLiteratureListByUserFav", [this] { return NTMyViewController::init(*context); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        services.server->setFailure(standin::paths::kLiterature, c.m, standin::Failure::serverError());
        auto tab = c.make();
        showInNavigation(tab);
        ASSERT_TRUE(waitIdle());
        advance(3);  // the short message has gone
        ASSERT_FALSE(hasRowsShown(tab->list(true), tab->leftTable()));
        EXPECT_TRUE(isShowing(failed)) << "the empty list says why and how to try again";
        EXPECT_FALSE(isShowing(UNewTableView::kNothingFavText)) << "a failure is not an empty list";

        services.server->clearFailures();
        drag(tab->leftTable(), -200);
        ASSERT_TRUE(waitIdle());
        advance(1);
        EXPECT_TRUE(hasRowsShown(tab->list(true), tab->leftTable()));
        EXPECT_FALSE(isShowing(failed));
    }
}

TEST_F(LibraryTabsTest, KeywordsAreAddedRemovedAndListedWithCounts) {
    logIn(standin::UserAccounts::kDoctorId);
    int changes = 0;
    NotificationCenter::defaultCenter()->addObserver("MyThemeIsChange", [&](const Notification&) { ++changes; });
    // Keyword management is reached from the followed-keyword list's compose button; coming back to
    // it from the list asks for the keywords again.
    auto list = KeywordViewController::init(*context);
    auto flow = showInNavigation(list);
    ASSERT_TRUE(waitIdle());
    // Back on the list (which lists the keywords without a failure), then keyword management, whose
    // listing meets failure when one is given.
    auto manage = [&](std::optional<standin::Failure> failure =
                          std::nullopt) -> std::shared_ptr<SetKeywordViewController> {
        services.server->clearFailures();
        if (flow->topViewController() != list) {
            tap(drawnBarButton());
            EXPECT_TRUE(waitIdle());
            advance(1);
        }
        if (failure) services.server->setFailure(standin::paths::kLiterature, "GetUserKeywordList", *failure);
        tap(drawnBarButton(true));
        EXPECT_TRUE(waitIdle());
        advance(1);
        return std::dynamic_pointer_cast<SetKeywordViewController>(flow->topViewController());
    };
    auto screen = manage();
    ASSERT_TRUE(screen);
    EXPECT_EQ(keywordsOf(screen->keywords()), standin::KeywordServlet::sampleKeywords());
    EXPECT_FLOAT_EQ(screen->tableView()->frame().height(), 120);
    EXPECT_TRUE(SetKeywordViewController::hasOpenedMark());

    // An empty field asks nothing; a keyword with signs reaches the server as one value.
    ASSERT_TRUE(tapText("添加"));
    EXPECT_TRUE(isShowing("没有要添加的关键字"));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(typeText(screen->textField(), "a&b=c+d 脓毒症"));
    ASSERT_TRUE(tapText("添加"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("AddKeyword").back().param("keyword"), "a&b=c+d 脓毒症");
    EXPECT_EQ(keywordsOf(screen->keywords()).back(), "a&b=c+d 脓毒症");
    EXPECT_EQ(screen->textField()->text(), "");
    EXPECT_EQ(changes, 1);

    // In edit mode each row makes room for its delete control.
    EXPECT_SCREEN_GOLDEN("keyword-editing");
    EXPECT_TRUE(controlsClearTheTitles(screen->tableView()));
    EXPECT_TRUE(phraseReadsInOrder(screen->tableView()));
    {
        // While "删除" waits on a row, that row's phrase stays whole beside it.
        auto cell = screen->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(cell);
        const Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        tapAt({frame.minX() + 19, frame.midY()});
        ASSERT_TRUE(isShowing("删除"));
        settle();
        EXPECT_TRUE(phraseReadsInOrder(screen->tableView()));
        tapAt({frame.minX() + 19, frame.midY()});
        settle();
        ASSERT_FALSE(cell->showingDeleteConfirmation());
        // Escape takes a waiting "删除" away first and leaves the screen where it is.
        tapAt({frame.minX() + 19, frame.midY()});
        ASSERT_TRUE(cell->showingDeleteConfirmation());
        ASSERT_TRUE(pressKey(platform::HostKey::Escape));
        advance(1);
        EXPECT_FALSE(cell->showingDeleteConfirmation());
        EXPECT_EQ(flow->topViewController(), screen);
    }
    ASSERT_TRUE(deleteRow(screen->tableView(), 0));
    EXPECT_EQ(changes, 2) << "at sending";
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(changes, 3) << "and at success";
    const std::vector<std::string> after = {"高血压", "肺癌", "a&b=c+d 脓毒症"};
    EXPECT_EQ(keywordsOf(screen->keywords()), after);

    // A refused list or removal keeps the keywords shown.
    screen = manage(standin::Failure::refuse("维护中"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(keywordsOf(screen->keywords()), after);
    services.server->setFailure(standin::paths::kLiterature, "RemoveKeyword", standin::Failure::refuse("维护中"));
    ASSERT_TRUE(deleteRow(screen->tableView(), 0));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(keywordsOf(screen->keywords()), after);
    EXPECT_TRUE(isShowing("删除操作失败"));
    ASSERT_TRUE(tapAlertButton("确定"));

    // A list reply that carries a list is shown whatever its resultObj says; one without a list keeps
    // the keywords shown.
    screen = manage(
        standin::Failure::body(R"({"resultObj":{"result":false},"obj":[{"keyword":"心衰","numrelationfiles":7}]})"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(keywordsOf(screen->keywords()), std::vector<std::string>{"心衰"});
    EXPECT_TRUE(isShowing("心衰"));
    screen = manage(standin::Failure::body(R"({"resultObj":{"result":true}})"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(keywordsOf(screen->keywords()), after);
    services.server->clearFailures();

    // The tab's keyword page follows the change when it is shown again.
    services.server->clearFailures();
    auto tab = NTMyViewController::init(*context);
    showInNavigation(tab);
    settle();
    ASSERT_TRUE(tapText(NTMyViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(keywordsOf(tab->list(false)->rows()), after);
}

TEST_F(LibraryTabsTest, AFavouriteRemovedWhileEditingLeavesTheServerAndTheApplicationAgreed) {
    logIn(standin::UserAccounts::kDoctorId);
    const std::string key = *userCentre->storedKey;
    int finishes = 0;
    NotificationCenter::defaultCenter()->addObserver("favoriteFinish", [&](const Notification&) { ++finishes; });
    auto screen = SetFavoriteViewController::init(*context);
    screen->setTitle("整理收藏夹");
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    // The list the screen was sent became the favourites (announced once); the count starts here.
    EXPECT_EQ(finishes, 1);
    finishes = 0;
    const Json before = serverFavourites(key);
    ASSERT_EQ(screen->favourites(), before);
    EXPECT_FLOAT_EQ(screen->tableView()->frame().height(), SetFavoriteViewController::tableHeightFor(before.size()));

    EXPECT_TRUE(controlsClearTheTitles(screen->tableView()));
    {
        // While "删除" waits on a row, the row's title ends before it, cut with "…".
        auto cell = screen->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(cell);
        const Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        tapAt({frame.minX() + 19, frame.midY()});
        ASSERT_TRUE(cell->showingDeleteConfirmation());
        window()->layoutIfNeeded();
        auto title = std::dynamic_pointer_cast<Label>(cell->viewWithTag(10001));
        // The confirmation as drawn on the row: the button showing "删除".
        std::shared_ptr<platform::Button> button;
        for (const auto& view : cell->subviews())
            if (auto shown = std::dynamic_pointer_cast<platform::Button>(view);
                shown && !shown->isHidden() && shown->currentTitle() == "删除")
                button = shown;
        ASSERT_TRUE(title && button);
        const Rect t = title->convertRectToView(title->bounds(), nullptr);
        const Rect b = button->convertRectToView(button->bounds(), nullptr);
        EXPECT_LE(t.maxX(), b.minX()) << title->text();
        const auto lines = title->displayedLines();
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_NE(lines[0].text, title->text()) << "a title short enough to fit tests nothing";
        EXPECT_EQ(lines[0].text.substr(lines[0].text.size() - std::string("…").size()), "…") << lines[0].text;
        tapAt({frame.minX() + 19, frame.midY()});
        settle();
        ASSERT_FALSE(cell->showingDeleteConfirmation());
    }
    const std::string removed = jsonText(before[0], "itemUID").value_or("");
    ASSERT_TRUE(deleteRow(screen->tableView(), 0));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("删除成功"));
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(finishes, 1);
    const Json after = serverFavourites(key);
    EXPECT_EQ(after.size() + 1, before.size());
    EXPECT_EQ(screen->favourites(), after);
    Json uids = Json::array();
    for (const auto& item : after) uids.push_back(item["itemUID"]);
    EXPECT_EQ(app->appServices().favorites().favoriteArray(), uids);
    EXPECT_FALSE(app->appServices().favorites().hasFavoriteID(removed));

    // A refusal shows the reason and changes nothing.
    services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData", standin::Failure::refuse("稍后再试"));
    ASSERT_TRUE(deleteRow(screen->tableView(), 0));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("删除失败"));
    EXPECT_TRUE(isShowing("稍后再试"));
    EXPECT_EQ(serverFavourites(key), after);
    EXPECT_EQ(app->appServices().favorites().favoriteArray(), uids);
    EXPECT_EQ(finishes, 1);
}

// A favourite added on an article page shows on the My-literature tab, on 收藏 and on 整理收藏夹, and each
// change of the favourites costs one request for their list, however many of those screens show them.
TEST_F(LibraryTabsTest, AFavouriteAddedOnAnArticleShowsOnEveryFavouritesScreenOneRequestAChange) {
    auto nav = launchOnTab(NTMyViewController::kTitle);
    ASSERT_TRUE(nav);
    auto tab = std::dynamic_pointer_cast<NTMyViewController>(nav->topViewController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(backTo(nav, tab));
    const std::string key = accounts->issueKey(standin::UserAccounts::kDoctorId);
    const Json before = serverFavourites(key);
    ASSERT_EQ(idsOf(tab->list(true)->rows()), idsOf(before));

    // An article of the home tab that is no favourite yet, starred on its page.
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(0)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    auto homeNav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(homeNav && homeNav != nav);
    auto home = homeNav->topViewController();
    ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
    ASSERT_TRUE(tap(findTextContaining("Meta分析")));
    ASSERT_TRUE(waitIdle());
    ASSERT_NE(homeNav->topViewController(), home);
    auto star = findFirst<ToolBarView>();
    ASSERT_TRUE(star);
    ASSERT_FALSE(star->favoritesView()->isSelected()) << "the article is no favourite yet";
    const std::size_t asked = sent("GetLiteratureListByUserFav").size();
    ASSERT_TRUE(tap(star->favoritesView()));
    ASSERT_TRUE(runUntil([&] { return isShowing("收藏成功"); }));
    ASSERT_TRUE(waitIdle());
    const Json added = serverFavourites(key);
    ASSERT_EQ(added.size(), before.size() + 1);
    const std::string name = jsonText(added.back(), "itemName").value_or("");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(sent("GetLiteratureListByUserFav").size(), asked) << "the star's reply carried the favourites";
    ASSERT_TRUE(backTo(homeNav, home));

    // The tab asks once and shows it.
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(3)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(app->TabBar()->selectedViewController(), nav);
    EXPECT_EQ(idsOf(tab->list(true)->rows()), idsOf(added));
    EXPECT_TRUE(isShowing(name));
    EXPECT_EQ(sent("GetLiteratureListByUserFav").size(), asked + 1);

    // 收藏, then its editing screen: each shows it, asking once as it comes.
    auto favourites = FavoritesViewController::init(*context);
    nav->pushViewController(favourites, true);
    advance(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(idsOf(favourites->rows()), idsOf(added));
    EXPECT_TRUE(isShowing(name));
    EXPECT_EQ(sent("GetLiteratureListByUserFav").size(), asked + 2);
    ASSERT_TRUE(tap(drawnBarButton(true)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    auto editing = std::dynamic_pointer_cast<SetFavoriteViewController>(nav->topViewController());
    ASSERT_TRUE(editing);
    EXPECT_EQ(idsOf(editing->favourites()), idsOf(added));
    EXPECT_TRUE(isShowing(name));
    EXPECT_EQ(sent("GetLiteratureListByUserFav").size(), asked + 3);

    // Deleted there (the last row, scrolled into view): the editing screen and 收藏 beneath it take the
    // new list from one request.
    drag(editing->tableView(), 1000);
    advance(1);
    ASSERT_TRUE(deleteRow(editing->tableView(), long(added.size()) - 1)) << added.size() << " favourites";
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(idsOf(editing->favourites()), idsOf(before));
    EXPECT_FALSE(isShowing(name));
    EXPECT_EQ(idsOf(favourites->rows()), idsOf(before));
    EXPECT_EQ(sent("GetLiteratureListByUserFav").size(), asked + 4);

    // Back on 收藏 and on the tab, each shows the list without it.
    ASSERT_TRUE(backTo(nav, favourites));
    EXPECT_EQ(idsOf(favourites->rows()), idsOf(before));
    EXPECT_FALSE(isShowing(name));
    ASSERT_TRUE(backTo(nav, tab));
    EXPECT_EQ(idsOf(tab->list(true)->rows()), idsOf(before));
    EXPECT_FALSE(isShowing(name));
}

TEST_F(LibraryTabsTest, AKeywordAcceptedWithoutAListShowsAndIsAnnounced) {
    logIn(standin::UserAccounts::kDoctorId);
    int changes = 0;
    NotificationCenter::defaultCenter()->addObserver("MyThemeIsChange", [&](const Notification&) { ++changes; });
    auto flow = showInNavigation(KeywordViewController::init(*context));
    ASSERT_TRUE(waitIdle());
    tap(drawnBarButton(true));
    ASSERT_TRUE(waitIdle());
    advance(1);
    auto screen = std::dynamic_pointer_cast<SetKeywordViewController>(flow->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_EQ(keywordsOf(screen->keywords()), standin::KeywordServlet::sampleKeywords());
    EXPECT_FALSE(isShowing("脓毒症"));

    // The service takes the keyword and says so, but sends no list with it; its list holds it now.
    Json rows = Json::array();
    for (const auto& word : standin::KeywordServlet::sampleKeywords())
        rows.push_back({{"keyword", word}, {"numrelationfiles", 1}});
    rows.push_back({{"keyword", "脓毒症"}, {"numrelationfiles", 3}});
    services.server->setFailure(standin::paths::kLiterature, "AddKeyword",
                                standin::Failure::body(R"({"resultObj":{"result":true}})"));
    services.server->setFailure(standin::paths::kLiterature, "GetUserKeywordList",
                                standin::Failure::body(Json{{"resultObj", {{"result", true}}}, {"obj", rows}}.dump()));
    ASSERT_TRUE(typeText(screen->textField(), "脓毒症"));
    ASSERT_TRUE(tapText("添加"));
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_TRUE(isShowing("脓毒症"));
    EXPECT_EQ(keywordsOf(screen->keywords()), keywordsOf(rows)) << "the keywords shown before stay";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(screen->textField()->text(), "");

    // A refusal adds nothing and announces nothing.
    services.server->setFailure(standin::paths::kLiterature, "AddKeyword", standin::Failure::refuse("关键词太多"));
    ASSERT_TRUE(typeText(screen->textField(), "心衰"));
    ASSERT_TRUE(tapText("添加"));
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_FALSE(isShowing("心衰"));
    EXPECT_EQ(changes, 1);
}

TEST_F(LibraryTabsTest, TheFollowedKeywordsShowTheListAReplyCarriesWhateverItsFlag) {
    logIn(standin::UserAccounts::kDoctorId);
    services.server->setFailure(
        standin::paths::kLiterature, "GetUserKeywordList",
        standin::Failure::body(
            R"({"resultObj":{"result":false,"reason":"部分结果"},"obj":[{"keyword":"心衰","numrelationfiles":7}]})"));
    showInNavigation(KeywordViewController::init(*context));
    ASSERT_TRUE(waitIdle());
    settle();
    EXPECT_TRUE(isShowing("心衰"));
    EXPECT_TRUE(isShowing("7"));
    EXPECT_FALSE(isShowing("部分结果"));
    EXPECT_FALSE(isShowing(NTDataService::kFailureMessage));

    // That list is the one kept: a later reply without a list is a failure, after which the kept list shows.
    services.server->setFailure(standin::paths::kLiterature, "GetUserKeywordList",
                                standin::Failure::body(R"({"resultObj":{"result":false,"reason":"维护中"}})"));
    showInNavigation(KeywordViewController::init(*context));
    ASSERT_TRUE(waitIdle());
    settle();
    EXPECT_TRUE(isShowing("心衰"));
}

TEST_F(LibraryTabsTest, TheEmptyTextsFollowOnlyAnAnswerWithoutRows) {
    logIn(standin::UserAccounts::kDoctorId);
    struct Case {
        const char* m;
        const char* empty;
        std::function<std::shared_ptr<ViewController>()> make;
    } cases[] = {
        {"GetLiteratureListByUserFav", "还没有收藏的文献", [this] { return FavoritesViewController::init(*context); }},
        {"GetUserKeywordList", "还没有关注的主题词", [this] { return KeywordViewController::init(*context); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        // While the first reply is awaited, nothing says the list is empty.
        holdReplies(standin::paths::kLiterature);
        showInNavigation(c.make());
        ASSERT_TRUE(waitHeld());
        settle();
        EXPECT_FALSE(isShowing(c.empty));
        releaseReplies();
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(isShowing(c.empty)) << "the reader has items";
        // A failure is not an empty list either.
        services.server->setFailure(standin::paths::kLiterature, c.m, standin::Failure::serverError());
        showInNavigation(c.make());
        ASSERT_TRUE(waitIdle());
        advance(3);
        EXPECT_FALSE(isShowing(c.empty));
        // An answer without rows is.
        services.server->setFailure(standin::paths::kLiterature, c.m,
                                    standin::Failure::body(R"({"resultObj":{"result":true},"obj":[],"numRows":0})"));
        showInNavigation(c.make());
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(isShowing(c.empty));
        services.server->clearFailures();
    }
}

// The favourites are the reply's "obj", whatever its "result" says, on 收藏 and on 整理收藏夹.
TEST_F(LibraryTabsTest, AFavouritesReplyRefusedWithRowsShowsTheRows) {
    logIn(standin::UserAccounts::kDoctorId);
    const Json rows = Json::array({Json{{"itemID", "f1"}, {"itemUID", "fu1"}, {"itemName", "拒绝里的收藏一"}},
                                   Json{{"itemID", "f2"}, {"itemUID", "fu2"}, {"itemName", "拒绝里的收藏二"}}});
    services.server->handle(standin::paths::kLiterature, "GetLiteratureListByUserFav", [rows](const standin::Request&) {
        return standin::Reply::json(standin::Reply::envelope(false, "维护中", rows, 2));
    });
    const std::function<std::shared_ptr<ViewController>()> screens[] = {
        [this] { return FavoritesViewController::init(*context); },
        [this] {
            auto screen = SetFavoriteViewController::init(*context);
            screen->setTitle("整理收藏夹");
            return screen;
        },
    };
    for (const auto& make : screens) {
        auto screen = make();
        SCOPED_TRACE(screen->className());
        showInNavigation(screen);
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(isShowing("拒绝里的收藏一"));
        EXPECT_TRUE(isShowing("拒绝里的收藏二"));
        EXPECT_FALSE(isShowing("维护中"));
    }
}

TEST_F(LibraryTabsTest, ADeletionAcceptedWithoutAListTakesOnlyThatFavouritesMark) {
    logIn(standin::UserAccounts::kDoctorId);
    const std::string key = *userCentre->storedKey;
    auto screen = SetFavoriteViewController::init(*context);
    screen->setTitle("整理收藏夹");
    showInNavigation(screen);
    ASSERT_TRUE(waitIdle());
    const Json before = serverFavourites(key);
    ASSERT_GE(before.size(), 2u);
    app->appServices().favorites().loadFavoriteData();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(app->appServices().favorites().favoriteArray().size(), before.size());
    // A favourite added on an article page since: the set holds its mark, the list held here does not.
    Json marks = app->appServices().favorites().favoriteArray();
    marks.push_back("added-on-a-page");
    app->appServices().favorites().favoriteArray(marks);

    const std::string removed = jsonText(before[0], "itemUID").value_or("");
    services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData",
                                standin::Failure::body(R"({"resultObj":{"result":true}})"));
    // The list the screen asks for again is held: the marks are what the deletion's answer left.
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav", standin::Failure::hang());
    ASSERT_TRUE(deleteRow(screen->tableView(), 0));
    ASSERT_TRUE(runUntil([&] { return isShowing("删除成功"); }));
    ASSERT_TRUE(tapAlertButton("确定"));
    Json expected = Json::array();
    for (const auto& id : marks)
        if (jsonTextValue(id).value_or("") != removed) expected.push_back(id);
    EXPECT_EQ(app->appServices().favorites().favoriteArray(), expected) << "the other favourites keep their marks";
    EXPECT_FALSE(app->appServices().favorites().hasFavoriteID(removed));
    EXPECT_TRUE(app->appServices().favorites().hasFavoriteID(jsonText(before[1], "itemUID").value_or("")));
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
}

TEST_F(LibraryTabsTest, OnlyAnAcceptedListReplacesTheStoredFavouritesTheEditingScreenShowsFirst) {
    logIn(standin::UserAccounts::kDoctorId);
    const std::string key = *userCentre->storedKey;
    const Json before = serverFavourites(key);
    ASSERT_FALSE(before.empty());
    auto open = [&] {
        auto screen = SetFavoriteViewController::init(*context);
        screen->setTitle("整理收藏夹");
        showInNavigation(screen);
        return screen;
    };
    ASSERT_TRUE(waitIdle());
    open();
    ASSERT_TRUE(waitIdle());
    for (const char* body : {R"({"resultObj":{"result":false,"reason":"维护中"}})", R"({"resultObj":{"result":true}})",
                             R"({"resultObj":{"result":true},"obj":"[]"})"}) {
        SCOPED_TRACE(body);
        services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav",
                                    standin::Failure::body(body));
        open();
        ASSERT_TRUE(waitIdle());
        // Then the service cannot be reached: the screen shows what the last list left.
        services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav",
                                    standin::Failure::serverError());
        auto screen = open();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(screen->favourites(), before);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), long(before.size()));
    }
}

TEST_F(LibraryTabsTest, TheFavouritesEditButtonIsAPictureAndTheEditingTableStopsAt416) {
    logIn(standin::UserAccounts::kDoctorId);
    Json eleven = Json::array();
    for (int i = 0; i < 11; ++i)
        eleven.push_back({{"itemID", "f" + std::to_string(i)},
                          {"itemUID", "fu" + std::to_string(i)},
                          {"itemName", "收藏" + std::to_string(i)}});
    services.server->handle(standin::paths::kLiterature, "GetLiteratureListByUserFav",
                            [eleven](const standin::Request&) { return standin::Reply::success(eleven, 11); });
    auto list = FavoritesViewController::init(*context);
    showInNavigation(list);
    ASSERT_TRUE(waitIdle());
    // Rows lie on the row picture.
    auto row = list->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(row);
    auto rowPicture = ViewEnvironment::imageNamed("80ListBg.png");
    ASSERT_TRUE(rowPicture);
    ASSERT_TRUE(row->contentView()->backgroundColor().pattern);
    EXPECT_EQ(row->contentView()->backgroundColor().pattern->rgba(), rowPicture->rgba());
    // The edit button shows its picture and no text.
    auto items = list->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    auto edit = std::dynamic_pointer_cast<Button>(items.front()->customView());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->dumpText(), "");
    EXPECT_FALSE(isShowing("编辑"));
    auto editPicture = ViewEnvironment::imageNamed("subscribe03_edit.png");
    ASSERT_TRUE(editPicture && edit->currentImage());
    EXPECT_EQ(edit->currentImage()->rgba(), editPicture->rgba());
    tap(edit);
    advance(1);
    auto screen =
        std::dynamic_pointer_cast<SetFavoriteViewController>(list->navigationController()->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(isShowing("整理收藏夹"));
    EXPECT_FLOAT_EQ(screen->tableView()->frame().height(), 416) << "eleven rows, the table scrolls";
}

TEST_F(LibraryTabsTest, TheRecommendedCollectionsFollowTheLogIn) {
    auto nav = launchOnTab(NTArchivesViewController::kTitle);
    ASSERT_TRUE(nav);
    auto tab = std::dynamic_pointer_cast<NTArchivesViewController>(nav->topViewController());
    ASSERT_TRUE(tab);
    ASSERT_FALSE(tab->list(true)->rows().empty());
    const Json outFirst = tab->list(true)->rows()[0];
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(backTo(nav, tab));
    ASSERT_FALSE(tab->list(true)->rows().empty());
    EXPECT_NE(tab->list(true)->rows()[0]["itemID"], outFirst["itemID"]);
    EXPECT_EQ(jsonInt(tab->list(true)->rows()[0], "isSubscibe"), 1);
}

TEST_F(LibraryTabsTest, TheOpenedMarkIsKeptInsideTheCachesFolderAndTheStrayFileIsTakenOver) {
    logIn(standin::UserAccounts::kDoctorId);
    const std::string inside = Sandbox::caches() + "/applicationConfigPop.plist";
    const std::string stray = Sandbox::library() + "/CachesapplicationConfigPop.plist";
    const std::string key = "keyset" + Bundle::main().shortVersion();
    struct Case {
        const char* why;
        std::optional<Json> strayMarks;  // the file an earlier version left beside the caches folder
    } cases[] = {
        {"no earlier file", std::nullopt},
        {"an earlier version's mark", Json{{"keyset0.9", "1"}}},
        {"this version's mark", Json{{key, "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox::removePath(inside);
        if (c.strayMarks) {
            ASSERT_TRUE(PropertyList::write(stray, *c.strayMarks));
        }

        // The keyword page shows its hint only while keyword management was never opened.
        auto list = KeywordViewController::init(*context);
        showInNavigation(list);
        settle();
        EXPECT_EQ(isShowing(KeywordViewController::kHint), !(c.strayMarks && c.strayMarks->contains(key)));
        ASSERT_TRUE(waitIdle(5));
        advance(2);
        EXPECT_FALSE(Sandbox::fileExists(stray)) << "the stray file is taken over and removed";

        // Keyword management opened from the bar button of the My-literature tab's keyword page.
        auto tab = NTMyViewController::init(*context);
        showInNavigation(tab);
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(tapText("主题词"));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(tapLabel("整理关键词"));
        advance(1);
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(
            std::dynamic_pointer_cast<SetKeywordViewController>(tab->navigationController()->topViewController()));
        const Json marks = PropertyList::readObject(inside);
        EXPECT_EQ(jsonText(marks, key), "1");
        const Json earlier = c.strayMarks.value_or(Json::object());
        for (const auto& [k, v] : earlier.items()) {
            EXPECT_EQ(marks.value(k, Json()), v) << k;
        }
        EXPECT_FALSE(Sandbox::fileExists(stray));
        EXPECT_FALSE(Sandbox::fileExists(Sandbox::caches() + "applicationConfigPop.plist"));
    }
}

TEST_F(LibraryTabsTest, TheKeywordHintShowsUntilKeywordManagementWasOpened) {
    logIn(standin::UserAccounts::kDoctorId);
    auto list = KeywordViewController::init(*context);
    auto flow = showInNavigation(list);
    settle();
    EXPECT_TRUE(isShowing(KeywordViewController::kHint));
    ASSERT_TRUE(waitIdle(5));
    advance(2);
    EXPECT_FALSE(isShowing(KeywordViewController::kHint));
    EXPECT_EQ(list->rows().size(), standin::KeywordServlet::sampleKeywords().size());

    // Keyword management opened once (its compose button) and left: no hint on coming back.
    ASSERT_TRUE(tap(drawnBarButton(true)));
    ASSERT_TRUE(waitIdle());
    advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<SetKeywordViewController>(flow->topViewController()));
    ASSERT_TRUE(tap(drawnBarButton()));
    settle();
    ASSERT_EQ(flow->topViewController(), list);
    EXPECT_FALSE(isShowing(KeywordViewController::kHint));
    advance(1);
    EXPECT_FALSE(isShowing(KeywordViewController::kHint));
}

// The followed-keyword screen draws its own rows: words in grey 0.2 with "关联" left-aligned and a grey
// line, where the my-literature tab's rows are lighter.
TEST_F(LibraryTabsTest, TheFollowedKeywordListDrawsItsOwnRows) {
    logIn(standin::UserAccounts::kDoctorId);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ViewController>()> open;
        const char* words;
        TextAlignment related;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"followed keywords", [this] { return KeywordViewController::init(*context); }, "#333333", TextAlignment::Left,
         "#AAAAAA"},
        {"my-literature tab",
         [this]() -> std::shared_ptr<ViewController> {
             auto tab = NTMyViewController::init(*context);
             showInNavigation(tab);
             EXPECT_TRUE(waitIdle());
             tap(findText("主题词"));
             return tab;
         },
         "#AAAAAA", TextAlignment::Center, "#DDDDDD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.open();
        if (!screen->navigationController()) showInNavigation(screen);
        ASSERT_TRUE(waitIdle(5));
        advance(3);
        std::shared_ptr<KeywordRowCell> cell;
        for (const auto& shown : findAll<KeywordRowCell>())
            if (shown->keywordLabel()->text() == "糖尿病") cell = shown;
        ASSERT_TRUE(cell);
        auto related = findLabelIn<Label>(cell, "关联");
        auto articles = findLabelIn<Label>(cell, "篇文章");
        ASSERT_TRUE(related && articles);
        const Color words = Color::fromHex(c.words);
        for (const auto& label : {related, articles}) {
            EXPECT_NEAR(label->textColor().r, words.r, 0.01) << label->text();
            EXPECT_NEAR(label->textColor().g, words.g, 0.01) << label->text();
        }
        EXPECT_NEAR(cell->keywordLabel()->textColor().r, 0.2, 0.01);
        EXPECT_EQ(related->textAlignment(), c.related);
        // The line drawn along the row's foot.
        const Surface drawn = renderView(*cell, cell->bounds().size, 2);
        const Color foot = drawn.pixelAt(int(cell->bounds().width()), 79);
        const Color line = Color::fromHex(c.line);
        EXPECT_NEAR(foot.r, line.r, 0.02);
        EXPECT_NEAR(foot.g, line.g, 0.02);
    }
}

// A long keyword with a count of five digits: on both screens that list followed keywords the keyword
// ends before "关联", which reads before the count and "篇文献", as drawn.
TEST_F(LibraryTabsTest, ALongKeywordWithALargeCountEndsBeforeItsCount) {
    logIn(standin::UserAccounts::kDoctorId);
    const std::string keyword = "慢性阻塞性肺疾病急性加重期合并呼吸衰竭的无创通气治疗";
    services.server->setFailure(
        standin::paths::kLiterature, "GetUserKeywordList",
        standin::Failure::body(
            Json{{"resultObj", {{"result", true}}}, {"obj", {{{"keyword", keyword}, {"numrelationfiles", 12345}}}}}
                .dump()));
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ViewController>()> open;
    };
    const std::vector<Case> cases = {
        {"followed keywords", [this] { return KeywordViewController::init(*context); }},
        {"my-literature tab",
         [this]() -> std::shared_ptr<ViewController> {
             auto tab = NTMyViewController::init(*context);
             showInNavigation(tab);
             EXPECT_TRUE(waitIdle());
             tap(findText("主题词"));
             return tab;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.open();
        if (!screen->navigationController()) showInNavigation(screen);
        ASSERT_TRUE(waitIdle(5));
        advance(3);
        std::shared_ptr<KeywordRowCell> cell;
        for (const auto& shown : findAll<KeywordRowCell>())
            if (shown->keywordLabel()->text() == keyword && shown->window()) cell = shown;
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->countLabel()->text(), "12345");
        const auto drawn = [](const std::shared_ptr<View>& v) { return v->convertRectToView(v->bounds(), nullptr); };
        const Rect word = drawn(cell->keywordLabel());
        const Rect related = drawn(findLabelIn<Label>(cell, "关联"));
        const Rect count = drawn(cell->countLabel());
        const Rect articles = drawn(findLabelIn<Label>(cell, "篇文章"));
        EXPECT_GT(word.width(), 40) << "the keyword still shows";
        EXPECT_LE(word.maxX(), related.minX()) << "the keyword runs under 关联";
        EXPECT_LE(related.maxX(), count.minX());
        EXPECT_LE(count.maxX(), articles.minX() + 0.01f);
    }
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

// The star answers when the service does: held, the button stays as it was; the page closed meanwhile
// and another article opened, the answer still reaches the favourites: the list marks it, its page
// opens starred, and the My-literature tab shows it without a pull.
TEST_F(LibraryTabsTest, AFavouriteAnsweredAfterItsPageClosedStillReachesTheFavourites) {
    auto nav = launchOnTab(NTMyViewController::kTitle);
    ASSERT_TRUE(nav);
    auto tab = std::dynamic_pointer_cast<NTMyViewController>(nav->topViewController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(backTo(nav, tab));
    const std::string key = accounts->issueKey(standin::UserAccounts::kDoctorId);
    const Json before = serverFavourites(key);

    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(0)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    auto homeNav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(homeNav && homeNav != nav);
    auto home = homeNav->topViewController();
    ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
    auto row = homeRowShowing("Meta分析");
    ASSERT_TRUE(row);
    const std::string title = row->titleLabel()->text();
    EXPECT_FALSE(marked(row));
    ASSERT_TRUE(tap(row->titleLabel()));
    ASSERT_TRUE(waitIdle());
    auto star = findFirst<ToolBarView>();
    ASSERT_TRUE(star);
    ASSERT_FALSE(star->favoritesView()->isSelected());

    services.server->setFailure(standin::paths::kLiterature, "SubmitUserFavData", standin::Failure::hang());
    ASSERT_TRUE(tap(star->favoritesView()));
    ASSERT_TRUE(runUntil([&] { return !sent("SubmitUserFavData").empty(); }));
    advance(0.5);
    EXPECT_FALSE(star->favoritesView()->isSelected()) << "the star changed before the service answered";
    // Back, and another article opened meanwhile.
    ASSERT_TRUE(pressKey(platform::HostKey::Escape));
    advance(1);
    ASSERT_EQ(homeNav->topViewController(), home);
    std::shared_ptr<CleaningTableView0Cell> other;
    for (const auto& cell : findAll<CleaningTableView0Cell>())
        if (!other && cell->titleLabel()->text() != title && !cell->titleLabel()->text().empty()) other = cell;
    ASSERT_TRUE(other);
    ASSERT_TRUE(tap(other->titleLabel()));
    advance(1);
    ASSERT_NE(homeNav->topViewController(), home);
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    const Json added = serverFavourites(key);
    ASSERT_EQ(added.size(), before.size() + 1) << "the service kept the favourite";
    ASSERT_TRUE(backTo(homeNav, home));

    // The list marks it and its page opens starred.
    row = homeRowShowing(title);
    ASSERT_TRUE(row);
    EXPECT_TRUE(marked(row));
    ASSERT_TRUE(tap(row->titleLabel()));
    ASSERT_TRUE(waitIdle());
    star = findFirst<ToolBarView>();
    ASSERT_TRUE(star);
    EXPECT_TRUE(star->favoritesView()->isSelected());
    ASSERT_TRUE(backTo(homeNav, home));

    // The My-literature tab shows it as it comes, without a pull.
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(3)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(idsOf(tab->list(true)->rows()), idsOf(added));
}

// A favourite removed on another device: once a list the service sends (here the My-literature tab's)
// comes without it, the home list no longer marks it and its page's star is empty. A list sent for a
// user who has logged out since changes nothing.
TEST_F(LibraryTabsTest, TheFavouriteMarksFollowTheListTheServiceSends) {
    auto nav = launchOnTab(NTMyViewController::kTitle);
    ASSERT_TRUE(nav);
    auto tab = std::dynamic_pointer_cast<NTMyViewController>(nav->topViewController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(backTo(nav, tab));
    const std::string key = accounts->issueKey(standin::UserAccounts::kDoctorId);

    // Starred on its page.
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(0)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    auto homeNav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    ASSERT_TRUE(homeNav);
    auto home = homeNav->topViewController();
    ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
    auto row = homeRowShowing("Meta分析");
    ASSERT_TRUE(row);
    const std::string title = row->titleLabel()->text();
    ASSERT_TRUE(tap(row->titleLabel()));
    ASSERT_TRUE(waitIdle());
    auto star = findFirst<ToolBarView>();
    ASSERT_TRUE(star);
    ASSERT_TRUE(tap(star->favoritesView()));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(star->favoritesView()->isSelected());
    ASSERT_TRUE(backTo(homeNav, home));
    ASSERT_TRUE(marked(homeRowShowing(title)));

    // Removed elsewhere; the tab's list comes without it.
    const Json added = serverFavourites(key);
    const std::string uid = jsonText(added.back(), "itemUID").value_or("");
    ASSERT_FALSE(uid.empty());
    removeOnAnotherDevice(key, uid);
    ASSERT_EQ(serverFavourites(key).size() + 1, added.size());
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(3)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(idsOf(tab->list(true)->rows()), idsOf(serverFavourites(key)));

    // The home list and the page follow it.
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(0)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    row = homeRowShowing(title);
    ASSERT_TRUE(row);
    EXPECT_FALSE(marked(row)) << "a favourite removed elsewhere is still marked";
    ASSERT_TRUE(tap(row->titleLabel()));
    ASSERT_TRUE(waitIdle());
    star = findFirst<ToolBarView>();
    ASSERT_TRUE(star);
    EXPECT_FALSE(star->favoritesView()->isSelected());
    ASSERT_TRUE(backTo(homeNav, home));

    // The tab's list held while the user logs out: sent for the old key, it marks nothing.
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(3)));
    advance(1);
    ASSERT_TRUE(waitIdle());
    services.server->setFailure(standin::paths::kLiterature, "GetLiteratureListByUserFav", standin::Failure::hang());
    const auto asked = sent("GetLiteratureListByUserFav").size();
    drag(tab->tableOf(true), -200);
    ASSERT_TRUE(runUntil([&] { return sent("GetLiteratureListByUserFav").size() > asked; }));
    services.server->clearFailures();
    ASSERT_TRUE(logOutFromMe(nav));
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(app->appServices().favorites().favoriteArray().empty());
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

// A keyword added with the answer held, its screen left meanwhile: the answer still tells the lists of
// keywords, and the My-literature tab shows it the next time its keyword page is shown.
TEST_F(LibraryTabsTest, AKeywordAnsweredAfterItsScreenClosedStillReachesTheTab) {
    logIn(standin::UserAccounts::kDoctorId);
    auto tab = NTMyViewController::init(*context);
    auto flow = showInNavigation(tab);
    settle();
    ASSERT_TRUE(tapText(NTMyViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    const auto before = keywordsOf(tab->list(false)->rows());
    ASSERT_FALSE(before.empty());

    // The followed-keyword list, then keyword management from its compose button.
    flow->pushViewController(KeywordViewController::init(*context), false);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tap(drawnBarButton(true)));
    ASSERT_TRUE(waitIdle());
    advance(1);
    auto screen = std::dynamic_pointer_cast<SetKeywordViewController>(flow->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(typeText(screen->textField(), "晚到的关键字"));
    services.server->setFailure(standin::paths::kLiterature, "AddKeyword", standin::Failure::hang());
    ASSERT_TRUE(tapText("添加"));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; }));
    screen.reset();
    // Back to the tab while the answer is held.
    for (int i = 0; i < 2 && flow->topViewController() != tab; ++i) {
        ASSERT_TRUE(tap(drawnBarButton()));
        advance(1);
    }
    ASSERT_EQ(flow->topViewController(), tab);
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());

    // The favourites page, then the keyword page again: it asks and shows the keyword.
    ASSERT_TRUE(tapText(NTMyViewController::kLeftTitle));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tapText(NTMyViewController::kRightTitle));
    ASSERT_TRUE(waitIdle());
    const auto after = keywordsOf(tab->list(false)->rows());
    EXPECT_NE(std::find(after.begin(), after.end(), "晚到的关键字"), after.end());
}

// Every list reply that keeps a copy on the device (a journal's, a collection's) and the keyword page's
// opened-once mark are written without the main thread waiting for the disk: answered at once, each leaves
// the main thread's flushes as they were.
TEST_F(LibraryTabsTest, TheListsCopiesAndMarksNeverWaitForTheDiskOnTheMainThread) {
    auto nav = launchOnTab(NTMyViewController::kTitle);
    ASSERT_TRUE(nav);
    auto my = std::dynamic_pointer_cast<NTMyViewController>(nav->topViewController());
    ASSERT_TRUE(my);
    ASSERT_TRUE(logInFromMe(nav, "13800000001"));
    ASSERT_TRUE(backTo(nav, my));
    auto tabButton = [&](int index) { return app->TabBar()->tabBar()->buttonAtIndex(index); };
    auto tabNav = [&] {
        return std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    };
    auto pushed = [&](const std::shared_ptr<NavigationController>& on) { return on->viewControllers().size() > 1; };
    struct Case {
        const char* what;
        int tab;
        // From the tab's first screen, as the reader goes; true once the screen asked for is on top.
        std::function<bool(const std::shared_ptr<NavigationController>&)> open;
    };
    const Case cases[] = {
        {"keyword management's opened-once mark", 3,
         [&](const auto& on) {
             return tapText(NTMyViewController::kRightTitle) && waitIdle() && tapLabel("整理关键词") && waitIdle() &&
                    std::dynamic_pointer_cast<SetKeywordViewController>(on->topViewController());
         }},
        {"a collection's list", 2,
         [&](const auto& on) {
             auto archives = std::dynamic_pointer_cast<NTArchivesViewController>(on->topViewController());
             if (!archives || archives->list(true)->rows().empty()) return false;
             return tapText(jsonText(archives->list(true)->rows()[0], "itemName").value_or("")) && waitIdle() &&
                    pushed(on);
         }},
        {"a journal's list", 1,
         [&](const auto& on) {
             // The journal's cover, just above its name.
             if (!runUntil([&] { return findText("中华医学杂志") != nullptr; })) return false;
             const auto name = findText("中华医学杂志");
             tapAt(name->convertPointToView({name->bounds().center().x, -20}, nullptr));
             return waitIdle() && pushed(on);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tap(tabButton(c.tab)));
        ASSERT_TRUE(waitIdle());
        auto on = tabNav();
        ASSERT_TRUE(on);
        auto first = on->viewControllers().front();
        const auto flushes = Sandbox::flushesOnMainThread();
        ASSERT_TRUE(c.open(on)) << dumpScreen();
        advance(1);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes) << "the main thread waited for the disk";
        ASSERT_TRUE(backTo(on, first));
    }
}

// The favourites' and the followed keywords' own screens keep their lists on the device without the main
// thread waiting for the disk.
TEST_F(LibraryTabsTest, TheKeptListsNeverWaitForTheDiskOnTheMainThread) {
    logIn(standin::UserAccounts::kDoctorId);
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ViewController>()> make;
    };
    const Case cases[] = {
        {"the favourites", [this] { return FavoritesViewController::init(*context); }},
        {"the followed keywords", [this] { return KeywordViewController::init(*context); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto flushes = Sandbox::flushesOnMainThread();
        showInNavigation(c.make());
        ASSERT_TRUE(waitIdle());
        advance(1);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(Sandbox::flushesOnMainThread(), flushes) << "the main thread waited for the disk";
    }
}

}  // namespace
}  // namespace paperlark::testing
