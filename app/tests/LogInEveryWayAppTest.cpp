// Every way into the application's log-in, with the whole application and the user centre itself: each
// ends with one announcement, one ask for the favourites, the key of the user who logged in, and every
// tab and the me page showing that user, whatever screen the log-in started from.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Bexo_UITabBar.h"
#include "app/tests/AppScreenTest.h"
#include "article/ToolBarView.h"
#include "article/UserContentViewController.h"
#include "browse/JournalAllViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/screens/FormScreen.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/views/UNewTableView.h"
#include "library/NTMyViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/TransferThreads.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/web/WebView.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/SSOLoginViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USelectIdentityViewController.h"

namespace paperlark::testing {
namespace {

using namespace platform;
using standin::UserAccounts;

constexpr int kHomeTab = 0;
constexpr int kJournalsTab = 1;
constexpr int kMyTab = 3;
constexpr const char* kNewMobile = "13900000081";
constexpr const char* kFormName = "张三";

class LogInEveryWayAppTest;

// One way of logging in: who logs in, how the service is set up for it, and the taps from the home tab.
struct Entry {
    const char* name;
    const char* account;  // the number of the account that logs in
    const char* shown;    // the name the me page shows for it
    bool singleSignOn;    // the account is on offer for the quick log-in
    bool asAnother;       // another user (the student) is logged in before
    void (LogInEveryWayAppTest::*logIn)();
};

// Failures name the entry.
[[maybe_unused]] void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.name;
}

class LogInEveryWayAppTest : public AppScreenTest, public ::testing::WithParamInterface<Entry> {
public:
    // --- The ways in, each from the home tab's first screen, until the log-in's replies are in.

    void fromTheMePagesLogIn() {
        // An account that must still choose its identity: the user centre asks for it and its form.
        ASSERT_TRUE(logInFromMe(tab(kHomeTab), "13800000003"));
        completeAsDoctor();
    }
    void fromTheMePagesRegistration() {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("注册"));
        advance(1);
        auto screen = topAs<URegisterViewController>();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(typeText(screen->fieldView("mobile"), kNewMobile));
        ASSERT_TRUE(tapText("获取验证码"));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(typeText(screen->fieldView("code"), lastCode(kNewMobile)));
        ASSERT_TRUE(typeText(screen->fieldView("password"), UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<Button>(screen, "提交")));
        ASSERT_TRUE(waitIdle());
        advance(1);
        completeAsDoctor();
    }
    void fromTheTabsLogInButton() {
        showTab(kMyTab);
        ASSERT_TRUE(tapText("登 录"));
        advance(1);
        logInOnTheScreen("13800000001");
    }
    // The article's star tapped logged out, and the log-in prompt it brings answered.
    void promptFromTheStar() {
        openArticle();
        auto bar = findFirst<ToolBarView>();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(tap(bar->favoritesView()));
        advance(1);
        answerThePrompt();
    }
    void fromTheArticlesStar() {
        ASSERT_NO_FATAL_FAILURE(promptFromTheStar());
        logInOnTheScreen("13800000001");
    }
    void fromAComment() {
        openArticle();
        // The comments: the third button of the article page's tool bar.
        auto bar = findFirst<Toolbar>();
        ASSERT_TRUE(bar);
        std::vector<std::shared_ptr<Button>> buttons;
        collectButtons(bar, buttons);
        ASSERT_GE(buttons.size(), 3u);
        ASSERT_TRUE(tap(buttons[2]));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(tapText("写评论..."));
        advance(1);
        answerThePrompt();
        logInOnTheScreen("13800000001");
    }
    void fromTheCataloguesSubscription() {
        auto nav = showTab(kJournalsTab);
        auto journals = std::dynamic_pointer_cast<NTJournalViewController>(nav->topViewController());
        ASSERT_TRUE(journals);
        ASSERT_FALSE(journals->JournalView()->itemViews().empty());
        drag(journals->JournalView(), 200);  // the catalogue tile comes into view
        advance(1);
        ASSERT_TRUE(tap(journals->JournalView()->itemViews().back()->Btn()));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(std::dynamic_pointer_cast<JournalAllViewController>(nav->topViewController()));
        ASSERT_TRUE(tapText("免费订阅"));
        advance(1);
        answerThePrompt();
        logInOnTheScreen("13800000001");
    }
    void quickFromTheTab() {
        showTab(kMyTab);
        ASSERT_TRUE(tapText("登 录"));
        advance(1);
        tapQuickLogIn();
    }
    void quickFromAPrompt() {
        ASSERT_NO_FATAL_FAILURE(promptFromTheStar());
        tapQuickLogIn();
    }
    void fromTheTranslationPage() {
        openArticle();
        // A word of the abstract selected, then 翻译.
        auto text = findLabelIn<TextView>(tab(kHomeTab)->topViewController(), "摘要");
        ASSERT_TRUE(text);
        const Rect area = text->convertRectToView(text->bounds(), nullptr);
        pointerDown({area.minX() + 3, area.minY() + 16});
        advance(0.7);
        pointerMove({area.maxX() - 4, area.minY() + 16});
        pointerUp({area.maxX() - 4, area.minY() + 16});
        advance(0.3);
        ASSERT_TRUE(tapText("翻译"));
        advance(1);
        ASSERT_TRUE(waitIdle());
        auto page = std::dynamic_pointer_cast<UserContentViewController>(tab(kHomeTab)->topViewController());
        ASSERT_TRUE(page);
        auto web = findFirst<WebView>();
        ASSERT_TRUE(web);
        ASSERT_TRUE(signInOnTheWebPage(web, "13800000001", [this] { return waitIdle(); }));
        ASSERT_TRUE(tapAlertButton("确定")) << "登陆成功";
        advance(1);
    }

protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        // The user centre itself, so that a log-in on its screens is the application's log-in.
        Session::install(nullptr);
        observer_ = NotificationCenter::defaultCenter()->addObserver("isLoginOrOutSuccess",
                                                                     [this](const Notification&) { ++announced; });
    }
    void TearDown() override {
        Application::shared().addWindow(window());
        NotificationCenter::defaultCenter()->removeObserver(observer_);
        AppScreenTest::TearDown();
    }

    std::shared_ptr<NavigationController> tab(int index) const {
        const auto& tabs = app->TabBar()->viewControllers();
        return index < int(tabs.size()) ? std::dynamic_pointer_cast<NavigationController>(tabs[index]) : nullptr;
    }
    // Taps the tab's button and waits for what it shows.
    std::shared_ptr<NavigationController> showTab(int index) {
        EXPECT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(index)));
        advance(1);
        EXPECT_TRUE(waitIdle());
        return tab(index);
    }
    // The screen on top: of a flow presented over the tabs, else of the selected tab.
    std::shared_ptr<ViewController> top() const {
        std::shared_ptr<ViewController> presented;
        for (auto screen = app->window()->rootViewController(); screen; screen = screen->presentedViewController())
            presented = screen;
        if (presented == app->TabBar()) presented = app->TabBar()->selectedViewController();
        auto nav = std::dynamic_pointer_cast<NavigationController>(presented);
        return nav ? nav->topViewController() : presented;
    }
    template <typename T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    static void collectButtons(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Button>>& out) {
        if (auto button = std::dynamic_pointer_cast<Button>(view)) out.push_back(button);
        for (const auto& sub : view->subviews()) collectButtons(sub, out);
    }
    void logInOnTheScreen(const std::string& account) {
        auto login = topAs<ULoginViewController>();
        ASSERT_TRUE(login) << top()->className();
        ASSERT_TRUE(retype(login->fieldView("account"), account));
        ASSERT_TRUE(retype(login->fieldView("password"), UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<Button>(login, "提交")));
        ASSERT_TRUE(waitIdle());
        advance(2);
    }
    void answerThePrompt() {
        auto prompt = findFirst<NTPopLoginWarn>();
        ASSERT_TRUE(prompt) << "the log-in prompt";
        ASSERT_TRUE(tap(findLabelIn<Button>(prompt, "登录")));
        advance(1);
    }
    void tapQuickLogIn() {
        auto quick = topAs<SSOLoginViewController>();
        ASSERT_TRUE(quick) << top()->className();
        ASSERT_TRUE(tap(findLabelIn<Button>(quick, "快速登录")));
        advance(1);
        ASSERT_TRUE(waitIdle());
    }
    // The identity screen on top: a doctor, with the form filled and sent.
    void completeAsDoctor() {
        auto identity = topAs<USelectIdentityViewController>();
        ASSERT_TRUE(identity) << top()->className();
        ASSERT_TRUE(tap(findLabelIn<Button>(identity, "我是医生")));
        advance(1);
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form);
        ASSERT_NO_FATAL_FAILURE(fillTheDoctorForm(form, kFormName));
        ASSERT_TRUE(tap(findLabelIn<Button>(form, "提交")));
        ASSERT_TRUE(waitIdle());
        advance(2);
        ASSERT_TRUE(waitIdle());
    }
    void openArticle() {
        auto nav = tab(kHomeTab);
        ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
        ASSERT_TRUE(waitIdle());
        auto home = nav->topViewController();
        ASSERT_TRUE(tap(findTextContaining("Meta分析")));
        ASSERT_TRUE(waitIdle());
        ASSERT_NE(nav->topViewController(), home);
    }
    // What the service lists for the key: a list's rows by id.
    std::vector<std::string> serverIds(const std::string& m, const std::string& key, Json params = Json::object()) {
        standin::Request request;
        request.method = "POST";
        request.path = standin::paths::kLiterature;
        params["m"] = m;
        params["sessionKey"] = key;
        for (const auto& [name, value] : params.items()) request.params[name] = jsonTextValue(value).value_or("");
        return idsOf(Json::parse(services.server->respond(request).body, nullptr, false)["obj"]);
    }
    static std::vector<std::string> idsOf(const Json& rows) {
        std::vector<std::string> out;
        if (rows.is_array())
            for (const auto& row : rows) out.push_back(jsonText(row, "itemID").value_or(""));
        return out;
    }
    std::size_t favouriteRequests() const {
        return services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureListByUserFav").size();
    }
    // Back along the bar's back buttons to the selected tab's first screen (pushed pages hide the tab bar).
    void backToTheTabs() {
        auto nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
        ASSERT_TRUE(nav);
        for (int i = 0; i < 5 && nav->viewControllers().size() > 1; ++i) {
            ASSERT_TRUE(tapBackOf(nav->topViewController()));
            advance(1);
            ASSERT_TRUE(waitIdle());
        }
        ASSERT_EQ(nav->viewControllers().size(), 1u) << nav->topViewController()->className();
    }
    // Every tab drawn as it is now, so that a change of user must reach them rather than their first load.
    void showEveryTab() {
        showTab(kMyTab);
        showTab(kJournalsTab);
        showTab(kHomeTab);
    }

    int announced = 0;

private:
    NotificationCenter::ObserverId observer_{};
};

TEST_P(LogInEveryWayAppTest, EndsWithOneAnnouncementAndEveryTabShowingTheUser) {
    const Entry& entry = GetParam();
    if (entry.singleSignOn) {
        const auto account = services.accounts->find(entry.account);
        if (!account) FAIL() << "no account " << entry.account;
        services.accounts->offerSingleSignOn(*account);
    }
    ApplicationConfig::set("isSprcialty", true, true);
    launchPastPicture();
    // The prompt goes onto the first window, as in the program.
    Application::shared().removeWindow(window());
    ASSERT_TRUE(app->TabBar());
    ASSERT_TRUE(waitIdle());
    showEveryTab();
    if (entry.asAnother) {
        ASSERT_TRUE(logInFromMe(tab(kHomeTab), "13800000002"));
        ASSERT_TRUE(tapBackOf(tab(kHomeTab)->topViewController()));
        advance(1);
        showEveryTab();
    }
    announced = 0;
    const std::size_t favouritesBefore = favouriteRequests();

    (this->*entry.logIn)();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(announced, 1) << "the change of user is announced once";
    backToTheTabs();

    // The stored key is the user's.
    const auto user = services.accounts->find(entry.account);
    if (!user) FAIL() << "no account " << entry.account;
    const auto stored = session().storedSessionKey();
    if (!stored) FAIL() << "no key stored";
    const std::string& key = *stored;
    EXPECT_EQ(services.accounts->userOf(key), *user) << "the stored key is the user's";

    // The tab's favourites are the user's.
    auto myNav = showTab(kMyTab);
    auto my = std::dynamic_pointer_cast<NTMyViewController>(myNav->topViewController());
    ASSERT_TRUE(my);
    EXPECT_FALSE(isShowing("登 录")) << "the tab knows who is logged in";
    EXPECT_EQ(idsOf(my->list(true)->rows()), serverIds("GetLiteratureListByUserFav", key));

    // The me page names the user.
    ASSERT_TRUE(tapMeButton(myNav));
    EXPECT_TRUE(isShowing(entry.shown)) << dumpScreen();
    ASSERT_TRUE(tapBackOf(myNav->topViewController()));
    advance(1);

    // The Journals tab shows the user's subscriptions.
    auto journalsNav = showTab(kJournalsTab);
    auto journals = std::dynamic_pointer_cast<NTJournalViewController>(journalsNav->topViewController());
    ASSERT_TRUE(journals);
    EXPECT_EQ(idsOf(journals->JournalView()->TableData()),
              serverIds("getJournalByDefineSpecialty2", key, {{"rtype", "3"}}));

    EXPECT_EQ(favouriteRequests() - favouritesBefore, 1u) << "one log-in asks for the favourites once";
    EXPECT_EQ(announced, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntry, LogInEveryWayAppTest,
    ::testing::Values(
        Entry{"MePageLogIn", "13800000003", kFormName, false, false, &LogInEveryWayAppTest::fromTheMePagesLogIn},
        Entry{"MePageRegistration", kNewMobile, kFormName, false, false,
              &LogInEveryWayAppTest::fromTheMePagesRegistration},
        Entry{"TabLogIn", "13800000001", "张医生", false, false, &LogInEveryWayAppTest::fromTheTabsLogInButton},
        Entry{"ArticleStar", "13800000001", "张医生", false, false, &LogInEveryWayAppTest::fromTheArticlesStar},
        Entry{"Comment", "13800000001", "张医生", false, false, &LogInEveryWayAppTest::fromAComment},
        Entry{"CatalogueSubscription", "13800000001", "张医生", false, false,
              &LogInEveryWayAppTest::fromTheCataloguesSubscription},
        Entry{"QuickFromTheTab", "13800000001", "张医生", true, false, &LogInEveryWayAppTest::quickFromTheTab},
        Entry{"QuickFromAPrompt", "13800000001", "张医生", true, false, &LogInEveryWayAppTest::quickFromAPrompt},
        Entry{"WebSignIn", "13800000001", "张医生", false, false, &LogInEveryWayAppTest::fromTheTranslationPage},
        Entry{"WebSignInOverAnother", "13800000001", "张医生", false, true,
              &LogInEveryWayAppTest::fromTheTranslationPage}),
    [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.name); });

// --- The greeting of a complete account is said on the screen the reader lands on.

class GreetingAppTest : public LogInEveryWayAppTest {
public:
    // 登录 > 忘记密码？ on the me page: the account's phone, its code and a new password, then 提交.
    void resetThePasswordByPhone() {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        ASSERT_TRUE(tapText("忘记密码？"));
        advance(1);
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form) << top()->className();
        ASSERT_TRUE(typeText(form->fieldView("telTextField"), "13800000001"));
        ASSERT_TRUE(tapText("获取验证码"));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(typeText(form->fieldView("SMSPassWordTextField"), lastCode("13800000001")));
        ASSERT_TRUE(typeText(form->fieldView("passWord"), UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<Button>(form, "提交")));
    }
    void logInOnTheMePage() {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        auto login = topAs<ULoginViewController>();
        ASSERT_TRUE(login) << top()->className();
        ASSERT_TRUE(retype(login->fieldView("account"), "13800000001"));
        ASSERT_TRUE(retype(login->fieldView("password"), UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<Button>(login, "提交")));
    }
};

TEST_F(GreetingAppTest, TheGreetingShowsOnTheScreenTheReaderLandsOn) {
    struct Case {
        const char* name;
        void (GreetingAppTest::*logIn)();
    };
    const Case cases[] = {
        {"the me page's 登录", &GreetingAppTest::logInOnTheMePage},
        {"找回密码 by phone", &GreetingAppTest::resetThePasswordByPhone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ApplicationConfig::set("isSprcialty", true, true);
        launchPastPicture();
        Application::shared().removeWindow(window());
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(waitIdle());
        (this->*c.logIn)();
        ASSERT_FALSE(HasFatalFailure());
        // Sampled on every tenth of a second of the loop's clock until the flow has closed: the screens
        // the greeting was drawn on.
        std::vector<std::string> greetedOn;
        auto look = [&] {
            const auto greeting = findText(UMyViewController::kWelcome);
            if (!greeting) return;
            std::string on = "another screen";
            if (top()->isViewLoaded() && greeting->isDescendantOfView(top()->view())) on = top()->className();
            greetedOn.push_back(on);
        };
        for (int step = 0; step < 40; ++step) {
            ASSERT_TRUE(runUntil([] { return TransferThreads::running() == 0; }));
            settle();
            look();
            advance(0.1);
        }
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_FALSE(topAs<FormScreen>()) << "the flow closed";
        ASSERT_FALSE(greetedOn.empty()) << "the greeting was never drawn";
        EXPECT_EQ(greetedOn.back(), top()->className()) << "drawn on a screen the reader left";
        EXPECT_FALSE(isShowing("请稍候..."));
    }
}

}  // namespace
}  // namespace paperlark::testing
