// Who the reader is, in the launched application with the user centre itself and the service stand-in:
// every change of user (a log-in by any way, a log-out, a key found dead) reaches every tab at once; only
// the service's refusal of the key as no user's is a dead key; a log-in the reader left still finishes;
// an announcement never ends the flow the reader is in; a reply about a user is applied only while its key
// is stored. The stand-in gives each answer (held, refused, retired keys).
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account/NewShare.h"
#include "account/QDVDeviceSync.h"
#include "account/SSORequest.h"
#include "account/UserRecord.h"
#include "app/Bexo_UITabBar.h"
#include "app/MessageBridge.h"
#include "app/tests/AppScreenTest.h"
#include "article/CommentViewController.h"
#include "article/ToolBarView.h"
#include "article/UserContentViewController.h"
#include "browse/JournalAllViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/NTSearchViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/screens/FormScreen.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/PullViewParts.h"
#include "core/views/UNewTableView.h"
#include "library/FavoritesViewController.h"
#include "library/NTArchivesViewController.h"
#include "library/NTMyViewController.h"
#include "library/NTSpecialtiesViewController.h"
#include "library/SetFavoriteViewController.h"
#include "library/SetKeywordViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/host/HostKeyboard.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/web/WebView.h"
#include "stand-in/Failure.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/WebPagesServlet.h"
#include "usercenter/SSOLoginViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/USpecialtiesViewController.h"

namespace paperlark::testing {
namespace change_of_user {

using namespace platform;
using standin::Failure;
using standin::UserAccounts;
namespace paths = standin::paths;

constexpr int kHomeTab = 0;
constexpr int kJournalsTab = 1;
constexpr int kArchivesTab = 2;
constexpr int kMyTab = 3;
constexpr const char* kLoggedOutHint = "登录后可同步收藏与关注";

class ChangeOfUserAppTest : public AppScreenTest {
public:
    void SetUp() override {
        AppScreenTest::SetUp();
        // The user centre itself, so that every log-in and log-out is the application's.
        Session::install(nullptr);
        MessageBridge::reset();
        observer_ = NotificationCenter::defaultCenter()->addObserver("isLoginOrOutSuccess",
                                                                     [this](const Notification&) { ++announced; });
    }
    void TearDown() override {
        services.server->clearFailures();
        services.server->releaseHung();
        if (hold_) hold_->release();
        Application::shared().addWindow(window());
        NotificationCenter::defaultCenter()->removeObserver(observer_);
        AppScreenTest::TearDown();
    }

    // Runs until no request is in flight but those the service holds, then lets the screens settle.
    bool settleButHeld(double timeoutSeconds = 20) {
        const bool idle =
            runUntil([&] { return platform::TransferThreads::running() <= services.server->hungCount() + heldHere(); },
                     timeoutSeconds);
        settle();
        advance(1);
        return idle;
    }

    // Holds the requests of path's m that which picks until release(); how many it holds now.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool released = false;
        void release() {
            std::lock_guard lock(mutex);
            released = true;
            changed.notify_all();
        }
    };
    std::shared_ptr<Hold> holdWhere(const char* path, const char* m,
                                    const std::function<bool(const standin::Request&)>& which) {
        auto hold = std::make_shared<Hold>();
        auto original = services.server->handler(path, m);
        services.server->handle(path, m, [original, hold, which](const standin::Request& request) {
            if (which(request)) {
                std::unique_lock lock(hold->mutex);
                ++hold->held;
                hold->changed.wait(lock, [&] { return hold->released; });
                --hold->held;
            }
            return original(request);
        });
        hold_ = hold;
        return hold;
    }
    int heldHere() const {
        if (!hold_) return 0;
        std::lock_guard lock(hold_->mutex);
        return hold_->held;
    }

    // Lets the service answer what it holds of path's m, and waits until it has.
    void answerHeld(const char* path, const char* m) {
        services.server->clearFailure(path, m);
        services.server->releaseHung();
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 0; }));
        ASSERT_TRUE(settleButHeld());
    }

    // --- Launching.

    // Onto the tabs (the specialties chosen), the application's window the only one, as in the program.
    void launchOnTheTabs() {
        ApplicationConfig::set("isSprcialty", true, true);
        launchPastPicture();
        Application::shared().removeWindow(window());
        ASSERT_TRUE(app->TabBar());
        ASSERT_TRUE(settleButHeld());
        advance(1);
    }
    // A later start logged in as user with key.
    void loggedInBefore(long long user, const std::string& key) {
        NewShare::saveSessionKey(key);
        ASSERT_TRUE(UserRecord::writeUser(services.accounts->account(user)));
    }

    // --- Reading what is drawn.

    std::shared_ptr<NavigationController> tab(int index) const {
        const auto& tabs = app->TabBar()->viewControllers();
        return index < int(tabs.size()) ? std::dynamic_pointer_cast<NavigationController>(tabs[index]) : nullptr;
    }
    std::shared_ptr<NavigationController> showTab(int index) {
        EXPECT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(index)));
        advance(1);
        EXPECT_TRUE(settleButHeld());
        advance(1);
        return tab(index);
    }
    std::shared_ptr<ViewController> top() const {
        std::shared_ptr<ViewController> presented;
        for (auto screen = app->window()->rootViewController(); screen; screen = screen->presentedViewController())
            presented = screen;
        if (app->TabBar() && presented == app->TabBar()) presented = app->TabBar()->selectedViewController();
        auto nav = std::dynamic_pointer_cast<NavigationController>(presented);
        return nav ? nav->topViewController() : presented;
    }
    template <typename T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    static bool said(const std::string& text) {
        const auto shown = MessageBridge::shown();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    static std::size_t saidCount(const std::string& text) {
        const auto shown = MessageBridge::shown();
        return static_cast<std::size_t>(std::count(shown.begin(), shown.end(), text));
    }
    std::string storedKey() const { return UserRecord::usableKey(UserRecord::readKey()).value_or(""); }
    std::optional<long long> ownerOfStoredKey() const { return services.accounts->userOf(storedKey()); }
    std::size_t sent(const char* path, const char* m) const { return services.server->requestsFor(path, m).size(); }
    std::string lastKeyOf(const char* path, const char* m) const {
        const auto asked = services.server->requestsFor(path, m);
        return asked.empty() ? std::string() : asked.back().param("sessionKey");
    }
    static std::vector<std::string> idsOf(const Json& rows) {
        std::vector<std::string> out;
        if (rows.is_array())
            for (const auto& row : rows) out.push_back(jsonText(row, "itemID").value_or(""));
        return out;
    }
    // What the service lists for the key: a list's rows by id.
    std::vector<std::string> serverIds(const std::string& m, const std::string& key, Json params = Json::object()) {
        standin::Request request;
        request.method = "POST";
        request.path = paths::kLiterature;
        params["m"] = m;
        params["sessionKey"] = key;
        for (const auto& [name, value] : params.items()) request.params[name] = jsonTextValue(value).value_or("");
        return idsOf(Json::parse(services.server->respond(request).body, nullptr, false)["obj"]);
    }

    // Every tab and the me page, as the reader finds them now: who (none: nobody) with the name the me page
    // shows, the key the device holds, and each tab's list asked with that key.
    // listsAsked: the change reached the lists (not a launch, whose lists go before its key's renewal).
    void expectEveryTabShows(std::optional<long long> who, const std::string& name, bool listsAsked = true) {
        EXPECT_EQ(session().isLoggedIn(), who.has_value());
        const std::string key = storedKey();
        EXPECT_FALSE(key.empty()) << "the device holds no key";
        EXPECT_EQ(ownerOfStoredKey(), who.value_or(0)) << "the stored key is another's";

        showTab(kHomeTab);
        if (listsAsked) {
            EXPECT_EQ(lastKeyOf(paths::kLiterature, "GetLiteratureByUserOrDeviceID"), key) << "the home feed";
        }

        auto journalsNav = showTab(kJournalsTab);
        auto journals = std::dynamic_pointer_cast<NTJournalViewController>(journalsNav->topViewController());
        ASSERT_TRUE(journals);
        if (who) {
            EXPECT_EQ(idsOf(journals->JournalView()->TableData()),
                      serverIds("getJournalByDefineSpecialty2", key, {{"rtype", "3"}}))
                << "the Journals tab";
        } else {
            EXPECT_EQ(idsOf(journals->JournalView()->TableData()),
                      serverIds("getRemmendJournalByUserDeviceID", key, {{"rtype", "1"}}))
                << "the Journals tab";
        }

        showTab(kArchivesTab);
        if (listsAsked) {
            EXPECT_EQ(lastKeyOf(paths::kLiterature, "getLiteraturegroupByLoginStatus"), key) << "the collections";
        }

        auto myNav = showTab(kMyTab);
        auto my = std::dynamic_pointer_cast<NTMyViewController>(myNav->topViewController());
        ASSERT_TRUE(my);
        EXPECT_EQ(isShowing("登 录"), !who) << "the My-literature tab";
        if (who) {
            EXPECT_EQ(idsOf(my->list(true)->rows()), serverIds("GetLiteratureListByUserFav", key)) << "the favourites";
        } else {
            EXPECT_TRUE(my->list(true)->rows().empty()) << "a former user's favourites";
        }

        ASSERT_TRUE(tapMeButton(myNav));
        // An account without a real name has a header without one.
        const bool shown = who && name.empty() ? !isShowing(kLoggedOutHint) : isShowing(who ? name : kLoggedOutHint);
        EXPECT_TRUE(shown) << "the me page\n" << dumpScreen();
        ASSERT_TRUE(tapBackOf(myNav->topViewController()));
        advance(1);
    }

    // --- Acting as the reader.

    void backToTheTabs() {
        auto nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
        ASSERT_TRUE(nav);
        for (int i = 0; i < 6 && nav->viewControllers().size() > 1; ++i) {
            ASSERT_TRUE(tapBackOf(nav->topViewController()));
            advance(1);
            ASSERT_TRUE(settleButHeld());
        }
        ASSERT_EQ(nav->viewControllers().size(), 1u) << nav->topViewController()->className();
    }
    // The log-in screen on top: account, password, its button (the replies are not waited for).
    void submitOnTheLogInScreen(const std::string& account) {
        auto login = topAs<ULoginViewController>();
        ASSERT_TRUE(login) << top()->className();
        ASSERT_TRUE(retype(login->fieldView("account"), account));
        ASSERT_TRUE(retype(login->fieldView("password"), UserAccounts::kPassword));
        ASSERT_TRUE(tap(findLabelIn<Button>(login, "提交")));
    }
    void logInOnTheScreen(const std::string& account) {
        ASSERT_NO_FATAL_FAILURE(submitOnTheLogInScreen(account));
        ASSERT_TRUE(settleButHeld());
        advance(2);
    }
    // From the selected tab's first screen: the me button, 登录, the log-in screen.
    void openLogInFromMe() {
        auto nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
        ASSERT_TRUE(tapMeButton(nav));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
    }
    void logInFromMePage(const std::string& account) {
        ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
        ASSERT_NO_FATAL_FAILURE(logInOnTheScreen(account));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    }
    void logOutFromMePage() {
        auto nav = showTab(kHomeTab);
        ASSERT_TRUE(tapMeButton(nav));
        ASSERT_TRUE(tapText("退出登录"));
        ASSERT_TRUE(tapAlertButton("退出"));
        ASSERT_TRUE(settleButHeld());
        advance(2);
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    }
    void logOutInTheSettings() {
        auto nav = showTab(kHomeTab);
        ASSERT_TRUE(tapMeButton(nav));
        ASSERT_TRUE(tapText("设置"));
        advance(1);
        ASSERT_TRUE(tapText("退出登录"));
        ASSERT_TRUE(tapAlertButton("退出"));
        ASSERT_TRUE(settleButHeld());
        advance(2);
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    }
    void logInOnTheMyTab(const std::string& account) {
        showTab(kMyTab);
        ASSERT_TRUE(tapText("登 录"));
        advance(1);
        ASSERT_NO_FATAL_FAILURE(logInOnTheScreen(account));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    }
    // The home tab's first article row about a meta-analysis (the one titled title, when given: further
    // down the lists when a new key brings other picks).
    void openArticle(const std::string& title = {}) {
        auto nav = showTab(kHomeTab);
        ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
        ASSERT_TRUE(settleButHeld());
        auto home = nav->topViewController();
        for (int turn = 0; turn < 20 && !title.empty() && !findText(title); ++turn) {
            auto lists = findFirst<UNewTableView>();
            ASSERT_TRUE(lists);
            drag(lists, -300);
            ASSERT_TRUE(settleButHeld());
        }
        auto row = std::dynamic_pointer_cast<Label>(title.empty() ? findTextContaining("Meta分析") : findText(title));
        ASSERT_TRUE(row);
        openedTitle = row->text();
        ASSERT_TRUE(tap(row));
        ASSERT_TRUE(settleButHeld());
        ASSERT_NE(nav->topViewController(), home);
    }
    // On the article page: a word of the abstract selected, 翻译, then the page's own sign-in link with
    // its dialog answered (the stand-in signs the doctor in).
    void signInOnTheTranslationPage() {
        ASSERT_NO_FATAL_FAILURE(openTheTranslationPage());
        auto web = findFirst<WebView>();
        ASSERT_TRUE(web);
        ASSERT_TRUE(signInOnTheWebPage(web, "13800000001", [this] { return settleButHeld(); }));
        ASSERT_TRUE(tapAlertButton("确定")) << "登陆成功";
        advance(1);
    }
    // On the article page: a word of the abstract selected, then 翻译.
    void openTheTranslationPage() {
        auto nav = tab(kHomeTab);
        auto text = findLabelIn<TextView>(nav->topViewController(), "摘要");
        ASSERT_TRUE(text);
        const Rect area = text->convertRectToView(text->bounds(), nullptr);
        pointerDown({area.minX() + 3, area.minY() + 16});
        advance(0.7);
        pointerMove({area.maxX() - 4, area.minY() + 16});
        pointerUp({area.maxX() - 4, area.minY() + 16});
        advance(0.3);
        ASSERT_TRUE(tapText("翻译"));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(std::dynamic_pointer_cast<UserContentViewController>(nav->topViewController()));
    }
    // On the translation page: 注册新账号, a mobile number nobody has and a password typed into the form,
    // 提交注册; the page then offers the link that hands the new account over (not tapped here).
    void registerOnTheTranslationPage(const std::string& mobile) {
        auto web = findFirst<WebView>();
        ASSERT_TRUE(web);
        const auto tapWords = [&](const std::string& words) {
            const Rect at = web->rectOfText(words);
            ASSERT_FALSE(at.isEmpty()) << words;
            tapAt(web->convertRectToView(at, nullptr).center());
            ASSERT_TRUE(settleButHeld());
        };
        const auto drawn = [&](const std::string& words) {
            return runUntil([&] { return !web->rectOfText(words).isEmpty(); });
        };
        ASSERT_TRUE(drawn("注册新账号")) << "the translation page";
        ASSERT_NO_FATAL_FAILURE(tapWords("注册新账号"));
        ASSERT_TRUE(drawn("提交注册")) << "the registration page";
        for (const auto& [field, text] :
             {std::pair<std::string, std::string>{standin::WebPagesServlet::kRegisterMobile, mobile},
              {standin::WebPagesServlet::kRegisterPassword, UserAccounts::kPassword}}) {
            auto box = findLabelIn<TextField>(web, field);
            ASSERT_TRUE(box) << field;
            ASSERT_TRUE(tap(box));
            ASSERT_TRUE(typeText(box, text));
        }
        ASSERT_NO_FATAL_FAILURE(tapWords("提交注册"));
        ASSERT_TRUE(drawn(standin::WebPagesServlet::kRegisterDone)) << "no account was made";
    }
    void webSignIn() {
        ASSERT_NO_FATAL_FAILURE(openArticle());
        ASSERT_NO_FATAL_FAILURE(signInOnTheTranslationPage());
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    }
    // The catalogue's 免费订阅 for its first journal (logged in: the subscription goes out).
    void subscribeInTheCatalogue() {
        ASSERT_NO_FATAL_FAILURE(openTheCatalogue());
        ASSERT_NO_FATAL_FAILURE(tapFreeSubscription());
    }
    void openTheCatalogue() {
        auto nav = showTab(kJournalsTab);
        auto journals = std::dynamic_pointer_cast<NTJournalViewController>(nav->topViewController());
        ASSERT_TRUE(journals);
        // The grid lays its tiles out as it is drawn.
        ASSERT_TRUE(runUntil([&] {
            app->window()->layoutIfNeeded();
            return !journals->JournalView()->itemViews().empty();
        }));
        drag(journals->JournalView(), 200);  // the catalogue tile comes into view
        advance(1);
        ASSERT_TRUE(tap(journals->JournalView()->itemViews().back()->Btn()));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(std::dynamic_pointer_cast<JournalAllViewController>(nav->topViewController()));
    }
    void tapFreeSubscription() {
        ASSERT_TRUE(tapText("免费订阅"));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        advance(1);
    }
    // The article's star.
    void starAnArticle() {
        ASSERT_NO_FATAL_FAILURE(openArticle());
        auto bar = findFirst<ToolBarView>();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(tap(bar->favoritesView()));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        advance(1);
    }
    // The application ends and starts again on the same sandbox, onto the tabs: with room on the disk
    // again, or on the disk still full. What is told and sent from then on is the new start's.
    void startAgain(bool room) {
        if (room) Sandbox::setFailingWritesForTesting(0);
        restartApplication();
        services.server->clearLog();
        MessageBridge::reset();
        announced = 0;
        ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
        ASSERT_TRUE(settleButHeld());
    }
    // A start that comes up as nobody with a key of the device's own, registered afresh, and sends no key the
    // service has retired.
    void expectAStartAsNobodyWithAFreshDeviceKey() {
        EXPECT_FALSE(session().isLoggedIn()) << "the start came up as " << session().getUserID().value_or("?");
        EXPECT_GE(sent(paths::kUser, "DeviceRegister"), 1u) << "the device was not registered";
        EXPECT_EQ(ownerOfStoredKey(), 0) << "the key the start goes with is a user's, or none the service knows";
        for (const auto& request : services.server->requests()) {
            const std::string key = request.param("sessionKey");
            if (!key.empty() && key != "null") {
                EXPECT_TRUE(services.accounts->knows(key)) << request.param("m") << " went with a retired key";
            }
        }
        auto nav = showTab(kHomeTab);
        ASSERT_TRUE(tapMeButton(nav));
        EXPECT_TRUE(isShowing(kLoggedOutHint)) << "the me page\n" << dumpScreen();
        ASSERT_TRUE(tapBackOf(nav->topViewController()));
        advance(1);
    }

    // The service retires the logged-in user's key (a renewal the device never heard of).
    void retireTheStoredKey() {
        const std::string key = storedKey();
        ASSERT_FALSE(key.empty());
        const auto user = services.accounts->userOf(key);
        ASSERT_TRUE(user.has_value());
        services.accounts->issueKey(user.value_or(0), key);
        ASSERT_FALSE(services.accounts->knows(key));
    }
    // 我的文献 > 登录 with the doctor's password, 登录 while the service holds the log-in, then Back; the
    // answer comes once the reader has left.
    void leaveAHeldLogIn() {
        showTab(kMyTab);
        ASSERT_TRUE(tapText("登 录"));
        advance(1);
        services.server->setFailure(paths::kUserNew, "LoginV2", Failure::hang());
        ASSERT_NO_FATAL_FAILURE(submitOnTheLogInScreen("13800000001"));
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the log-in went out";
        advance(1);
        EXPECT_TRUE(isShowing("正在请求...")) << "the form shows that it waits";
        ASSERT_TRUE(tap(drawnBarButton()));
        advance(1);
        ASSERT_FALSE(topAs<ULoginViewController>()) << "Back left the log-in screen";
        ASSERT_NO_FATAL_FAILURE(answerHeld(paths::kUserNew, "LoginV2"));
        advance(2);
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    }

    // The Journals tab in edit mode, its first journal's ×.
    void unsubscribeTheFirstJournal() {
        auto journals = std::dynamic_pointer_cast<NTJournalViewController>(tab(kJournalsTab)->topViewController());
        ASSERT_TRUE(journals);
        app->window()->layoutIfNeeded();
        ASSERT_FALSE(journals->JournalView()->itemViews().empty());
        ASSERT_TRUE(tap(journals->editButton()->BarBtn()));
        advance(1);
        ASSERT_TRUE(tap(journals->JournalView()->itemViews().front()->deleBtn()));
        ASSERT_TRUE(settleButHeld());
    }
    // An article from the home tab, then its comments through the toolbar.
    void openTheComments() {
        ASSERT_NO_FATAL_FAILURE(openArticle());
        auto bar = findFirst<ToolBarView>();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(tap(bar->commentView()));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(topAs<CommentViewController>()) << top()->className();
    }
    // The My-literature tab's followed keywords, and their management through the bar's button.
    void manageTheKeywords() {
        showTab(kMyTab);
        ASSERT_TRUE(tapText(NTMyViewController::kRightTitle));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        // A dead key the list met has ended the log-in: no keywords of the reader's are left to manage.
        if (!session().isLoggedIn()) return;
        ASSERT_NO_FATAL_FAILURE(openWithTheBarButton<SetKeywordViewController>());
    }
    void addAKeyword() {
        auto screen = topAs<SetKeywordViewController>();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(typeText(screen->textField(), "脓毒症"));
        ASSERT_TRUE(tapText("添加"));
        ASSERT_TRUE(settleButHeld());
    }
    // The second comment's vote button, then 支持+1.
    void voteForTheSecondComment() {
        auto comments = topAs<CommentViewController>();
        ASSERT_TRUE(comments);
        auto cell = comments->commentTableView()->cellForRowAtIndexPath({0, 1});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tap(cell->contentView()->viewWithTag(3006)));
        advance(1);
        ASSERT_TRUE(tapText("支持+1"));
        ASSERT_TRUE(settleButHeld());
    }
    // On the identity choice: 我是医生, and its form filled.
    void fillTheDoctorsIdentity() {
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "我是医生"))) << top()->className();
        advance(1);
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form);
        ASSERT_NO_FATAL_FAILURE(fillTheDoctorForm(form, "张三"));
    }
    void submitTheForm() {
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交")));
        ASSERT_TRUE(settleButHeld());
    }

    // --- The open article's favourite and full text.

    // The opened article's id as favourites know it (from the service's catalogue, by its title).
    std::string openedUid() const {
        for (const auto& article : services.catalog->articles())
            if (jsonText(article, "itemName").value_or("") == openedTitle)
                return jsonText(article, "itemUID").value_or("");
        return {};
    }
    // The user's favourite of uid, on or off, set from another device of the user's.
    void favouriteElsewhere(long long user, const std::string& uid, bool on) {
        standin::Request request;
        request.method = "POST";
        request.path = paths::kLiterature;
        request.params = {{"m", "SubmitUserFavData"},
                          {"groupName", "literature"},
                          {"uid", uid},
                          {"sessionKey", services.accounts->issueKey(user)}};
        if (!on) request.params["type"] = "cancel";
        services.server->respond(request);
    }
    // Whether the service keeps uid among the user's favourites.
    bool serviceFavours(long long user, const std::string& uid) {
        standin::Request request;
        request.method = "POST";
        request.path = paths::kLiterature;
        request.params = {{"m", "GetLiteratureListByUserFav"}, {"sessionKey", services.accounts->issueKey(user)}};
        const Json list = Json::parse(services.server->respond(request).body, nullptr, false)["obj"];
        if (list.is_array())
            for (const auto& item : list)
                if (jsonText(item, "itemUID").value_or("") == uid) return true;
        return false;
    }
    // The star on the open article's bar.
    std::shared_ptr<Button> star() const {
        auto bar = findFirst<ToolBarView>();
        return bar ? bar->favoritesView() : nullptr;
    }
    // The full texts' files wait at the service, once their addresses were asked for, until
    // releaseFullTexts().
    void holdFullTexts() {
        auto original = services.server->handler(paths::kLiterature, "DownloadPDF");
        std::weak_ptr<standin::Server> server = services.server;
        services.server->handle(paths::kLiterature, "DownloadPDF", [original, server](const standin::Request& request) {
            auto reply = original(request);
            const std::string address = jsonText(Json::parse(reply.body, nullptr, false), "obj").value_or("");
            const auto path = address.find('/', address.find("://") + 3);
            if (auto files = server.lock(); files && path != std::string::npos)
                files->setFailure(address.substr(path), "", Failure::hang());
            return reply;
        });
    }
    void releaseFullTexts() {
        services.server->clearFailures();
        services.server->releaseHung();
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 0; }));
        ASSERT_TRUE(settleButHeld());
        advance(1);
    }
    // On the open article: the translation page's sign-in, then back to the article.
    void signInFromTheOpenArticle() {
        auto article = tab(kHomeTab)->topViewController();
        ASSERT_NO_FATAL_FAILURE(signInOnTheTranslationPage());
        for (int i = 0; i < 3 && tab(kHomeTab)->topViewController() != article; ++i) {
            ASSERT_TRUE(tapBackOf(tab(kHomeTab)->topViewController()));
            advance(1);
        }
        ASSERT_EQ(tab(kHomeTab)->topViewController(), article);
    }
    // On the open article, whose key the service retired: the star's tap finds the key dead; the next
    // tap's log-in prompt, and the student logs in.
    void aDeadKeyThenTheStudentsLogIn() {
        retireTheStoredKey();
        ASSERT_TRUE(tap(star()));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        advance(2);
        ASSERT_FALSE(session().isLoggedIn()) << "the dead key was not found";
        ASSERT_TRUE(tap(star()));
        advance(1);
        auto prompt = findFirst<NTPopLoginWarn>();
        ASSERT_TRUE(prompt) << "the log-in prompt";
        ASSERT_TRUE(tap(findLabelIn<Button>(prompt, "登录")));
        advance(1);
        ASSERT_NO_FATAL_FAILURE(logInOnTheScreen("13800000002"));
    }
    // The doctor took the open article off his favourites on another device; he signs in again on the
    // translation page, and his favourites come without it.
    void theReadersFavouritesComeWithoutIt() {
        favouriteElsewhere(UserAccounts::kDoctorId, openedUid(), false);
        ASSERT_NO_FATAL_FAILURE(signInFromTheOpenArticle());
    }
    // The article left, the reader logs out on the Journals tab's me page and opens the article again.
    void aLogOutThenTheArticleAgain() {
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        ASSERT_NO_FATAL_FAILURE(logOutFromTheJournalsTab());
        ASSERT_NO_FATAL_FAILURE(openArticle(openedTitle));
    }
    // The open article's full-text button.
    std::shared_ptr<Button> fullTextButton() const {
        return findLabelIn<Button>(tab(kHomeTab)->topViewController(), "全文");
    }
    // The me page from the Journals tab (the home tab keeps the article), 退出登录.
    void logOutFromTheJournalsTab() {
        auto nav = showTab(kJournalsTab);
        ASSERT_TRUE(tapMeButton(nav));
        ASSERT_TRUE(tapText("退出登录"));
        ASSERT_TRUE(tapAlertButton("退出"));
        ASSERT_TRUE(settleButHeld());
        advance(2);
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    }

    // 整理主题词's first keyword deleted as a person does: its delete control, then the red 删除.
    void deleteTheFirstKeyword() {
        auto screen = topAs<SetKeywordViewController>();
        ASSERT_TRUE(screen);
        auto table = findFirst<TableView>();
        ASSERT_TRUE(table);
        auto cell = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(cell) << dumpScreen();
        const Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        tapAt({frame.minX() + 19, frame.midY()});
        ASSERT_TRUE(tapText("删除")) << dumpScreen();
        ASSERT_TRUE(settleButHeld());
    }
    // The home tab's search, its journal scope, text searched.
    void searchTheJournals(const std::string& text) {
        auto nav = showTab(kHomeTab);
        std::shared_ptr<Button> searchButton;
        for (const auto& item : nav->topViewController()->navigationItem()->rightBarButtonItems())
            if (!searchButton && item->customView()) searchButton = firstButton(item->customView());
        ASSERT_TRUE(tap(searchButton));
        advance(1);
        auto search = topAs<NTSearchViewController>();
        ASSERT_TRUE(search) << top()->className();
        ASSERT_TRUE(tapText("期刊"));
        advance(1);
        ASSERT_TRUE(typeText(search->searchBar(), text));
        ASSERT_TRUE(pressKey(HostKey::Return));
        ASSERT_TRUE(settleButHeld());
        advance(1);
    }
    // The open article's star, or the text drawn, tapped; the answers waited for.
    void tapAndSettle(const std::string& what) {
        if (what == "star") {
            ASSERT_TRUE(tap(star()));
        } else {
            ASSERT_TRUE(tapText(what)) << dumpScreen();
        }
        ASSERT_TRUE(settleButHeld());
    }
    // 整理主题词 with one keyword of the reader's at least (while the reader is logged in).
    void manageTheKeywordsWithOne() {
        ASSERT_NO_FATAL_FAILURE(manageTheKeywords());
        if (session().isLoggedIn() && !isShowing("脓毒症")) {
            ASSERT_NO_FATAL_FAILURE(addAKeyword());
        }
    }
    // A log-in as account, then a log-out whose registration the service holds past its time: the
    // device is left without a key.
    void logOutWithoutAKeyAfter(const std::string& account) {
        ASSERT_NO_FATAL_FAILURE(logInFromMePage(account));
        services.server->setFailure(paths::kUser, "DeviceRegister", Failure::hang());
        ASSERT_NO_FATAL_FAILURE(logOutFromMePage());
        ASSERT_TRUE(storedKey().empty()) << "the device has a key";
    }
    void drop(const char* path, const char* m) { services.server->setFailure(path, m, Failure::drop()); }
    // 整理收藏夹 over 收藏, on the My-literature tab, with one favourite of the reader's at least (starred
    // from another device of his while he is logged in). 收藏 has no way in from the tabs: it is put on the
    // tab's stack as a screen of its own, and its bar's button opens the editing screen as the reader does.
    void manageTheFavouritesWithOne() {
        auto nav = showTab(kMyTab);
        const long long reader = ownerOfStoredKey().value_or(0);
        if (session().isLoggedIn() && reader != 0) {
            const auto& articles = services.catalog->articles();
            ASSERT_FALSE(articles.empty());
            favouriteElsewhere(reader, jsonText(articles.front(), "itemUID").value_or(""), true);
        }
        nav->pushViewController(FavoritesViewController::init(*context), true);
        advance(1);
        ASSERT_TRUE(settleButHeld());
        ASSERT_NO_FATAL_FAILURE(openWithTheBarButton<SetFavoriteViewController>());
    }
    // The right button of the bar drawn, and the screen it opens on top once its replies are in.
    template <typename Screen>
    void openWithTheBarButton() {
        ASSERT_TRUE(tap(drawnBarButton(true)));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(topAs<Screen>()) << top()->className();
    }
    // 整理收藏夹's first favourite deleted as a person does: its delete control, then the red 删除.
    void deleteTheFirstFavourite() {
        auto screen = topAs<SetFavoriteViewController>();
        ASSERT_TRUE(screen);
        auto cell = screen->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(cell) << dumpScreen();
        const Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        tapAt({frame.minX() + 19, frame.midY()});
        ASSERT_TRUE(tapText("删除")) << dumpScreen();
        ASSERT_TRUE(settleButHeld());
    }
    // The open article's full-text button, its address asked for.
    void tapTheFullText() {
        ASSERT_TRUE(tap(fullTextButton())) << dumpScreen();
        advance(1);
        ASSERT_TRUE(settleButHeld());
    }
    // The open comment page pulled down for its first page again.
    void pullTheComments() {
        auto comments = topAs<CommentViewController>();
        ASSERT_TRUE(comments) << top()->className();
        pullDownFromTop(comments->commentTableView(), 120);
        ASSERT_TRUE(settleButHeld());
    }
    // The service refuses m of path for a key it does not know, in its words for such a key, as it does
    // the reader's writes.
    void refuseUnknownKeys(const char* path, const char* m) {
        auto original = services.server->handler(path, m);
        std::weak_ptr<UserAccounts> accounts = services.accounts;
        services.server->handle(path, m, [original, accounts](const standin::Request& request) {
            if (auto known = accounts.lock())
                if (auto refusal = standin::accountrules::refusedUnknownKey(*known, request.param("sessionKey")))
                    return *refusal;
            return original(request);
        });
    }
    // 我的兴趣专科, from the me page (logged out), or from its 设置 (logged in).
    void openTheInterests() {
        ASSERT_TRUE(tapMeButton(showTab(kHomeTab)));
        advance(1);
        if (!isShowing("我的兴趣专科")) {
            ASSERT_TRUE(tapText("设置"));
            advance(1);
        }
        ASSERT_TRUE(tapText("我的兴趣专科")) << dumpScreen();
        advance(1);
    }
    // The interests page shows the doctor's choice (his two disciplines chosen).
    bool interestsShowTheDoctorsChoice() {
        auto interests = topAs<USpecialtiesViewController>();
        if (!interests) return false;
        int chosen = 0;
        for (const auto& card : interests->cards())
            for (const auto& one : card->items())
                if ((one->button()->tag() == 301 || one->button()->tag() == 302) && one->button()->isSelected())
                    ++chosen;
        return chosen == 2;
    }
    void pullTheJournalsTab() {
        auto nav = showTab(kJournalsTab);
        auto journals = std::dynamic_pointer_cast<NTJournalViewController>(nav->topViewController());
        ASSERT_TRUE(journals);
        pullDownFromTop(journals->JournalView(), 150);
        ASSERT_TRUE(settleButHeld());
    }

    int announced = 0;
    std::string openedTitle;

private:
    std::shared_ptr<Hold> hold_;
    NotificationCenter::ObserverId observer_{};
};

// --- Every change of user, one after another in one launch, each checked on every tab.

TEST_F(ChangeOfUserAppTest, EveryChangeOfUserReachesEveryTabAtOnce) {
    struct Change {
        const char* name;
        std::function<void(ChangeOfUserAppTest&)> make;
        std::optional<long long> who;  // who is the reader after it
        const char* shown;             // the name the me page shows
        bool dead;                     // a key found dead: said once
    };
    const std::vector<Change> changes = {
        {"log-in on the me page", [](auto& t) { t.logInFromMePage("13800000001"); }, UserAccounts::kDoctorId, "张医生",
         false},
        {"log-out on the me page", [](auto& t) { t.logOutFromMePage(); }, std::nullopt, "", false},
        {"log-in on the My-literature tab as the student", [](auto& t) { t.logInOnTheMyTab("13800000002"); },
         UserAccounts::kStudentId, "李同学", false},
        {"the translation page's sign-in over the student", [](auto& t) { t.webSignIn(); }, UserAccounts::kDoctorId,
         "张医生", false},
        {"log-out in the settings", [](auto& t) { t.logOutInTheSettings(); }, std::nullopt, "", false},
        {"a log-in left with Back, answered later", [](auto& t) { t.leaveAHeldLogIn(); }, UserAccounts::kDoctorId,
         "张医生", false},
        {"a subscription refused for a key the service retired",
         [](auto& t) {
             t.retireTheStoredKey();
             t.subscribeInTheCatalogue();
             t.backToTheTabs();
         },
         std::nullopt, "", true},
        {"log-in on the me page as the student", [](auto& t) { t.logInFromMePage("13800000002"); },
         UserAccounts::kStudentId, "李同学", false},
        {"a favourite refused for a key the service retired",
         [](auto& t) {
             t.retireTheStoredKey();
             t.starAnArticle();
             t.backToTheTabs();
         },
         std::nullopt, "", true},
    };
    launchOnTheTabs();
    expectEveryTabShows(std::nullopt, "");
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        announced = 0;
        MessageBridge::reset();
        change.make(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(settleButHeld());
        advance(1);
        EXPECT_EQ(announced, 1) << "the change of user is announced once";
        EXPECT_EQ(saidCount(AppDelegate::kLoginLost), change.dead ? 1u : 0u);
        expectEveryTabShows(change.who, change.shown);
        EXPECT_EQ(announced, 1);
    }
}

// --- A refusal is not always a dead key.

TEST_F(ChangeOfUserAppTest, OnlyTheServicesRefusalOfTheKeyAsNoUsersLogsOutAtTheLaunch) {
    struct Case {
        const char* name;
        std::optional<Failure> refresh;  // how the service answers the refresh of the user's data
        bool retired;                    // the service retired the stored key before the launch
        bool loggedOut;
    };
    const Case cases[] = {
        {"refused as busy", Failure::refuse("系统繁忙"), false, false},
        {"an HTTP error", Failure::serverError(), false, false},
        {"a transfer cut off", Failure::drop(), false, false},
        {"a body that is no reply", Failure::nonJson(), false, false},
        {"the key retired", std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string key = services.accounts->issueKey(UserAccounts::kDoctorId);
        if (c.retired) services.accounts->issueKey(UserAccounts::kDoctorId, key);
        loggedInBefore(UserAccounts::kDoctorId, key);
        if (c.refresh) services.server->setFailure(paths::kUserNew, "getUserInfo", *c.refresh);
        launchOnTheTabs();
        // The refresh's answer is waited for. A retired key may be found dead by the launch's renewal before
        // the refresh goes (the refresh is then dropped): either way the reader is logged out once.
        if (c.retired) {
            ASSERT_TRUE(runUntil([&] { return !session().isLoggedIn(); })) << "the dead key was not found";
        } else {
            ASSERT_TRUE(runUntil([&] { return sent(paths::kUserNew, "getUserInfo") >= 1u; })) << "the refresh went out";
        }
        ASSERT_TRUE(settleButHeld());
        advance(2);
        EXPECT_EQ(session().isLoggedIn(), !c.loggedOut);
        EXPECT_EQ(said(AppDelegate::kLoginLost), c.loggedOut);
        EXPECT_EQ(sent(paths::kUserNew, "DelSSOSessionKey"), 0u) << "a log-out sent the key on its way out";
        EXPECT_EQ(announced, c.loggedOut ? 1 : 0);
        services.server->clearFailures();
        expectEveryTabShows(c.loggedOut ? std::nullopt : std::optional<long long>(UserAccounts::kDoctorId), "张医生",
                            c.loggedOut);
    }
}

TEST_F(ChangeOfUserAppTest, AWriteRefusedForAnotherReasonKeepsTheUser) {
    launchOnTheTabs();
    logInFromMePage("13800000002");
    expectEveryTabShows(UserAccounts::kStudentId, "李同学");
    announced = 0;
    const std::string renewed = storedKey();
    services.server->setFailure(paths::kLiterature, "subscibeJournal", Failure::refuse("系统繁忙"));
    subscribeInTheCatalogue();
    ASSERT_EQ(sent(paths::kLiterature, "subscibeJournal"), 1u);
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_FALSE(said(AppDelegate::kLoginLost));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(storedKey(), renewed);
    EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kStudentId);
}

// --- A log-in the reader left, and a device key the service no longer knows.

TEST_F(ChangeOfUserAppTest, ALogInLeftDuringItsWaitStillFinishesAndTheNextLogInSucceeds) {
    launchOnTheTabs();
    leaveAHeldLogIn();
    EXPECT_EQ(announced, 1) << "the late answer finished the log-in";
    expectEveryTabShows(UserAccounts::kDoctorId, "张医生");

    // Out and in again with the same account: the service knows the key the device holds.
    logOutFromMePage();
    MessageBridge::reset();
    logInFromMePage("13800000001");
    EXPECT_FALSE(isShowing(AppDelegate::kLoginLost));
    expectEveryTabShows(UserAccounts::kDoctorId, "张医生");
}

TEST_F(ChangeOfUserAppTest, ALogInRefusedForADeadDeviceKeyRegistersAgainAndTheNextGoesWithTheFreshKey) {
    launchOnTheTabs();
    const std::string dead = storedKey();
    ASSERT_FALSE(dead.empty());
    services.accounts->issueKey(UserAccounts::kStudentId, dead);  // another log-in took the device's key
    ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
    ASSERT_NO_FATAL_FAILURE(logInOnTheScreen("13800000001"));
    EXPECT_TRUE(isShowing(AppDelegate::kLoginLost)) << "the service's words";
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(settleButHeld());
    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_NE(storedKey(), dead) << "the dead key is still the device's";
    EXPECT_EQ(ownerOfStoredKey(), 0) << "a fresh device key";

    // The wrong password says its own reason now; the right one logs in.
    auto login = topAs<ULoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(retype(login->fieldView("password"), "wrong99"));
    ASSERT_TRUE(tap(findLabelIn<Button>(login, "提交")));
    ASSERT_TRUE(settleButHeld());
    EXPECT_TRUE(isShowing("密码错误"));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_NO_FATAL_FAILURE(logInOnTheScreen("13800000001"));
    ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    expectEveryTabShows(UserAccounts::kDoctorId, "张医生");
}

// --- A log-out that is the same everywhere at once.

TEST_F(ChangeOfUserAppTest, ALogOutShowsNobodyEverywhereWhileItsRegistrationWaits) {
    launchOnTheTabs();
    logInFromMePage("13800000001");
    // The collections the service recommends to the doctor.
    const Json firstPage = {{"pageSize", "10"}, {"rtype", "2"}, {"pageIndex", "0"}};
    const auto doctors = serverIds("getLiteraturegroupByLoginStatus", storedKey(), firstPage);
    auto archivesNav = showTab(kArchivesTab);
    auto archives = std::dynamic_pointer_cast<NTArchivesViewController>(archivesNav->topViewController());
    ASSERT_TRUE(archives);
    ASSERT_EQ(idsOf(archives->list(true)->rows()), doctors);
    showTab(kMyTab);
    ASSERT_FALSE(isShowing("登 录"));
    announced = 0;
    auto nav = showTab(kHomeTab);
    ASSERT_TRUE(tapMeButton(nav));
    ASSERT_TRUE(tapText("退出登录"));
    services.server->setFailure(paths::kUser, "DeviceRegister", Failure::hang());
    ASSERT_TRUE(tapAlertButton("退出"));
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the registration went out";
    advance(1);
    EXPECT_EQ(announced, 1) << "the change of user waits for the registration";
    EXPECT_TRUE(isShowing("退出成功"));
    EXPECT_TRUE(isShowing(kLoggedOutHint)) << "the me page still shows the user\n" << dumpScreen();
    EXPECT_FALSE(isShowing("张医生"));
    ASSERT_TRUE(tapBackOf(nav->topViewController()));
    advance(1);
    auto myNav = showTab(kMyTab);
    auto my = std::dynamic_pointer_cast<NTMyViewController>(myNav->topViewController());
    ASSERT_TRUE(my);
    EXPECT_TRUE(isShowing("登 录")) << "the My-literature tab still shows the user";
    EXPECT_TRUE(my->list(true)->rows().empty()) << "the former user's favourites";
    EXPECT_TRUE(app->appServices().favorites().favoriteArray().empty()) << "the former user's marks";
    showTab(kArchivesTab);
    const auto shown = idsOf(archives->list(true)->rows());
    EXPECT_NE(shown, doctors) << "the former user's collections";
    EXPECT_TRUE(shown.empty() ||
                shown == serverIds("getLiteraturegroupByLoginStatus", services.accounts->issueKey(0), firstPage));

    ASSERT_NO_FATAL_FAILURE(answerHeld(paths::kUser, "DeviceRegister"));
    advance(1);
    EXPECT_EQ(announced, 1);
    expectEveryTabShows(std::nullopt, "");
}

// --- An announcement never ends the flow the reader is in.

TEST_F(ChangeOfUserAppTest, TheChoosersLogInOfAnAccountWithoutIdentityReachesTheIdentityChoice) {
    launchPastPicture();
    Application::shared().removeWindow(window());
    auto chooser = std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController());
    ASSERT_TRUE(chooser) << "a first start shows the chooser";
    ASSERT_TRUE(tapText(NTSpecialtiesViewController::kLoginTitle));
    advance(1);
    ASSERT_NO_FATAL_FAILURE(logInOnTheScreen("13800000003"));
    ASSERT_TRUE(settleButHeld());
    advance(1);
    EXPECT_TRUE(topAs<USelectIdentityViewController>()) << top()->className();
    EXPECT_TRUE(isShowing("我是医生")) << "the identity choice\n" << dumpScreen();
    EXPECT_EQ(app->window()->rootViewController(), chooser) << "the chooser gave way before the flow ended";
    EXPECT_EQ(session().getUserName().value_or(""), "13800000003") << "the account name was not kept";
    EXPECT_EQ(announced, 1);

    // The identity chosen and its form sent: the flow is done and the tabs come.
    ASSERT_TRUE(tap(findLabelIn<Button>(top(), "我是医生")));
    advance(1);
    auto form = topAs<FormScreen>();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(fillTheDoctorForm(form, "张三"));
    ASSERT_TRUE(tap(findLabelIn<Button>(form, "提交")));
    ASSERT_TRUE(settleButHeld());
    advance(3);
    ASSERT_TRUE(settleButHeld());
    ASSERT_TRUE(app->TabBar()) << "the flow ended without the tabs";
    EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
    EXPECT_EQ(announced, 1);
    expectEveryTabShows(UserAccounts::kNoIdentityId, "张三");
}

// --- Screens follow the announcement, whatever kind of log-in it was.

TEST_F(ChangeOfUserAppTest, TheArticlesFullTextButtonFollowsEveryKindOfLogIn) {
    struct Case {
        const char* name;
        bool quick;  // the quick log-in from the prompt, else the translation page's sign-in
    };
    for (const Case& c : {Case{"the translation page's sign-in", false}, Case{"the quick log-in", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The quick log-in's account is found at the launch.
        if (c.quick) services.accounts->offerSingleSignOn(UserAccounts::kDoctorId);
        launchOnTheTabs();
        // The doctor logs in with the password (on the quick log-in's screen: 切换帐号 first) and downloads
        // the article's full text.
        ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
        if (c.quick) {
            ASSERT_TRUE(topAs<SSOLoginViewController>()) << top()->className();
            ASSERT_TRUE(tapText("切换帐号"));
            advance(1);
        }
        ASSERT_NO_FATAL_FAILURE(logInOnTheScreen("13800000001"));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        ASSERT_NO_FATAL_FAILURE(openArticle());
        const std::string title = openedTitle;
        ASSERT_TRUE(tapText("下载PDF"));
        ASSERT_TRUE(runUntil([&] { return isShowing("打开PDF"); }, 30));
        ASSERT_TRUE(settleButHeld());
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        // Logged out (the quick log-in's account stays on offer when the key is found dead).
        if (c.quick) {
            retireTheStoredKey();
            starAnArticle();
            ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        } else {
            logOutFromMePage();
        }
        ASSERT_FALSE(session().isLoggedIn());
        ASSERT_NO_FATAL_FAILURE(openArticle(title));
        ASSERT_TRUE(isShowing("下载PDF")) << "logged out, the copy is not the page's";
        auto article = tab(kHomeTab)->topViewController();
        if (c.quick) {
            auto bar = findFirst<ToolBarView>();
            ASSERT_TRUE(bar);
            ASSERT_TRUE(tap(bar->favoritesView()));
            advance(1);
            auto prompt = findFirst<NTPopLoginWarn>();
            ASSERT_TRUE(prompt) << "the log-in prompt";
            ASSERT_TRUE(tap(findLabelIn<Button>(prompt, "登录")));
            advance(1);
            auto quick = topAs<SSOLoginViewController>();
            ASSERT_TRUE(quick) << top()->className();
            ASSERT_TRUE(tap(findLabelIn<Button>(quick, "快速登录")));
            advance(1);
            ASSERT_TRUE(settleButHeld());
        } else {
            ASSERT_NO_FATAL_FAILURE(signInOnTheTranslationPage());
            for (int i = 0; i < 3 && tab(kHomeTab)->topViewController() != article; ++i) {
                ASSERT_TRUE(tapBackOf(tab(kHomeTab)->topViewController()));
                advance(1);
            }
        }
        ASSERT_TRUE(settleButHeld());
        ASSERT_EQ(tab(kHomeTab)->topViewController(), article) << tab(kHomeTab)->topViewController()->className();
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(session().getUserID().value_or(""), std::to_string(UserAccounts::kDoctorId));
        EXPECT_TRUE(isShowing("打开PDF")) << "the reader's own copy\n" << dumpScreen();
        EXPECT_FALSE(isShowing("下载PDF"));
    }
}

// --- The open article speaks for whoever reads now.

TEST_F(ChangeOfUserAppTest, TheOpenArticlesFavouriteAndFullTextFollowEveryChangeOfReader) {
    struct Case {
        const char* name;
        const char* account;            // who stars the article and starts its full text's download
        long long reader;               // his id
        std::optional<long long> then;  // who reads after the change (none: nobody)
        std::function<void(ChangeOfUserAppTest&)> change;
    };
    const std::vector<Case> cases = {
        {"a log-out, the article opened again", "13800000001", UserAccounts::kDoctorId, std::nullopt,
         [](auto& t) { t.aLogOutThenTheArticleAgain(); }},
        {"the translation page's sign-in as another user", "13800000002", UserAccounts::kStudentId,
         UserAccounts::kDoctorId, [](auto& t) { t.signInFromTheOpenArticle(); }},
        {"a key found dead, then another log-in", "13800000001", UserAccounts::kDoctorId, UserAccounts::kStudentId,
         [](auto& t) { t.aDeadKeyThenTheStudentsLogIn(); }},
        {"a favourites list that no longer holds it", "13800000001", UserAccounts::kDoctorId, UserAccounts::kDoctorId,
         [](auto& t) { t.theReadersFavouritesComeWithoutIt(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        holdFullTexts();
        launchOnTheTabs();
        ASSERT_NO_FATAL_FAILURE(logInFromMePage(c.account));
        ASSERT_NO_FATAL_FAILURE(openArticle());
        const std::string uid = openedUid();
        ASSERT_FALSE(uid.empty());
        if (c.then && *c.then != c.reader) favouriteElsewhere(*c.then, uid, false);
        // The reader stars the article (taking it off first when he had it) and starts its download.
        ASSERT_TRUE(star());
        for (int taps = star()->isSelected() ? 2 : 1; taps > 0; --taps) {
            ASSERT_TRUE(tap(star()));
            advance(1);
            ASSERT_TRUE(settleButHeld());
            advance(2);
        }
        ASSERT_TRUE(star()->isSelected());
        ASSERT_TRUE(serviceFavours(c.reader, uid));
        auto article = tab(kHomeTab)->topViewController();
        ASSERT_TRUE(fullTextButton()) << dumpScreen();
        ASSERT_TRUE(tap(fullTextButton()));
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the download went out";
        ASSERT_TRUE(settleButHeld());
        ASSERT_EQ(tab(kHomeTab)->topViewController(), article) << dumpScreen();

        ASSERT_NO_FATAL_FAILURE(c.change(*this));
        ASSERT_TRUE(settleButHeld());
        advance(1);
        ASSERT_EQ(session().isLoggedIn(), c.then.has_value());
        const bool favoured = c.then && serviceFavours(*c.then, uid);
        ASSERT_TRUE(star());
        EXPECT_EQ(star()->isSelected(), favoured) << "the star speaks for the reader now";
        // The former reader's download ends: only the reader's own file opens here.
        const bool same = c.then == c.reader;
        ASSERT_TRUE(fullTextButton());
        if (!same) {
            EXPECT_EQ(fullTextButton()->titleForState(StateNormal), "下载PDF") << "while the download runs";
        }
        ASSERT_NO_FATAL_FAILURE(releaseFullTexts());
        ASSERT_TRUE(fullTextButton());
        EXPECT_EQ(fullTextButton()->titleForState(StateNormal), same ? "打开PDF" : "下载PDF") << dumpScreen();
        if (!c.then) continue;
        // The first tap stars it for the reader.
        ASSERT_TRUE(tap(star()));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        advance(2);
        EXPECT_TRUE(serviceFavours(*c.then, uid)) << "the tap took off what the reader never had";
        EXPECT_TRUE(star()->isSelected());
    }
}

// --- A reply for another key.

TEST_F(ChangeOfUserAppTest, ARefreshAnsweredAfterAnotherUsersSignInLeavesThatUser) {
    const std::string key = services.accounts->issueKey(UserAccounts::kStudentId);
    loggedInBefore(UserAccounts::kStudentId, key);
    // The student's refresh (with the key the launch renews) waits at the service.
    auto accounts = services.accounts;
    auto hold = holdWhere(paths::kUserNew, "getUserInfo", [accounts](const standin::Request& request) {
        return accounts->userOf(request.param("sessionKey")) == UserAccounts::kStudentId;
    });
    launchOnTheTabs();
    ASSERT_TRUE(runUntil([&] { return heldHere() == 1; })) << "the student's refresh went out";
    ASSERT_NO_FATAL_FAILURE(webSignIn());
    ASSERT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
    hold->release();
    ASSERT_TRUE(runUntil([&] { return heldHere() == 0; }));
    ASSERT_TRUE(settleButHeld());
    advance(1);
    EXPECT_EQ(session().getUserTrueName().value_or(""), "张医生") << "the student's reply was applied";
    EXPECT_EQ(session().getUserID().value_or(""), std::to_string(UserAccounts::kDoctorId));
    expectEveryTabShows(UserAccounts::kDoctorId, "张医生");
}

// --- A key the service retired is found by whatever request goes with it first, and said once.

namespace {
// Every view that showed the words while the watch ran (the session's message, a dialog, a list's notice,
// a page's message), sampled on each tenth of a second of the loop's clock.
// dialogsOnly: only dialogs count (not the labels inside them either).
class Tellers {
public:
    explicit Tellers(std::string words, bool dialogsOnly = false)
        : words_(std::move(words)), dialogsOnly_(dialogsOnly) {
        timer_ = Timer::scheduledTimer(0.1, true, [this] { look(); });
    }
    ~Tellers() { timer_->invalidate(); }
    void look() {
        for (const auto& view : ViewQuery::collect(
                 [&](const View& v) {
                     const auto says = [&](const std::string& text) { return text.find(words_) != std::string::npos; };
                     if (const auto* dialog = dynamic_cast<const AlertView*>(&v))
                         return says(dialog->title()) || says(dialog->message());
                     const auto* label = dynamic_cast<const Label*>(&v);
                     return !dialogsOnly_ && label && says(label->text());
                 },
                 true))
            seen_.insert(view);
    }
    std::size_t count() {
        look();
        return seen_.size();
    }

private:
    std::string words_;
    bool dialogsOnly_;
    std::shared_ptr<Timer> timer_;
    std::set<std::shared_ptr<View>> seen_;
};
}  // namespace

TEST_F(ChangeOfUserAppTest, AKeyRetiredElsewhereIsFoundByARequestOfEachKindLogsOutAndIsSaidOnce) {
    struct Case {
        const char* name;
        const char* account;  // who logs in on the me page
        const char* path;     // the request the service refuses for the retired key
        const char* m;
        std::function<void(ChangeOfUserAppTest&)> beforeRetiring;  // the reader's way up to the request
        std::function<void(ChangeOfUserAppTest&)> reach;           // the act that sends it
    };
    const auto nothing = [](ChangeOfUserAppTest&) {};
    const std::vector<Case> cases = {
        {"the Journals tab's list", "13800000001", paths::kLiterature, "getJournalByDefineSpecialty2", nothing,
         [](auto& t) {
             t.showTab(kHomeTab);
             t.showTab(kJournalsTab);
         }},
        {"the Journals tab's unsubscription", "13800000001", paths::kLiterature, "subscibeJournal",
         [](auto& t) { t.showTab(kJournalsTab); }, [](auto& t) { t.unsubscribeTheFirstJournal(); }},
        {"我的文献's keyword added", "13800000001", paths::kLiterature, "AddKeyword",
         [](auto& t) { t.manageTheKeywords(); }, [](auto& t) { t.addAKeyword(); }},
        {"the catalogue's subscription", "13800000002", paths::kLiterature, "subscibeJournal",
         [](auto& t) { t.openTheCatalogue(); }, [](auto& t) { t.tapFreeSubscription(); }},
        {"a comment's vote", "13800000001", paths::kReview, "CommentAttitude", [](auto& t) { t.openTheComments(); },
         [](auto& t) { t.voteForTheSecondComment(); }},
        {"the identity form", "13800000003", paths::kUserNew, "UpdateUserInfoOneV2",
         [](auto& t) { t.fillTheDoctorsIdentity(); }, [](auto& t) { t.submitTheForm(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
        ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
        ASSERT_NO_FATAL_FAILURE(logInOnTheScreen(c.account));
        if (c.account != std::string("13800000003")) {
            ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        }
        c.beforeRetiring(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(session().isLoggedIn());
        const std::string dead = storedKey();
        ASSERT_NO_FATAL_FAILURE(retireTheStoredKey());
        MessageBridge::reset();
        announced = 0;
        Tellers tellers(AppDelegate::kLoginLost);
        const auto sentWithDead = [&] {
            std::size_t count = 0;
            for (const auto& request : services.server->requests())
                if (request.param("sessionKey") == dead) ++count;
            return count;
        };
        const std::size_t before = sentWithDead();
        const std::size_t sentBefore = sent(c.path, c.m);

        c.reach(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(settleButHeld());
        advance(3);
        ASSERT_TRUE(settleButHeld());
        const auto refused = services.server->requestsFor(c.path, c.m);
        ASSERT_GT(refused.size(), sentBefore) << "the request went out";
        EXPECT_EQ(refused.back().param("sessionKey"), dead);

        EXPECT_FALSE(session().isLoggedIn()) << "still logged in with a dead key";
        EXPECT_EQ(announced, 1) << "the log-out is announced once";
        EXPECT_EQ(saidCount(AppDelegate::kLoginLost), 1u) << "the session says it";
        EXPECT_EQ(tellers.count(), 1u) << "the words are said once, by the session";
        EXPECT_LE(sentWithDead() - before, 3u) << "requests went on with the dead key";
        // Nothing is left on a form that needs the log-in just lost.
        EXPECT_FALSE(topAs<FormScreen>()) << top()->className();
        auto nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
        ASSERT_TRUE(nav);
        for (int i = 0; i < 6 && nav->viewControllers().size() > 1; ++i) {
            ASSERT_TRUE(tapBackOf(nav->topViewController()));
            advance(1);
        }
        ASSERT_TRUE(tapMeButton(nav));
        EXPECT_TRUE(isShowing(kLoggedOutHint)) << "the me page\n" << dumpScreen();
        EXPECT_FALSE(isShowing("张医生") || isShowing("李同学"));
    }
}

// --- A way in on the service's own page.

// The translation page's 注册新账号 and its sign-in hand the account over with a key of its own, which takes
// the place of the key stored. A refusal of the key it replaces, heard while the hand-over still waits for
// the service's word, is left to the hand-over's end. The hand-over outlives its page: answered on show or
// after Back, the reader is the account handed over, announced once, told once (on show the page's dialog,
// after Back over the window where the reader is now), never told of a lost log-in, and no log-out's
// registration goes for the refusal. A hand-over the service refuses after Back says nothing of itself; the
// refusal it held back is then judged by the key still stored, and told once.
TEST_F(ChangeOfUserAppTest, ARefusalOfTheKeyAWebPagesRegistrationReplacesWaitsForItsHandOver) {
    struct Case {
        const char* name;
        bool signIn;           // the page's 登录 (else 注册新账号)
        bool left;             // Back before the service's word
        bool refused = false;  // the handed-over key dies at the service before its word
    };
    constexpr const char* kNewMobile = "13900000082";
    constexpr const char* kStudentMobile = "13800000002";
    for (const Case& c :
         {Case{"the registration answered", false, false}, Case{"the registration left with Back", false, true},
          Case{"the sign-in left with Back", true, true},
          Case{"the registration left with Back and refused", false, true, true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        loggedInBefore(UserAccounts::kDoctorId, services.accounts->issueKey(UserAccounts::kDoctorId));
        // The doctor's data refreshed at the launch (with the key the launch renews) waits at the service.
        auto accounts = services.accounts;
        auto refresh = holdWhere(paths::kUserNew, "getUserInfo", [accounts](const standin::Request& request) {
            return accounts->userOf(request.param("sessionKey")) == UserAccounts::kDoctorId;
        });
        ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
        ASSERT_TRUE(runUntil([&] { return heldHere() == 1; })) << "the doctor's refresh went out";
        ASSERT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
        // An article's translation, and a new account made on its page.
        ASSERT_NO_FATAL_FAILURE(openArticle());
        auto article = tab(kHomeTab)->topViewController();
        ASSERT_NO_FATAL_FAILURE(openTheTranslationPage());
        if (!c.signIn) {
            ASSERT_NO_FATAL_FAILURE(registerOnTheTranslationPage(kNewMobile));
        }
        const auto newcomer = services.accounts->find(c.signIn ? kStudentMobile : kNewMobile);
        ASSERT_TRUE(newcomer.has_value());

        // The page's link hands the account over; the service's word on its key waits.
        const std::size_t registrations = sent(paths::kUser, "DeviceRegister");
        MessageBridge::reset();
        announced = 0;
        const char* words = c.signIn ? "登陆成功" : "注册成功";
        Tellers lost(AppDelegate::kLoginLost);
        Tellers told(words);
        Tellers inADialog(words, true);
        Tellers pageRefusal("登录失败");
        services.server->setFailure(paths::kUserNew, "getUserInfo", Failure::hang());
        auto web = findFirst<WebView>();
        ASSERT_TRUE(web);
        if (c.signIn) {
            ASSERT_TRUE(signInOnTheWebPage(web, kStudentMobile, [this] { return settleButHeld(); }));
        } else {
            const Rect done = web->rectOfText(standin::WebPagesServlet::kRegisterDone);
            ASSERT_FALSE(done.isEmpty());
            tapAt(web->convertRectToView(done, nullptr).center());
        }
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the hand-over's check went out";

        // Meanwhile the service retires the doctor's key, and the refresh's answer refuses it.
        ASSERT_NO_FATAL_FAILURE(retireTheStoredKey());
        refresh->release();
        ASSERT_TRUE(runUntil([&] { return heldHere() == 0; }));
        ASSERT_TRUE(settleButHeld());
        advance(2);
        EXPECT_EQ(lost.count(), 0u) << "the refusal was judged before the hand-over's end";
        EXPECT_EQ(sent(paths::kUser, "DeviceRegister"), registrations) << "a registration beside the hand-over";
        EXPECT_TRUE(session().isLoggedIn());

        if (c.left) {
            ASSERT_TRUE(tapBackOf(tab(kHomeTab)->topViewController()));
            advance(1);
            ASSERT_TRUE(settleButHeld());
            ASSERT_EQ(tab(kHomeTab)->topViewController(), article);
            EXPECT_EQ(told.count(), 0u) << "told before the answer";
            // Back leaves the way in under way: the refusal of the key it replaces still waits for its end.
            EXPECT_EQ(lost.count(), 0u) << "the refusal was judged when the page was left";
            EXPECT_TRUE(session().isLoggedIn());
        }
        if (c.refused) {
            const std::string handedOver = lastKeyOf(paths::kUserNew, "getUserInfo");
            ASSERT_EQ(services.accounts->userOf(handedOver), *newcomer);
            services.accounts->issueKey(*newcomer, handedOver);
        }
        ASSERT_NO_FATAL_FAILURE(answerHeld(paths::kUserNew, "getUserInfo"));
        advance(2);
        ASSERT_TRUE(settleButHeld());
        EXPECT_EQ(announced, 1) << "the change of user is announced once";
        if (c.refused) {
            // Nothing of the hand-over; the doctor's key, refused meanwhile, is judged dead: logged out, told once.
            EXPECT_EQ(told.count(), 0u) << "a refused hand-over's greeting";
            EXPECT_EQ(pageRefusal.count(), 0u) << "the page's refusal, said after it was left";
            EXPECT_EQ(lost.count(), 1u) << "the lost log-in's words";
            EXPECT_EQ(sent(paths::kUser, "DeviceRegister"), registrations + 1) << "the log-out's registration";
            EXPECT_FALSE(session().isLoggedIn());
            ASSERT_NO_FATAL_FAILURE(backToTheTabs());
            expectEveryTabShows(std::nullopt, "");
            continue;
        }
        // On show the page's dialog; left, the words over the window, once.
        EXPECT_EQ(inADialog.count(), c.left ? 0u : 1u) << "the page's dialog";
        if (c.left) {
            EXPECT_EQ(told.count(), 1u) << "the new account's greeting";
        }
        EXPECT_EQ(lost.count(), 0u) << "the lost log-in's words";
        EXPECT_EQ(saidCount(AppDelegate::kLoginLost), 0u);
        EXPECT_EQ(sent(paths::kUser, "DeviceRegister"), registrations) << "a log-out's registration";
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(session().getUserID().value_or(""), std::to_string(*newcomer));
        EXPECT_EQ(ownerOfStoredKey(), *newcomer) << "the stored key is another's";
        if (c.left) {
            // The reader stays where they went.
            EXPECT_EQ(tab(kHomeTab)->topViewController(), article);
            advance(3);
            EXPECT_EQ(told.count(), 1u) << "told again";
        } else {
            ASSERT_TRUE(tapAlertButton("确定"));
            advance(1);
        }
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        expectEveryTabShows(newcomer, c.signIn ? "李同学" : "");
    }
}

// --- One voice for a refusal of the reader's key, whatever screen's request met it.

namespace {
// Every failure said on screen while the watch ran, one entry per view and text: dialogs, short messages,
// a list's words where its rows would be, a page's own empty page. Sampled on each tenth of a second of the
// loop's clock.
class FailureWords {
public:
    FailureWords() {
        timer_ = Timer::scheduledTimer(0.1, true, [this] { look(); });
    }
    ~FailureWords() { timer_->invalidate(); }
    static bool speaksOfFailure(const std::string& text) {
        for (const char* words : {"失败", "网络连接不畅", "未连接网络", "登录已失效", "请先登录", "请重新登录"})
            if (text.find(words) != std::string::npos) return true;
        return false;
    }
    void look() {
        for (const auto& view : ViewQuery::collect([](const View&) { return true; }, true)) {
            std::vector<std::string> texts;
            if (const auto* dialog = dynamic_cast<const AlertView*>(view.get())) {
                texts = {dialog->title(), dialog->message()};
            } else if (const auto* label = dynamic_cast<const Label*>(view.get())) {
                texts = {label->text()};
            }
            for (const auto& text : texts)
                if (speaksOfFailure(text)) seen_.insert({view.get(), text});
        }
    }
    std::multiset<std::string> said() {
        look();
        std::multiset<std::string> out;
        for (const auto& [view, text] : seen_) out.insert(text);
        return out;
    }

private:
    std::shared_ptr<Timer> timer_;
    std::set<std::pair<const View*, std::string>> seen_;
};

std::string listed(const std::multiset<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) out += "[" + text + "] ";
    return out;
}
}  // namespace

TEST_F(ChangeOfUserAppTest, ARefusalOfTheReadersKeyIsSaidOnceByTheSessionWhateverScreenMetIt) {
    struct Case {
        const char* name;
        const char* account;                             // who logs in on the me page
        std::function<void(ChangeOfUserAppTest&)> open;  // the reader's way to the screen
        std::function<void(ChangeOfUserAppTest&)> act;   // the act that sends a keyed request there
        std::vector<std::string> sent;                   // the screen's requests, one of which meets the key
    };
    const std::vector<Case> cases = {
        {"the article's star",
         "13800000001",
         [](auto& t) { t.openArticle(); },
         [](auto& t) { t.tapAndSettle("star"); },
         {"SubmitUserFavData"}},
        {"整理主题词's 删除",
         "13800000001",
         [](auto& t) { t.manageTheKeywordsWithOne(); },
         [](auto& t) { t.deleteTheFirstKeyword(); },
         {"RemoveKeyword", "GetUserKeywordList", "AddKeyword"}},
        {"the catalogue's 免费订阅",
         "13800000002",
         [](auto& t) { t.openTheCatalogue(); },
         [](auto& t) { t.tapFreeSubscription(); },
         {"subscibeJournal", "getJournalByDefineSpecialty2"}},
        {"the search page's 免费订阅",
         "13800000002",
         [](auto& t) { t.searchTheJournals("中华医学杂志"); },
         [](auto& t) { t.tapFreeSubscription(); },
         {"subscibeJournal", "searchJournal"}},
        {"the comment list",
         "13800000001",
         [](auto& t) { t.openTheComments(); },
         [](auto& t) { t.pullTheComments(); },
         {"GetReviewList"}},
        {"the Journals tab's list",
         "13800000001",
         [](auto& t) { t.showTab(kJournalsTab); },
         [](auto& t) { t.pullTheJournalsTab(); },
         {"getJournalByDefineSpecialty2"}},
        {"整理收藏夹's 删除",
         "13800000001",
         [](auto& t) { t.manageTheFavouritesWithOne(); },
         [](auto& t) { t.deleteTheFirstFavourite(); },
         {"SubmitUserFavData", "GetLiteratureListByUserFav"}},
        {"the full text's address",
         "13800000001",
         [](auto& t) { t.openArticle(); },
         [](auto& t) { t.tapTheFullText(); },
         {"DownloadPDF"}},
    };
    for (const auto& c : cases) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (before ? ", opened before the key died" : ", opened after"));
            TearDown();
            SetUp();
            // The comments are refused to a key the service does not know, as the reader's writes are.
            refuseUnknownKeys(paths::kReview, "GetReviewList");
            ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
            ASSERT_NO_FATAL_FAILURE(logInFromMePage(c.account));
            if (before) {
                c.open(*this);
                ASSERT_FALSE(HasFatalFailure());
            }
            ASSERT_TRUE(session().isLoggedIn());
            const std::string deadKey = storedKey();
            const std::size_t askedBefore = services.server->requests().size();
            ASSERT_NO_FATAL_FAILURE(retireTheStoredKey());
            MessageBridge::reset();
            announced = 0;
            FailureWords words;
            if (!before) {
                c.open(*this);
                ASSERT_FALSE(HasFatalFailure());
            }
            // Opened after the key died, the screen's own first request may have found it.
            if (session().isLoggedIn()) {
                c.act(*this);
                ASSERT_FALSE(HasFatalFailure());
            }
            ASSERT_TRUE(settleButHeld());
            advance(3);
            ASSERT_TRUE(settleButHeld());
            // The screen's own request met the dead key.
            const auto asked = services.server->requests();
            EXPECT_TRUE(std::any_of(asked.begin() + std::ptrdiff_t(askedBefore), asked.end(), [&](const auto& request) {
                return request.param("sessionKey") == deadKey &&
                       std::find(c.sent.begin(), c.sent.end(), request.param("m")) != c.sent.end();
            })) << "none of the screen's requests went with the dead key";
            EXPECT_FALSE(session().isLoggedIn()) << "the dead key was not found";
            EXPECT_EQ(announced, 1);
            const auto said = words.said();
            EXPECT_EQ(said, std::multiset<std::string>{AppDelegate::kLoginLost}) << "said: " << listed(said) << "\n"
                                                                                 << dumpScreen();
        }
    }
}

TEST_F(ChangeOfUserAppTest, AFailedListIsToldOnceNotByAShortMessageOverThePagesOwnWords) {
    struct Case {
        const char* name;
        std::function<void(ChangeOfUserAppTest&)> fail;  // how the list's request fails
        std::function<void(ChangeOfUserAppTest&)> open;
    };
    const auto dropped = [](const char* path, const char* m) {
        return [path, m](ChangeOfUserAppTest& t) { t.drop(path, m); };
    };
    const auto offline = [](ChangeOfUserAppTest&) {
        platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
    };
    const std::vector<Case> cases = {
        {"the comments on a poor line", dropped(paths::kReview, "GetReviewList"), [](auto& t) { t.openTheComments(); }},
        // A log-out whose registration brought no key, and the article's comments never kept: the
        // comment page's own registration fails too.
        {"the comments on a device without a key", [](auto& t) { t.logOutWithoutAKeyAfter("13800000001"); },
         [](auto& t) { t.openTheComments(); }},
        {"the Journals tab offline", offline, [](auto& t) { t.showTab(kJournalsTab); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
        c.fail(*this);
        ASSERT_FALSE(HasFatalFailure());
        MessageBridge::reset();
        FailureWords words;
        c.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(settleButHeld());
        advance(QDVDeviceSync::kTimeoutSeconds + 3);
        ASSERT_TRUE(settleButHeld());
        const auto said = words.said();
        ASSERT_FALSE(said.empty()) << "the failure is told\n" << dumpScreen();
        for (const auto& text : said) EXPECT_EQ(said.count(text), 1u) << "drawn twice: " << listed(said);
        platform::Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
    }
}

// --- Every screen open when the reader's key is found dead follows the reader.

TEST_F(ChangeOfUserAppTest, EveryScreenOpenWhenTheKeyIsFoundDeadShowsNobodyThere) {
    struct Case {
        const char* name;
        std::function<void()> open;        // logged in, from the home tab
        std::function<void()> find;        // the reader's act there that finds the key dead
        std::function<bool()> readersOwn;  // the screen shows what is the reader's alone
    };
    const auto journals = [this] {
        return std::dynamic_pointer_cast<NTJournalViewController>(tab(kJournalsTab)->viewControllers().front());
    };
    const std::vector<Case> cases = {
        {"设置, its 修改密码 sent",
         [this] {
             ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
             ASSERT_TRUE(tapText("设置"));
             advance(1);
         },
         [this] {
             ASSERT_TRUE(tapText("修改密码"));
             advance(1);
             auto form = topAs<FormScreen>();
             ASSERT_TRUE(form) << top()->className();
             ASSERT_TRUE(typeText(form->fieldView("oldPassword"), UserAccounts::kPassword));
             ASSERT_TRUE(typeText(form->fieldView("NewPassword"), "abc456"));
             ASSERT_TRUE(tap(findLabelIn<Button>(form, "提交")));
             ASSERT_TRUE(settleButHeld());
         },
         [this] { return isShowing("修改密码") || isShowing("退出登录"); }},
        {"整理主题词, a keyword deleted", [this] { manageTheKeywordsWithOne(); }, [this] { deleteTheFirstKeyword(); },
         [this] { return isShowing("脓毒症"); }},
        {"the Journals tab, a journal unsubscribed", [this] { showTab(kJournalsTab); },
         [this] { unsubscribeTheFirstJournal(); },
         [journals] {
             auto tab = journals();
             return !tab || tab->isEditButtonShown();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
        ASSERT_NO_FATAL_FAILURE(logInFromMePage("13800000001"));
        c.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(c.readersOwn()) << "logged in\n" << dumpScreen();

        // The act finds the key dead; the device's registration for a fresh key waits.
        ASSERT_NO_FATAL_FAILURE(retireTheStoredKey());
        services.server->setFailure(paths::kUser, "DeviceRegister", Failure::hang());
        c.find();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(runUntil([&] { return !session().isLoggedIn(); })) << "the dead key was not found";
        ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the registration went out";
        // Sampled while the key waits: the screen shows nobody's, and a list says one thing at a time.
        bool drawnTogether = false;
        for (int tenth = 0; tenth < 30; ++tenth) {
            advance(0.1);
            const bool loading = findTextContaining(pullparts::kLoadingText) != nullptr;
            const bool failed = !ViewQuery::collect(
                                     [](const View& v) {
                                         return dynamic_cast<const ListFailureNotice*>(&v) != nullptr && !v.isHidden();
                                     },
                                     true)
                                     .empty();
            drawnTogether = drawnTogether || (loading && failed);
        }
        EXPECT_FALSE(c.readersOwn()) << "while the key waits\n" << dumpScreen();
        EXPECT_FALSE(drawnTogether) << "a list's loading and its failure drawn together\n" << dumpScreen();
        ASSERT_NO_FATAL_FAILURE(answerHeld(paths::kUser, "DeviceRegister"));
        advance(2);
        EXPECT_FALSE(c.readersOwn()) << "with the fresh key\n" << dumpScreen();
    }
}

// --- A change of reader whose answer comes while the reader is on another screen.

TEST_F(ChangeOfUserAppTest, TheScreenOnShowFollowsAChangeOfReaderAnsweredThere) {
    struct Screen {
        const char* name;
        std::function<void()> open;        // from the tabs
        std::function<bool()> doctorsOwn;  // shows what is the doctor's alone
        bool opensLoggedOut = true;        // nobody logged in reaches it
    };
    const std::vector<Screen> screens = {
        {"设置",
         [this] {
             ASSERT_TRUE(tapMeButton(showTab(kHomeTab)));
             ASSERT_TRUE(tapText("设置"));
             advance(1);
         },
         [this] { return isShowing("退出登录"); }},
        {"整理主题词", [this] { manageTheKeywords(); }, [this] { return isShowing("脓毒症"); }, false},
        {"the search page's journals", [this] { searchTheJournals("中华医学杂志"); },
         [this] { return isShowing("已订阅"); }},
        {"我的兴趣专科", [this] { openTheInterests(); }, [this] { return interestsShowTheDoctorsChoice(); }},
        {"the Journals tab", [this] { showTab(kJournalsTab); },
         [this] {
             auto journals =
                 std::dynamic_pointer_cast<NTJournalViewController>(tab(kJournalsTab)->viewControllers().front());
             return journals && journals->isEditButtonShown();
         }},
    };
    for (const auto& screen : screens) {
        for (const bool logIn : {true, false}) {
            if (logIn && !screen.opensLoggedOut) continue;
            SCOPED_TRACE(std::string(screen.name) +
                         (logIn ? ": a log-in left with Back" : ": a dead key found by a star left behind"));
            TearDown();
            SetUp();
            ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
            // The doctor's own keyword, kept at the service.
            {
                standin::Request request;
                request.method = "POST";
                request.path = paths::kLiterature;
                request.params = {{"m", "AddKeyword"},
                                  {"keyword", "脓毒症"},
                                  {"sessionKey", services.accounts->issueKey(UserAccounts::kDoctorId)}};
                services.server->respond(request);
            }
            if (logIn) {
                services.server->setFailure(paths::kUserNew, "LoginV2", Failure::hang());
                ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
                ASSERT_NO_FATAL_FAILURE(submitOnTheLogInScreen("13800000001"));
            } else {
                ASSERT_NO_FATAL_FAILURE(logInFromMePage("13800000001"));
                ASSERT_NO_FATAL_FAILURE(openArticle());
                services.server->setFailure(paths::kLiterature, "SubmitUserFavData", Failure::hang());
                ASSERT_TRUE(tap(star()));
            }
            ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the request went out";
            services.server->clearFailure(paths::kUserNew, "LoginV2");
            services.server->clearFailure(paths::kLiterature, "SubmitUserFavData");
            advance(1);
            ASSERT_NO_FATAL_FAILURE(backToTheTabs());
            screen.open();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(settleButHeld());
            EXPECT_EQ(screen.doctorsOwn(), !logIn) << "before the answer\n" << dumpScreen();

            if (!logIn) {
                ASSERT_NO_FATAL_FAILURE(retireTheStoredKey());
            }
            MessageBridge::reset();
            announced = 0;
            const auto onShow = top();
            // The words it is told, each time they come into view.
            const std::string words = logIn ? UMyViewController::kWelcome : AppDelegate::kLoginLost;
            int told = 0;
            bool showing = false;
            const auto watch = [&] {
                advance(0.1);
                if (isShowing(words) && !showing) ++told;
                showing = isShowing(words);
            };
            services.server->releaseHung();
            ASSERT_TRUE(runUntil([&] {
                watch();
                return services.server->hungCount() == 0 && platform::TransferThreads::running() == 0;
            }));
            for (int tenth = 0; tenth < 30; ++tenth) watch();
            ASSERT_TRUE(settleButHeld());
            EXPECT_EQ(session().isLoggedIn(), logIn);
            EXPECT_EQ(announced, 1);
            EXPECT_EQ(told, 1) << "told once: " << words;
            EXPECT_EQ(top(), onShow) << "the reader stays where they are: " << top()->className();
            EXPECT_EQ(screen.doctorsOwn(), logIn) << "after the answer\n" << dumpScreen();
        }
    }
}

// --- A full disk.

// The student logged in and was stored while the disk had room; the disk fills, and the reader changes by a
// way. The visit goes on as the reader the service now knows on this device, the reader is told once that it
// was not stored, and the next start (on the disk still full, or with room again) comes up as nobody with a
// key of the device's own: never as the student, nor with a key the service has retired.
TEST_F(ChangeOfUserAppTest, AChangeOfReaderOnAFullDiskGoesOnInTheVisitAndTheNextStartComesUpAsNobody) {
    struct Way {
        const char* name;
        std::function<void(ChangeOfUserAppTest&)> reach;  // with room: the screen the change is made on
        std::function<void(ChangeOfUserAppTest&)> make;   // on the full disk
        std::size_t refusedActs;                          // each told once
        std::optional<long long> who;                     // the reader after it
        const char* shown;                                // what the me page shows
    };
    const auto none = [](ChangeOfUserAppTest&) {};
    const std::vector<Way> ways = {
        {"a log-out on the me page", none, [](auto& t) { t.logOutFromMePage(); }, 1, std::nullopt, kLoggedOutHint},
        {"a log-out, then the doctor's log-in on the me page", none,
         [](auto& t) {
             ASSERT_NO_FATAL_FAILURE(t.logOutFromMePage());
             ASSERT_NO_FATAL_FAILURE(t.logInFromMePage("13800000001"));
         },
         2, UserAccounts::kDoctorId, "张医生"},
        {"the translation page's sign-in of the doctor over the student", [](auto& t) { t.openArticle(); },
         [](auto& t) {
             ASSERT_NO_FATAL_FAILURE(t.signInOnTheTranslationPage());
             ASSERT_NO_FATAL_FAILURE(t.backToTheTabs());
         },
         1, UserAccounts::kDoctorId, "张医生"},
    };
    for (const auto& way : ways) {
        for (const bool room : {false, true}) {
            SCOPED_TRACE(std::string(way.name) +
                         (room ? "; the next start with room" : "; the next start on a full disk"));
            TearDown();
            SetUp();
            ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
            ASSERT_NO_FATAL_FAILURE(logInFromMePage("13800000002"));
            ASSERT_EQ(ownerOfStoredKey(), UserAccounts::kStudentId);
            way.reach(*this);
            ASSERT_FALSE(HasFatalFailure());
            // The student's record and key are on the disk; then it fills.
            CacheFiles::settleForTesting();
            MessageBridge::reset();
            announced = 0;
            Sandbox::setFailingWritesForTesting(ENOSPC);
            way.make(*this);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(settleButHeld());
            CacheFiles::settleForTesting();
            advance(2);
            // Each refused change is told; refusals heard together are told once (a key's loss heard on the
            // disk writer's thread after the application's window for them has passed is told again).
            EXPECT_GE(saidCount(Sandbox::kNoSpaceText), way.refusedActs) << "each refused change told";
            EXPECT_LE(saidCount(Sandbox::kNoSpaceText), way.refusedActs + 1) << "told over and over";
            // This visit: the reader the service knows, with the key it gave.
            EXPECT_EQ(session().isLoggedIn(), way.who.has_value());
            EXPECT_EQ(ownerOfStoredKey(), way.who.value_or(0));
            auto nav = showTab(kHomeTab);
            ASSERT_TRUE(tapMeButton(nav));
            // The header reads the user's record as the page comes.
            EXPECT_TRUE(runUntil([&] { return isShowing(way.shown); })) << "the me page\n" << dumpScreen();
            ASSERT_TRUE(tapBackOf(nav->topViewController()));
            advance(1);

            ASSERT_NO_FATAL_FAILURE(startAgain(room));
            expectAStartAsNobodyWithAFreshDeviceKey();
        }
    }
}

// Who the files on the disk say is logged in: the record's user (none when it names nobody) and the owner of
// the login key the key file holds (0 when it holds none, or one the service does not know).
struct OnTheDisk {
    std::optional<long long> recorded;
    long long keyOwner = 0;
};

// A disk that fills part-way through a write, with a start, a log-in, a log-out, a quick log-in and a log-in
// answered only once the disk is full (after a log-out of the reader an earlier visit kept) made on it with a
// little room left: whatever the disk kept, the record names a reader only beside that reader's key, the next
// start (on the disk as it is, and with room again) comes up as a reader whose key is on the disk, and a
// log-in the disk did not keep was told and is not there at the next start. The me page of the next start
// names its reader, or shows nobody logged in.
TEST_F(ChangeOfUserAppTest, OnADiskThatFillsPartWayTheRecordIsKeptOnlyBesideItsKey) {
    struct Way {
        const char* name;
        std::function<void()> before;  // with room
        std::function<void()> make;    // with the room given
        bool logsIn;                   // a log-in of the doctor
    };
    const auto launch = [this] { ASSERT_NO_FATAL_FAILURE(launchOnTheTabs()); };
    std::vector<Way> ways = {
        {"a start logged in, the quick log-in's account on offer",
         [this] {
             services.accounts->offerSingleSignOn(UserAccounts::kStudentId);
             ApplicationConfig::set("isSprcialty", true, true);
             loggedInBefore(UserAccounts::kDoctorId, services.accounts->issueKey(UserAccounts::kDoctorId));
         },
         launch, false},
        {"a log-in on the me page",
         [this] {
             ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
             ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
         },
         [this] {
             ASSERT_NO_FATAL_FAILURE(logInOnTheScreen("13800000001"));
             ASSERT_NO_FATAL_FAILURE(backToTheTabs());
         },
         true},
        {"a log-out on the me page",
         [this] {
             ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
             ASSERT_NO_FATAL_FAILURE(logInFromMePage("13800000002"));
         },
         [this] { ASSERT_NO_FATAL_FAILURE(logOutFromMePage()); }, false},
        {"a quick log-in",
         [this] {
             services.accounts->offerSingleSignOn(UserAccounts::kDoctorId);
             ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
             ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
             ASSERT_TRUE(topAs<SSOLoginViewController>()) << top()->className();
         },
         [this] {
             ASSERT_TRUE(tap(findLabelIn<Button>(top(), "快速登录")));
             advance(1);
             ASSERT_TRUE(settleButHeld());
             ASSERT_NO_FATAL_FAILURE(backToTheTabs());
         },
         true},
    };
    // The doctor logged in on an earlier visit; this start logs out, then logs the doctor in again, the
    // service holding its answer until the disk is full (acting on the log-in at once, or only as it
    // answers); the visit goes on to the background and back.
    for (const bool actedAtOnce : {false, true}) {
        ways.push_back(
            {actedAtOnce ? "a log-in again after a log-out, answered late (the service acted at once)"
                         : "a log-in again after a log-out, answered late (the service acts as it answers)",
             [this, actedAtOnce] {
                 loggedInBefore(UserAccounts::kDoctorId, services.accounts->issueKey(UserAccounts::kDoctorId));
                 ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
                 ASSERT_NO_FATAL_FAILURE(logOutFromMePage());
                 ASSERT_FALSE(session().isLoggedIn());
                 ASSERT_NO_FATAL_FAILURE(openLogInFromMe());
                 services.server->setFailure(paths::kUserNew, "LoginV2",
                                             actedAtOnce ? Failure::holdAnswer() : Failure::hang());
                 ASSERT_NO_FATAL_FAILURE(submitOnTheLogInScreen("13800000001"));
                 ASSERT_TRUE(runUntil([&] { return services.server->hungCount() == 1; })) << "the log-in went";
                 // What the log-out and the log-in's start wrote is on the disk before it fills.
                 CacheFiles::settleForTesting();
             },
             [this] {
                 ASSERT_NO_FATAL_FAILURE(answerHeld(paths::kUserNew, "LoginV2"));
                 advance(2);
                 ASSERT_NO_FATAL_FAILURE(backToTheTabs());
                 Application::shared().enterBackground();
                 ASSERT_TRUE(settleButHeld());
                 Application::shared().enterForeground();
                 ASSERT_TRUE(settleButHeld());
             },
             true});
    }
    const auto onTheDisk = [this] {
        CacheFiles::settleForTesting();
        OnTheDisk found;
        const Json record = PropertyList::read(UserRecord::path()).value_or(Json::object());
        if (record.is_object() && jsonIntValue(record.value("isLogin", Json(0))) == 1)
            found.recorded = std::stoll(jsonTextValue(record.value("userID", Json("0"))).value_or("0"));
        const Json keys = PropertyList::read(CredentialStore::shared().path()).value_or(Json::object());
        if (keys.is_object() && keys.contains("usercenter") && keys["usercenter"].is_object())
            found.keyOwner =
                services.accounts->userOf(jsonText(keys["usercenter"], "sessionKey").value_or("")).value_or(0);
        return found;
    };
    // The room left for the way, in bytes: none, a part of the key file, a part of the record, and more.
    for (const auto& way : ways) {
        for (const std::uint64_t room : {0, 800, 1600, 2400, 3200}) {
            for (const bool roomAgain : {false, true}) {
                SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(room) + " bytes free" +
                             (roomAgain ? "; the next start with room" : "; the next start on the disk as it is"));
                TearDown();
                SetUp();
                way.before();
                ASSERT_FALSE(HasFatalFailure());
                MessageBridge::reset();
                Sandbox::setCapacityForTesting(Sandbox::bytesInUseForTesting() + room);
                way.make();
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(settleButHeld());
                // A log-in's last answers (the status check, the record it writes) may still be on their way on
                // a loaded machine: the row is read once the reader is in for the visit, kept or not (or once it
                // is clear the log-in let nobody in).
                for (int turn = 0; way.logsIn && turn < 15 && !session().isLoggedIn(); ++turn)
                    ASSERT_TRUE(settleButHeld());
                // A refusal heard on the disk writer's thread is told on the main loop: the queue settles first.
                CacheFiles::settleForTesting();
                advance(2);
                // The message is every refused write's: a log-in that was not kept is one the disk does not
                // name, and the next start is never its reader.
                const bool toldNotKept = said(Sandbox::kNoSpaceText);
                const OnTheDisk kept = onTheDisk();
                if (kept.recorded) {
                    EXPECT_EQ(kept.keyOwner, *kept.recorded) << "the record's user without their key";
                }
                if (way.logsIn && kept.recorded != UserAccounts::kDoctorId) {
                    EXPECT_TRUE(toldNotKept) << "a log-in not kept, and not told";
                }

                if (roomAgain) Sandbox::setCapacityForTesting(std::nullopt);
                ASSERT_NO_FATAL_FAILURE(startAgain(false));
                const auto who = session().isLoggedIn()
                                     ? std::optional<long long>(std::stoll(session().getUserID().value_or("0")))
                                     : std::nullopt;
                if (who) {
                    EXPECT_EQ(ownerOfStoredKey(), *who) << "the start came up as a reader without their key";
                }
                // Not even once the visit has room again and a key on the disk (the record written as the app
                // goes to the background).
                if (way.logsIn && toldNotKept && kept.recorded != UserAccounts::kDoctorId) {
                    EXPECT_NE(who, UserAccounts::kDoctorId) << "a log-in told as not saved is the next start's reader";
                }
                const OnTheDisk after = onTheDisk();
                if (after.recorded) {
                    EXPECT_EQ(after.keyOwner, *after.recorded) << "after the next start";
                }
                // The me page names the start's reader, or shows nobody logged in.
                auto nav = showTab(kHomeTab);
                ASSERT_TRUE(tapMeButton(nav));
                const std::string name =
                    who ? jsonText(services.accounts->account(*who), "truename").value_or("") : std::string();
                EXPECT_TRUE(who && name.empty() ? !isShowing(kLoggedOutHint) : isShowing(who ? name : kLoggedOutHint))
                    << "the me page\n"
                    << dumpScreen();
                ASSERT_TRUE(tapBackOf(nav->topViewController()));
                advance(1);
            }
        }
    }
}

// The doctor logged in and was stored before; the disk is full at the start. The visit comes up as the doctor
// and reads; the start's renewal of the key, which the disk refuses, is told once with the start's other
// refused writes; a log-out the reader then asks for is told once. The next start comes up as nobody, never
// with the key the renewal retired.
TEST_F(ChangeOfUserAppTest, AStartOnAFullDiskStaysLoggedInReadsAndTellsEachRefusedWriteOnce) {
    const std::string key = services.accounts->issueKey(UserAccounts::kDoctorId);
    loggedInBefore(UserAccounts::kDoctorId, key);
    ApplicationConfig::set("isSprcialty", true, true);
    Sandbox::setFailingWritesForTesting(ENOSPC);
    ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
    ASSERT_TRUE(runUntil([&] { return !services.accounts->knows(key); })) << "the start renewed no key";
    ASSERT_TRUE(settleButHeld());
    CacheFiles::settleForTesting();
    advance(2);
    EXPECT_TRUE(session().isLoggedIn());
    EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId) << "the renewed key is kept for the visit";
    EXPECT_EQ(saidCount(Sandbox::kNoSpaceText), 1u);
    // Reading works: an article opens, and the me page names the doctor.
    ASSERT_NO_FATAL_FAILURE(openArticle());
    EXPECT_TRUE(isShowing(openedTitle));
    ASSERT_NO_FATAL_FAILURE(backToTheTabs());
    auto nav = showTab(kHomeTab);
    ASSERT_TRUE(tapMeButton(nav));
    EXPECT_TRUE(isShowing("张医生")) << dumpScreen();
    ASSERT_TRUE(tapBackOf(nav->topViewController()));
    // Later than the start's refusals, which are told together.
    advance(10);

    MessageBridge::reset();
    ASSERT_NO_FATAL_FAILURE(logOutFromMePage());
    CacheFiles::settleForTesting();
    advance(2);
    EXPECT_FALSE(session().isLoggedIn());
    EXPECT_EQ(ownerOfStoredKey(), 0);
    EXPECT_EQ(saidCount(Sandbox::kNoSpaceText), 1u) << "the log-out the disk refused is told once";

    ASSERT_NO_FATAL_FAILURE(startAgain(false));
    expectAStartAsNobodyWithAFreshDeviceKey();
}

// --- The Journals grid draws the list it holds.

TEST_F(ChangeOfUserAppTest, AChangeOfReaderWhoseJournalsReloadFailsDrawsAndOpensTheJournalsItHolds) {
    // The doctor follows as many journals as a device is recommended, so that the stored lists of the two
    // readers have the same length.
    const auto sixForTheDoctor = [this] {
        auto original = services.server->handler(paths::kLiterature, "getJournalByDefineSpecialty2");
        services.server->handle(paths::kLiterature, "getJournalByDefineSpecialty2",
                                [original](const standin::Request& request) {
                                    auto reply = original(request);
                                    Json body = Json::parse(reply.body, nullptr, false);
                                    if (!body.is_object() || !body["obj"].is_array()) return reply;
                                    while (body["obj"].size() > 6) body["obj"].erase(body["obj"].size() - 1);
                                    body["numRows"] = 6;
                                    return standin::Reply::json(body);
                                });
    };
    struct Case {
        const char* name;
        std::function<void(ChangeOfUserAppTest&)> change;  // the change of reader, its reload failing
    };
    const std::vector<Case> cases = {
        {"a log-in, the service failing the reader's journals",
         [this](auto& t) {
             services.server->setFailure(paths::kLiterature, "getJournalByDefineSpecialty2", Failure::serverError());
             t.logInFromMePage("13800000001");
         }},
        {"a log-out, the service failing the device's journals",
         [this](auto& t) {
             services.server->setFailure(paths::kLiterature, "getRemmendJournalByUserDeviceID", Failure::serverError());
             t.logOutFromMePage();
         }},
        {"a log-out whose registration brings no key",
         [this](auto& t) {
             services.server->setFailure(paths::kUser, "DeviceRegister", Failure::hang());
             t.logOutFromMePage();
         }},
        {"a log-out, the line gone",
         [](auto& t) {
             t.logOutFromMePage();
             ASSERT_FALSE(t.HasFatalFailure());
             platform::Reachability::shared().setStatus(NetworkStatus::NotReachable);
             t.pullTheJournalsTab();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        sixForTheDoctor();
        ASSERT_NO_FATAL_FAILURE(launchOnTheTabs());
        // Each reader's journals are shown, and so stored, once: the device's, the doctor's, the device's.
        showTab(kJournalsTab);
        ASSERT_TRUE(settleButHeld());
        ASSERT_NO_FATAL_FAILURE(logInFromMePage("13800000001"));
        showTab(kJournalsTab);
        ASSERT_TRUE(settleButHeld());
        const bool toTheDoctor = std::string(c.name).find("log-in") != std::string::npos;
        if (toTheDoctor) {
            ASSERT_NO_FATAL_FAILURE(logOutFromMePage());
            showTab(kJournalsTab);
            ASSERT_TRUE(settleButHeld());
        }
        c.change(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(settleButHeld());
        advance(QDVDeviceSync::kTimeoutSeconds + 3);
        ASSERT_TRUE(settleButHeld());

        auto nav = showTab(kJournalsTab);
        auto journals = std::dynamic_pointer_cast<NTJournalViewController>(nav->topViewController());
        ASSERT_TRUE(journals);
        app->window()->layoutIfNeeded();
        const Json held = journals->JournalView()->TableData();
        ASSERT_EQ(held.size(), 6u) << "the stored list of the reader now\n" << dumpScreen();
        EXPECT_EQ(session().isLoggedIn(), toTheDoctor);
        for (std::size_t i = 0; i < held.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string name = jsonText(held[i], "itemName").value_or("");
            app->window()->layoutIfNeeded();
            const auto& tiles = journals->JournalView()->itemViews();
            ASSERT_EQ(tiles.size(), held.size() + 1);
            EXPECT_EQ(tiles[i]->Label()->text(), name) << "the tile draws another journal";
            ASSERT_TRUE(tap(tiles[i]->Btn()));
            advance(1);
            EXPECT_EQ(nav->topViewController()->title(), name) << "the tile opens another journal";
            ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        }
        platform::Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
    }
}

}  // namespace change_of_user
}  // namespace paperlark::testing
