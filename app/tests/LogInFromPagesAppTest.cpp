// Logging in from the pages that open the user centre, with the whole application and the user
// centre itself: what each page does once the log-in finished, and that a new account's user data or a
// log-in given up changes nothing there.
#include <algorithm>
#include <memory>

#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "browse/JournalAllViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/NTSearchViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "core/data/ApplicationConfig.h"
#include "core/net/AppServices.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/views/UNewTableView.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "stand-in/Reply.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USelectIdentityViewController.h"

namespace paperlark::testing {
namespace {

using namespace platform;

class LogInFromPagesAppTest : public AppScreenTest {
protected:
    // The log-out: heard and announced at once; the device's registration for a fresh key is waited out.
    void logOutAndWait() {
        bool loggedOut = false;
        logOutOfSession(context->session(), [&] { loggedOut = true; });
        ASSERT_TRUE(runUntil([&] { return loggedOut; }));
        ASSERT_TRUE(waitIdle());
        settle();
    }
    void SetUp() override {
        AppScreenTest::SetUp();
        // The user centre itself, so that a log-in on its screen is the application's log-in.
        Session::install(nullptr);
        observer_ = NotificationCenter::defaultCenter()->addObserver("isLoginOrOutSuccess",
                                                                     [this](const Notification&) { ++announced; });
        Session::onLoginRecorded(token_, [this] { ++recorded; });
    }
    void TearDown() override {
        Application::shared().addWindow(window());
        NotificationCenter::defaultCenter()->removeObserver(observer_);
        token_.reset();
        AppScreenTest::TearDown();
    }
    // Launches past the launch picture with the application's window as the only one, as in the
    // program (the prompt goes onto the first window).
    void launchAlone() {
        launchPastPicture();
        Application::shared().removeWindow(window());
    }
    // The same with the specialties chosen: on the home tab.
    void launchOnTheTabs() {
        ApplicationConfig::set("isSprcialty", true, true);
        launchAlone();
        ASSERT_TRUE(app->TabBar());
    }
    std::shared_ptr<NavigationController> selectedTab() const {
        return std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
    }
    // The screen on top of the flow presented over the window's screens.
    std::shared_ptr<ViewController> flowTop() const {
        std::shared_ptr<ViewController> presented;
        for (auto screen = app->window()->rootViewController(); screen; screen = screen->presentedViewController())
            presented = screen;
        auto nav = std::dynamic_pointer_cast<NavigationController>(presented);
        return nav ? nav->topViewController() : presented;
    }
    template <typename T>
    std::shared_ptr<T> flowTopAs() const {
        return std::dynamic_pointer_cast<T>(flowTop());
    }
    // Closes the presented flow, as its screens do once they are done.
    void closeFlow() {
        std::shared_ptr<ViewController> presenter;
        for (auto screen = app->window()->rootViewController(); screen && screen->presentedViewController();
             screen = screen->presentedViewController())
            presenter = screen;
        if (presenter) presenter->dismissViewController(false);
        settle();
    }
    // The doctor logs in on the flow on top; the search's journals, asked again for the doctor, wait at
    // the service.
    void logInWhileTheJournalsAskedAgainWait() {
        services.server->setFailure(standin::paths::kLiterature, "searchJournal", standin::Failure::hang());
        auto login = flowTopAs<ULoginViewController>();
        ASSERT_TRUE(login);
        ASSERT_TRUE(retype(login->fieldView("account"), "13800000001"));
        ASSERT_TRUE(retype(login->fieldView("password"), standin::UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<platform::Button>(login, "提交")));
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the journals were asked again";
        ASSERT_TRUE(runUntil([&] { return TransferThreads::running() <= 1; }));
        settle();
    }
    // The button drawn on table's row that shows title (null when no drawn row shows it).
    std::shared_ptr<Button> buttonOnTheRowShowing(const std::shared_ptr<View>& table, const std::string& title) {
        for (const auto& text : platform::ViewQuery::findAllText(title)) {
            std::shared_ptr<View> row = text;
            while (row && !std::dynamic_pointer_cast<TableViewCell>(row)) row = row->superview();
            if (!row || !isInside(row, table)) continue;
            std::vector<std::shared_ptr<Button>> buttons;
            collectButtons(row, buttons);
            if (!buttons.empty()) return buttons.front();
        }
        return nullptr;
    }
    static bool isInside(std::shared_ptr<View> view, const std::shared_ptr<View>& root) {
        for (; view; view = view->superview())
            if (view == root) return true;
        return false;
    }
    static void collectButtons(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Button>>& out) {
        if (auto button = std::dynamic_pointer_cast<Button>(view)) out.push_back(button);
        for (const auto& sub : view->subviews()) collectButtons(sub, out);
    }
    std::size_t favouriteRequests() const {
        return services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav").size();
    }
    // The log-in screen on top of the flow: account, password, its button.
    void logInOnTheScreen(const std::string& account) {
        auto login = flowTopAs<ULoginViewController>();
        ASSERT_TRUE(login);
        ASSERT_TRUE(retype(login->fieldView("account"), account));
        ASSERT_TRUE(retype(login->fieldView("password"), standin::UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<platform::Button>(login, "提交")));
        ASSERT_TRUE(waitIdle());
        advance(2);
    }
    // The log-in prompt a writing gate put up: its log-in or registration button.
    void answerThePrompt(bool registration) {
        auto prompt = findFirst<NTPopLoginWarn>();
        ASSERT_TRUE(prompt) << "the log-in prompt";
        ASSERT_TRUE(tap(registration ? findLabelIn<platform::Button>(prompt, "免费注册")
                                     : findLabelIn<platform::Button>(prompt, "登录")));
        advance(1);
    }
    // The registration screen on top of the flow: a new number, the code the service sent, a password.
    void registerOnTheScreen(const std::string& mobile) {
        auto screen = flowTopAs<URegisterViewController>();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(typeText(screen->fieldView("mobile"), mobile));
        ASSERT_TRUE(tapText("获取验证码"));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(typeText(screen->fieldView("code"), lastCode(mobile)));
        ASSERT_TRUE(typeText(screen->fieldView("password"), "abc123"));
        ASSERT_TRUE(tap(findLabelIn<platform::Button>(screen, "提交")));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(flowTopAs<USelectIdentityViewController>()) << "the new account asks for an identity";
    }

    // From the home tab's search button to the search page, text searched in the scope titled scope.
    std::shared_ptr<NTSearchViewController> searchIn(const std::string& scope, const std::string& text) {
        auto nav = selectedTab();
        std::shared_ptr<Button> searchButton;
        for (const auto& item : nav->topViewController()->navigationItem()->rightBarButtonItems())
            if (!searchButton) searchButton = firstButton(item->customView());
        EXPECT_TRUE(tap(searchButton));
        advance(1);
        auto search = std::dynamic_pointer_cast<NTSearchViewController>(nav->topViewController());
        if (!search) return nullptr;
        EXPECT_TRUE(tapText(scope));
        advance(1);
        EXPECT_TRUE(typeText(search->searchBar(), text));
        EXPECT_TRUE(pressKey(HostKey::Return));
        EXPECT_TRUE(waitIdle());
        return search;
    }
    std::size_t journalSearches() const {
        return services.server->requestsFor(standin::paths::kLiterature, "searchJournal").size();
    }

    int announced = 0;
    int recorded = 0;

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    NotificationCenter::ObserverId observer_{};
};

TEST_F(LogInFromPagesAppTest, TheChooserGoesOnOnceALogInFinishesAndNotForANewAccountsData) {
    launchAlone();
    auto chooser = std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController());
    ASSERT_TRUE(chooser) << "a first start shows the chooser";
    ASSERT_TRUE(tapText(NTSpecialtiesViewController::kLoginTitle));
    advance(1);
    ASSERT_TRUE(flowTopAs<ULoginViewController>());

    // A new account made from the log-in screen brings user data, not a log-in: the chooser stays.
    ASSERT_TRUE(tapText("免费注册"));
    advance(1);
    registerOnTheScreen("13900000071");
    EXPECT_EQ(app->window()->rootViewController(), chooser);
    EXPECT_EQ(recorded, 0);
    closeFlow();

    ASSERT_TRUE(tapText(NTSpecialtiesViewController::kLoginTitle));
    advance(1);
    logInOnTheScreen("13800000001");
    ASSERT_TRUE(app->TabBar()) << "the log-in goes on to the tabs";
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    EXPECT_EQ(recorded, 1);
}

TEST_F(LogInFromPagesAppTest, TheChoosersLogInEndsOnTheTabFrameWithNothingLeftOverIt) {
    launchAlone();
    ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
    ASSERT_TRUE(tapText(NTSpecialtiesViewController::kLoginTitle));
    advance(1);
    auto login = flowTopAs<ULoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(isShowing("可使用Morvenleaf账号登录")) << "the log-in form is drawn";
    ASSERT_TRUE(retype(login->fieldView("account"), "13800000001"));
    ASSERT_TRUE(retype(login->fieldView("password"), standin::UserAccounts::kPassword));
    // The form's button, as drawn (the bar's title reads the same).
    std::shared_ptr<Button> submit;
    std::vector<std::shared_ptr<Button>> buttons;
    collectButtons(login->view(), buttons);
    for (const auto& button : buttons)
        if (button->titleForState(StateNormal) == "登录") submit = button;
    ASSERT_TRUE(submit);
    ASSERT_TRUE(tap(submit));
    ASSERT_TRUE(waitIdle());
    advance(3);

    ASSERT_TRUE(app->TabBar()) << "the log-in goes on to the tabs";
    EXPECT_EQ(recorded, 1);
    EXPECT_FALSE(isShowing("正在请求...")) << "the wait ended";
    EXPECT_FALSE(isShowing("可使用Morvenleaf账号登录")) << "the log-in form is gone";
    EXPECT_FALSE(isShowing(NTSpecialtiesViewController::kSaveTitle)) << "the chooser is gone";
    // The tab frame is what a finger reaches now.
    // The tab's button (its title carries the count of new issues).
    ASSERT_TRUE(tap(findTextContaining("期刊")));
    advance(1);
    EXPECT_EQ(app->TabBar()->selectedIndex(), 1);
}

TEST_F(LogInFromPagesAppTest, AnArticlePagesLogInRefreshesItsFullTextButtonAndAnnouncesItOnce) {
    launchOnTheTabs();
    auto nav = selectedTab();
    ASSERT_TRUE(nav);
    auto home = nav->topViewController();
    ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
    ASSERT_TRUE(waitIdle());
    auto row = std::dynamic_pointer_cast<Label>(findTextContaining("Meta分析"));
    ASSERT_TRUE(row);
    const std::string title = row->text();
    ASSERT_TRUE(tap(row));
    ASSERT_TRUE(waitIdle());
    auto article = nav->topViewController();
    ASSERT_NE(article, home);
    ASSERT_TRUE(isShowing("下载PDF"));

    // Logged out, the download's gate asks for a log-in; a new account's user data refreshes nothing.
    const std::size_t favourites = favouriteRequests();
    ASSERT_TRUE(tapText("下载PDF"));
    advance(1);
    answerThePrompt(true);
    registerOnTheScreen("13900000072");
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(favouriteRequests(), favourites);
    closeFlow();
    logOutAndWait();

    // A log-in from the gate is announced once, reloads the favourites and is recorded.
    announced = 0;
    const std::size_t beforeLogIn = favouriteRequests();
    ASSERT_TRUE(tapText("下载PDF"));
    advance(1);
    answerThePrompt(false);
    logInOnTheScreen("13800000001");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(recorded, 1);
    EXPECT_GT(favouriteRequests(), beforeLogIn) << "the favourites are asked for again";
    EXPECT_EQ(nav->topViewController(), article);
    EXPECT_TRUE(isShowing("下载PDF")) << "the reader has no copy yet";

    // The reader's own copy: once he logs in again from the gate, the button opens it.
    ASSERT_TRUE(tapText("下载PDF"));
    ASSERT_TRUE(runUntil([&] { return isShowing("打开PDF"); }, 30));
    ASSERT_TRUE(waitIdle());
    logOutAndWait();
    EXPECT_EQ(announced, 2) << "the log-out is announced too";
    for (const auto& item : article->navigationItem()->leftBarButtonItems())
        if (item && item->customView()) tap(item->customView());
    advance(1);
    ASSERT_EQ(nav->topViewController(), home);
    ASSERT_TRUE(waitIdle());
    // The article's row, further down the lists when a new device key brings other picks.
    for (int turn = 0; turn < 20 && !findText(title); ++turn) {
        auto lists = findFirst<UNewTableView>();
        ASSERT_TRUE(lists);
        drag(lists, -300);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_TRUE(tap(findText(title))) << dumpScreen();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(isShowing("下载PDF")) << "logged out, the copy is not the page's";
    ASSERT_TRUE(tapText("下载PDF"));
    advance(1);
    answerThePrompt(false);
    logInOnTheScreen("13800000001");
    EXPECT_TRUE(isShowing("打开PDF"));
    EXPECT_EQ(announced, 3);
}

TEST_F(LogInFromPagesAppTest, ACommentPagesLogInIsAnnouncedOnceAndRecorded) {
    launchOnTheTabs();
    auto nav = selectedTab();
    ASSERT_TRUE(nav);
    ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tap(findTextContaining("Meta分析")));
    ASSERT_TRUE(waitIdle());
    // The comments: the third button of the article page's tool bar.
    auto bar = findFirst<Toolbar>();
    ASSERT_TRUE(bar);
    std::vector<std::shared_ptr<Button>> buttons;
    collectButtons(bar, buttons);
    ASSERT_GE(buttons.size(), 3u);
    ASSERT_TRUE(tap(buttons[2]));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(isShowing("写评论..."));

    const std::size_t favourites = favouriteRequests();
    ASSERT_TRUE(tapText("写评论..."));
    advance(1);
    answerThePrompt(false);
    logInOnTheScreen("13800000001");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(recorded, 1);
    EXPECT_GT(favouriteRequests(), favourites) << "the favourites are asked for again";
    EXPECT_TRUE(isShowing("写评论...")) << "back on the comments";
}

TEST_F(LogInFromPagesAppTest, LoggingInFromTheCataloguesSubscribeButtonLogsTheJournalsTabIn) {
    // Any key subscribes these two journals.
    services.server->handle(standin::paths::kLiterature, "getJournalByDefineSpecialty2", [](const standin::Request&) {
        const Json journals = Json::array({{{"itemID", "1001"}, {"itemName", "中华医学杂志"}, {"updateNum", "3"}},
                                           {{"itemID", "1002"}, {"itemName", "中华内科杂志"}, {"updateNum", "3"}}});
        auto reply = standin::Reply::envelope(true, "", journals, journals.size());
        reply["datestr"] = "20131214";
        return standin::Reply::json(reply);
    });
    launchOnTheTabs();
    ASSERT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(1)));
    auto nav = selectedTab();
    auto tab = nav ? std::dynamic_pointer_cast<NTJournalViewController>(nav->topViewController()) : nullptr;
    ASSERT_TRUE(tab);
    ASSERT_TRUE(runUntil([&] {
        app->window()->layoutIfNeeded();
        return !tab->JournalView()->itemViews().empty();
    }));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(tab->isEditButtonShown()) << "logged out";
    ASSERT_FALSE(tab->JournalView()->itemViews().empty());
    drag(tab->JournalView(), 200);  // the catalogue tile comes into view
    advance(1);
    tap(tab->JournalView()->itemViews().back()->Btn());
    ASSERT_TRUE(waitIdle());
    auto catalogue = std::dynamic_pointer_cast<JournalAllViewController>(nav->topViewController());
    ASSERT_TRUE(catalogue);

    ASSERT_TRUE(tapText("免费订阅"));
    advance(1);
    answerThePrompt(false);
    logInOnTheScreen("13800000001");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(nav->topViewController(), catalogue);
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "subscibeJournal").empty())
        << "the log-in itself subscribes nothing";
    // The rows follow the log-in: the doctor's own journals say so, and nothing offers them again.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(jsonInt(catalogue->resultData()[0], "isSubscibe"), 1);
    EXPECT_TRUE(isShowing("已订阅"));
    EXPECT_FALSE(isShowing("免费订阅")) << "the rows on show are all his";

    for (const auto& item : catalogue->navigationItem()->leftBarButtonItems())
        if (item && item->customView()) tap(item->customView());
    advance(1);
    ASSERT_EQ(nav->topViewController(), tab);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(tab->isEditButtonShown()) << "the tab shows the reader's own journals";
    EXPECT_EQ(tab->JournalView()->TableData().size(), 2u) << "the two journals the service lists for him";
    EXPECT_TRUE(isShowing("中华内科杂志"));
}

TEST_F(LogInFromPagesAppTest, LoggingInFromTheSearchsSubscribeButtonShowsTheReadersJournals) {
    launchOnTheTabs();
    auto nav = selectedTab();
    ASSERT_TRUE(nav);
    ASSERT_TRUE(waitIdle());
    std::shared_ptr<Button> searchButton;
    for (const auto& item : nav->topViewController()->navigationItem()->rightBarButtonItems())
        if (!searchButton) searchButton = firstButton(item->customView());
    ASSERT_TRUE(tap(searchButton));
    advance(1);
    auto search = std::dynamic_pointer_cast<NTSearchViewController>(nav->topViewController());
    ASSERT_TRUE(search);
    ASSERT_TRUE(tapText("期刊")) << "the journal scope";
    advance(1);
    ASSERT_TRUE(typeText(search->searchBar(), "中华医学杂志"));
    ASSERT_TRUE(pressKey(HostKey::Return));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tapText("免费订阅"));
    advance(1);
    answerThePrompt(false);
    logInOnTheScreen("13800000001");
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(nav->topViewController(), search);
    ASSERT_TRUE(waitIdle());
    // The doctor's own journal now says so on its row.
    auto table = search->tableOfScope(NTSearchViewController::Journals);
    ASSERT_TRUE(table);
    const auto button = buttonOnTheRowShowing(table, "中华医学杂志");
    ASSERT_TRUE(button) << dumpScreen();
    EXPECT_EQ(button->titleForState(StateNormal), "已订阅");
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kLiterature, "subscibeJournal").empty());
}

TEST_F(LogInFromPagesAppTest, ALogInFromTheSearchKeepsEveryJournalRowThePageShowed) {
    launchOnTheTabs();
    ASSERT_TRUE(waitIdle());
    auto search = searchIn("期刊", "中华");
    ASSERT_TRUE(search);
    auto table = search->tableOfScope(NTSearchViewController::Journals);
    ASSERT_EQ(table->TableData().size(), 20u);
    // The reader pulls on past the first page.
    for (int i = 0; i < 12 && journalSearches() < 2; ++i) {
        drag(table, 400);
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_EQ(journalSearches(), 2u) << "the second page was asked for";
    const std::size_t shown = table->TableData().size();
    ASSERT_GT(shown, 20u);
    std::vector<std::string> ids;
    for (const auto& row : table->TableData()) ids.push_back(jsonText(row, "itemID").value_or(""));

    ASSERT_TRUE(tapText("免费订阅"));
    advance(1);
    answerThePrompt(false);
    logInOnTheScreen("13800000001");
    ASSERT_EQ(selectedTab()->topViewController(), search);
    ASSERT_TRUE(waitIdle());
    // Both pages were asked again with the doctor's key, and every row is still there.
    EXPECT_EQ(journalSearches(), 4u);
    std::vector<std::string> after;
    for (const auto& row : table->TableData()) after.push_back(jsonText(row, "itemID").value_or(""));
    EXPECT_EQ(after, ids) << "rows the reader had paged past vanished";
    EXPECT_TRUE(std::any_of(table->TableData().begin(), table->TableData().end(), [](const Json& row) {
        return jsonInt(row, "isSubscibe") == 1;
    })) << "the doctor's journals say so";
    EXPECT_FALSE(isShowing(NTSearchViewController::kSearchingText));
}

TEST_F(LogInFromPagesAppTest, ALogInWhileAnotherScopeShowsAsksTheJournalsAgainWithoutWaitingOverIt) {
    launchOnTheTabs();
    ASSERT_TRUE(waitIdle());
    auto search = searchIn("期刊", "中华");
    ASSERT_TRUE(search);
    ASSERT_FALSE(search->tableOfScope(NTSearchViewController::Journals)->TableData().empty());
    // The site scope, another text; its first row's article, whose star asks for a log-in.
    ASSERT_TRUE(tapText("站内文献"));
    advance(1);
    ASSERT_TRUE(waitIdle());
    if (topAlert()) {
        ASSERT_TRUE(tapAlertButton("关闭"));
    }
    advance(1);
    ASSERT_TRUE(retype(search->searchBar(), "患者"));
    ASSERT_TRUE(pressKey(HostKey::Return));
    ASSERT_TRUE(waitIdle());
    auto site = search->tableOfScope(NTSearchViewController::Site);
    ASSERT_FALSE(site->visibleCells().empty());
    ASSERT_TRUE(tap(site->visibleCells().front()));
    advance(1);
    ASSERT_TRUE(waitIdle());
    auto nav = selectedTab();
    ASSERT_NE(nav->topViewController(), search) << "the article page";
    auto bar = findFirst<Toolbar>();
    ASSERT_TRUE(bar);
    std::vector<std::shared_ptr<Button>> buttons;
    collectButtons(bar, buttons);
    ASSERT_FALSE(buttons.empty());
    ASSERT_TRUE(tap(buttons.front()));  // the star
    advance(1);
    answerThePrompt(false);
    // The journals' search asked again for the doctor waits at the service.
    ASSERT_NO_FATAL_FAILURE(logInWhileTheJournalsAskedAgainWait());
    advance(2);
    for (const auto& item : nav->topViewController()->navigationItem()->leftBarButtonItems())
        if (item && item->customView()) tap(item->customView());
    advance(1);
    ASSERT_EQ(nav->topViewController(), search);
    settle();
    EXPECT_EQ(search->currentScope(), NTSearchViewController::Site);
    EXPECT_FALSE(isShowing(NTSearchViewController::kSearchingText)) << "the wait over the site's rows";
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(tapText("期刊"));
    advance(1);
    auto journals = search->tableOfScope(NTSearchViewController::Journals);
    EXPECT_TRUE(std::any_of(journals->TableData().begin(), journals->TableData().end(), [](const Json& row) {
        return jsonInt(row, "isSubscibe") == 1;
    })) << "the doctor's journals say so";
}

TEST_F(LogInFromPagesAppTest, TheSearchsLogInIsGreetedOverItsJournalsAskedAgainWhichStaySubscribedAcrossScopes) {
    launchOnTheTabs();
    ASSERT_TRUE(waitIdle());
    auto search = searchIn("期刊", "中华医学杂志");
    ASSERT_TRUE(search);
    ASSERT_TRUE(tapText("免费订阅"));
    advance(1);
    answerThePrompt(false);
    // The journals asked again for the doctor wait at the service.
    ASSERT_NO_FATAL_FAILURE(logInWhileTheJournalsAskedAgainWait());
    ASSERT_EQ(selectedTab()->topViewController(), search);
    advance(0.5);  // the log-in's screens have gone
    // The greeting waits for the journals' wait to end, never drawn over it, and is read after it.
    EXPECT_TRUE(isShowing(NTSearchViewController::kSearchingText)) << dumpScreen();
    EXPECT_FALSE(findTextContaining(UMyViewController::kWelcome)) << "the greeting is drawn over the wait\n"
                                                                  << dumpScreen();
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return isShowing(UMyViewController::kWelcome); })) << dumpScreen();
    EXPECT_FALSE(isShowing(NTSearchViewController::kSearchingText));
    ASSERT_TRUE(waitIdle());
    // The site's articles (the first tap puts the keyboard away), then back on the journals.
    ASSERT_TRUE(tapText("站内文献"));
    advance(0.1);
    ASSERT_TRUE(tapText("站内文献"));
    advance(1);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(search->currentScope(), NTSearchViewController::Site);
    if (topAlert()) {
        ASSERT_TRUE(tapAlertButton("关闭"));
    }
    // Back on the journals: the doctor's own journal says so.
    ASSERT_TRUE(tapText("期刊"));
    advance(1);
    ASSERT_TRUE(waitIdle());
    settle();
    ASSERT_EQ(search->currentScope(), NTSearchViewController::Journals);
    auto journals = search->tableOfScope(NTSearchViewController::Journals);
    for (const auto& row : journals->TableData()) {
        if (row.value("itemName", "") == "中华医学杂志") {
            EXPECT_EQ(jsonInt(row, "isSubscibe"), 1) << "the doctor's journal";
        }
    }
    const auto button = buttonOnTheRowShowing(journals, "中华医学杂志");
    ASSERT_TRUE(button) << dumpScreen();
    EXPECT_EQ(button->titleForState(StateNormal), "已订阅");
    EXPECT_FALSE(isShowing(NTSearchViewController::kSearchingText));
}

}  // namespace
}  // namespace paperlark::testing
