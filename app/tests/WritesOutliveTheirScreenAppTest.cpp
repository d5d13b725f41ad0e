// A request the service acts on (a registration, a log-in, a save, a vote, a subscription), in the launched
// application with the user centre itself and the service stand-in: the service holds its answer, the
// reader leaves the screen that sent it, then the answer comes. Leaving stops the screen listening and
// never cancels the request: afterwards the device agrees with the service (who is logged in and with
// which key, what the screens show, what is stored, what a second tap does).
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "account/UserRecord.h"
#include "app/Bexo_UITabBar.h"
#include "app/MessageBridge.h"
#include "app/tests/AppScreenTest.h"
#include "article/CommentViewController.h"
#include "browse/JournalAllViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/screens/FormScreen.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "stand-in/Failure.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UnsavedChanges.h"

namespace paperlark::testing {
namespace outliving_writes {

using namespace platform;
using standin::Failure;
using standin::UserAccounts;
namespace paths = standin::paths;

constexpr int kHomeTab = 0;
constexpr int kJournalsTab = 1;
constexpr const char* kNewMobile = "13900000082";
constexpr const char* kRenamed = "张医师";
constexpr long kVotedRow = 2;
// The short messages said over the window, watched for while the answers come.
constexpr const char* kWatched[] = {UMyViewController::kWelcome, UnsavedChanges::kSaved};

class WritesOutliveTheirScreenAppTest;

// One write: how the reader gets to it, the tap that sends it (its answer held), how the reader leaves,
// and what the device shows once the answer came.
struct Write {
    const char* name;
    bool onTheChooser;  // a first start: the specialties chooser, no tabs yet
    const char* path;   // the request the service holds
    const char* m;
    void (WritesOutliveTheirScreenAppTest::*reach)();
    void (WritesOutliveTheirScreenAppTest::*send)();
    void (WritesOutliveTheirScreenAppTest::*leave)();
    void (WritesOutliveTheirScreenAppTest::*agrees)();
};

[[maybe_unused]] void PrintTo(const Write& write, std::ostream* out) {
    *out << write.name;
}

class WritesOutliveTheirScreenAppTest : public AppScreenTest, public ::testing::WithParamInterface<Write> {
public:
    // --- Registration on the me page.

    void toTheRegistration() {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("注册"));
        advance(1);
        auto screen = topAs<URegisterViewController>();
        ASSERT_TRUE(screen) << top()->className();
        ASSERT_TRUE(typeText(screen->fieldView("mobile"), kNewMobile));
        ASSERT_TRUE(tapText("获取验证码"));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(typeText(screen->fieldView("code"), lastCode(kNewMobile)));
        ASSERT_TRUE(typeText(screen->fieldView("password"), UserAccounts::kPassword));
    }
    void register_() { ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交"))); }
    void registered() {
        const auto account = services.accounts->find(kNewMobile);
        ASSERT_TRUE(account.has_value()) << "the service made no account";
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), *account) << "the device keeps a key the service retired";
        EXPECT_TRUE(said(UMyViewController::kWelcome));
        // The new account chooses its identity where the reader is.
        EXPECT_TRUE(topAs<USelectIdentityViewController>()) << top()->className();
        EXPECT_TRUE(isShowing("我是医生")) << dumpScreen();
    }

    // --- Log-ins left with Back.

    void toTheMePagesLogIn() {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        fillTheLogIn("13800000003");
    }
    void toTheChoosersLogIn() {
        ASSERT_TRUE(tapText(NTSpecialtiesViewController::kLoginTitle));
        advance(1);
        fillTheLogIn("13800000001");
    }
    void logIn() { ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交"))); }
    void loggedInWithoutIdentity() {
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kNoIdentityId);
        EXPECT_EQ(session().getUserName().value_or(""), "13800000003") << "the account name was not kept";
        EXPECT_TRUE(said(UMyViewController::kWelcome));
        EXPECT_TRUE(topAs<USelectIdentityViewController>()) << top()->className();
        EXPECT_TRUE(isShowing("我是医生")) << dumpScreen();
    }
    void theTabsTookOver() {
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
        EXPECT_EQ(session().getUserName().value_or(""), "13800000001") << "the account name was not kept";
        EXPECT_TRUE(said(UMyViewController::kWelcome));
        ASSERT_TRUE(app->TabBar()) << "the chooser is still up";
        EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
        EXPECT_FALSE(isShowing(NTSpecialtiesViewController::kLoginTitle)) << dumpScreen();
    }

    // --- 成为医生, from the me page through the student's profile.

    void toBecomingADoctor() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000002"));
        school_ = session().getUserHospitalOrUniversity().value_or("");
        ASSERT_FALSE(school_.empty());
        ASSERT_TRUE(isShowing(school_)) << dumpScreen();
        ASSERT_TRUE(tapText("李同学"));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(tapText("我已成为医生，修改身份"));
        advance(1);
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form) << top()->className();
        ASSERT_TRUE(tap(form->fieldView("hospital")));
        settle();
        ASSERT_TRUE(tapText("北京市"));  // the province
        ASSERT_TRUE(tapText("北京市"));  // its city
        ASSERT_TRUE(tapText("北京协和医院"));
        advance(1);
        for (const char* wheelKey : {"department", "titles"}) {
            ASSERT_TRUE(tap(form->fieldView(wheelKey)));
            ASSERT_TRUE(form->picker() && form->picker()->superview());
            wheel(form->picker(), float(form->picker()->numberOfRowsInComponent(0)));
            ASSERT_TRUE(tapText("完成"));
        }
    }
    void save() { ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交"))); }
    // Back from the form and from the profile under it: the me page.
    void backToTheMePage() {
        ASSERT_TRUE(tapBackOf(top()));
        advance(1);
        ASSERT_TRUE(tapBackOf(top()));
        advance(1);
        ASSERT_TRUE(isShowing("退出登录")) << dumpScreen();
    }
    void becameADoctor() {
        EXPECT_EQ(session().getUserType(), 200);
        EXPECT_TRUE(said(UnsavedChanges::kSaved));
        EXPECT_TRUE(isShowing("北京协和医院")) << "the me page's header\n" << dumpScreen();
        EXPECT_FALSE(isShowing(school_)) << dumpScreen();
    }

    // --- 用户信息, saved and left.

    void toTheProfile() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000001"));
        ASSERT_TRUE(tapText("张医生"));
        ASSERT_TRUE(settleButHeld());
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form) << top()->className();
        ASSERT_TRUE(retype(form->fieldView("name"), kRenamed));
    }
    void backToTheMePageFromTheProfile() {
        ASSERT_TRUE(tapBackOf(top()));
        advance(1);
        ASSERT_TRUE(isShowing("退出登录")) << dumpScreen();
    }
    void renamed() {
        EXPECT_EQ(session().getUserTrueName().value_or(""), kRenamed);
        EXPECT_TRUE(said(UnsavedChanges::kSaved));
        EXPECT_TRUE(isShowing(kRenamed)) << "the me page's header\n" << dumpScreen();
    }

    // --- A comment's vote.

    void toTheComments() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000001"));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        ASSERT_NO_FATAL_FAILURE(openComments());
        auto button = voteButton(kVotedRow);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        votedId_ = formatObject(&comments()->resultData()[kVotedRow]["id"]);
        ASSERT_TRUE(tap(button));
        advance(1);
    }
    void vote() { ASSERT_TRUE(tapText("支持+1")); }
    void backToTheArticle() {
        ASSERT_TRUE(tapBackOf(top()));
        advance(1);
        ASSERT_FALSE(comments());
    }
    void voteCounted() {
        ASSERT_EQ(sent(paths::kReview, "CommentAttitude"), 1u);
        ASSERT_NO_FATAL_FAILURE(openComments(false));
        ASSERT_EQ(formatObject(&comments()->resultData()[kVotedRow]["id"]), votedId_);
        auto button = voteButton(kVotedRow);
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isEnabled()) << "the device never recorded the vote";
        // A second tap votes nothing.
        tap(button);
        advance(1);
        if (isShowing("支持+1")) tapText("支持+1");
        ASSERT_TRUE(settleButHeld());
        EXPECT_EQ(sent(paths::kReview, "CommentAttitude"), 1u);
        EXPECT_FALSE(isShowing("您已经评价过这条评论"));
    }

    // --- A subscription in the catalogue.

    void toTheCatalogue() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000002"));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        showTab(kJournalsTab);
        std::shared_ptr<allOfJournal> grid;
        ASSERT_TRUE(runUntil([&] {
            grid = findFirst<allOfJournal>();
            return grid && !grid->itemViews().empty();
        })) << dumpScreen();
        tilesBefore_ = grid->itemViews().size();
        drag(grid, 200);  // the catalogue tile comes into view
        advance(1);
        ASSERT_TRUE(tap(grid->itemViews().back()->Btn()));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(topAs<JournalAllViewController>()) << top()->className();
        ASSERT_TRUE(isShowing("免费订阅")) << dumpScreen();
        subscribedAnnounced_ = 0;
    }
    void subscribe() { ASSERT_TRUE(tapText("免费订阅")); }
    void subscribed() {
        ASSERT_EQ(sent(paths::kLiterature, "subscibeJournal"), 1u);
        EXPECT_EQ(subscribedAnnounced_, 1) << "a subscription the service made was never announced";
        auto grid = findFirst<allOfJournal>();
        ASSERT_TRUE(grid) << dumpScreen();
        EXPECT_EQ(grid->itemViews().size(), tilesBefore_ + 1) << "the Journals tab\n" << dumpScreen();
    }

    // --- Leaving.

    void back() {
        ASSERT_TRUE(tapBackOf(top()));
        advance(1);
    }

protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        // The user centre itself, so that every log-in and save is the application's.
        Session::install(nullptr);
        MessageBridge::reset();
        observer_ = NotificationCenter::defaultCenter()->addObserver(
            notifications::kJournalSubscribed, [this](const Notification&) { ++subscribedAnnounced_; });
    }
    void TearDown() override {
        services.server->clearFailures();
        services.server->releaseHung();
        Application::shared().addWindow(window());
        NotificationCenter::defaultCenter()->removeObserver(observer_);
        AppScreenTest::TearDown();
    }

    void launchWhere(bool onTheChooser) {
        if (!onTheChooser) ApplicationConfig::set("isSprcialty", true, true);
        launchPastPicture();
        // The application's window the only one, as in the program.
        Application::shared().removeWindow(window());
        if (onTheChooser) {
            ASSERT_TRUE(std::dynamic_pointer_cast<NTSpecialtiesViewController>(app->window()->rootViewController()));
        } else {
            ASSERT_TRUE(app->TabBar());
        }
        ASSERT_TRUE(settleButHeld());
    }

    // Runs until no request is in flight but those the service holds, then lets the screens settle.
    bool settleButHeld(double timeoutSeconds = 20) {
        const bool idle = runUntil([&] { return platform::TransferThreads::running() <= services.server->hungCount(); },
                                   timeoutSeconds);
        settle();
        advance(1);
        return idle;
    }

    std::shared_ptr<NavigationController> tab(int index) const {
        const auto& tabs = app->TabBar()->viewControllers();
        return index < int(tabs.size()) ? std::dynamic_pointer_cast<NavigationController>(tabs[index]) : nullptr;
    }
    std::shared_ptr<NavigationController> showTab(int index) {
        EXPECT_TRUE(tap(app->TabBar()->tabBar()->buttonAtIndex(index)));
        advance(1);
        EXPECT_TRUE(settleButHeld());
        return tab(index);
    }
    // The screen on top: of a flow presented over the tabs (or the chooser), else of the selected tab.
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
    bool said(const std::string& text) const {
        const auto shown = MessageBridge::shown();
        return std::find(shown.begin(), shown.end(), text) != shown.end() ||
               std::find(seen_.begin(), seen_.end(), text) != seen_.end();
    }
    // Lets the clock run for seconds, noting the watched messages that show meanwhile.
    void watch(double seconds) {
        for (double passed = 0; passed < seconds; passed += 0.1) {
            advance(0.1);
            for (const char* text : kWatched)
                if (isShowing(text)) seen_.push_back(text);
        }
    }
    std::string storedKey() const { return UserRecord::usableKey(UserRecord::readKey()).value_or(""); }
    std::optional<long long> ownerOfStoredKey() const { return services.accounts->userOf(storedKey()); }
    std::size_t sent(const char* path, const char* m) const { return services.server->requestsFor(path, m).size(); }
    std::string lastCode(const std::string& mobile) {
        standin::Request request;
        request.method = "POST";
        request.path = standin::AccountServlet::kInbox;
        request.params = {{"m", "sms"}, {"mobile", mobile}};
        const Json sms = Json::parse(services.server->respond(request).body, nullptr, false)["obj"];
        return sms.is_array() && !sms.empty() ? jsonText(sms.back(), "code").value_or("") : std::string();
    }

    // The log-in screen on top, filled with account and the stand-in's password (not sent).
    void fillTheLogIn(const std::string& account) {
        auto login = topAs<ULoginViewController>();
        ASSERT_TRUE(login) << top()->className();
        ASSERT_TRUE(retype(login->fieldView("account"), account));
        ASSERT_TRUE(retype(login->fieldView("password"), UserAccounts::kPassword));
    }
    // From the home tab: the me page's log-in; the me page is on top afterwards.
    void logInFromMe(const std::string& account) {
        ASSERT_TRUE(AppScreenTest::logInFromMe(tab(kHomeTab), account));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(isShowing("退出登录")) << dumpScreen();
    }
    void backToTheTabs() {
        auto nav = std::dynamic_pointer_cast<NavigationController>(app->TabBar()->selectedViewController());
        ASSERT_TRUE(nav);
        for (int i = 0; i < 6 && nav->viewControllers().size() > 1; ++i) {
            ASSERT_TRUE(tapBackOf(nav->topViewController()));
            advance(1);
        }
        ASSERT_EQ(nav->viewControllers().size(), 1u) << nav->topViewController()->className();
    }
    // The home tab's first article about a meta-analysis (opened when fresh), then its comments.
    void openComments(bool fresh = true) {
        auto nav = tab(kHomeTab);
        if (fresh) {
            showTab(kHomeTab);
            ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; }));
            ASSERT_TRUE(settleButHeld());
            auto home = nav->topViewController();
            ASSERT_TRUE(tap(findTextContaining("Meta分析")));
            ASSERT_TRUE(settleButHeld());
            ASSERT_NE(nav->topViewController(), home);
        }
        // The comments: the third button of the article page's tool bar.
        auto bar = findFirst<Toolbar>();
        ASSERT_TRUE(bar);
        std::vector<std::shared_ptr<Button>> buttons;
        collectButtons(bar, buttons);
        ASSERT_GE(buttons.size(), 3u);
        ASSERT_TRUE(tap(buttons[2]));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(comments()) << top()->className();
        ASSERT_FALSE(comments()->resultData().empty());
    }
    std::shared_ptr<CommentViewController> comments() const { return topAs<CommentViewController>(); }
    std::shared_ptr<Button> voteButton(long row) const {
        auto page = comments();
        auto cell = page ? page->commentTableView()->cellForRowAtIndexPath({0, row}) : nullptr;
        return cell ? std::dynamic_pointer_cast<Button>(cell->contentView()->viewWithTag(3006)) : nullptr;
    }
    static void collectButtons(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Button>>& out) {
        if (auto button = std::dynamic_pointer_cast<Button>(view)) out.push_back(button);
        for (const auto& sub : view->subviews()) collectButtons(sub, out);
    }

private:
    std::vector<std::string> seen_;
    std::string school_;
    std::string votedId_;
    std::size_t tilesBefore_ = 0;
    int subscribedAnnounced_ = 0;
    NotificationCenter::ObserverId observer_{};
};

TEST_P(WritesOutliveTheirScreenAppTest, TheAnswerReachesTheDeviceAfterItsScreenWasLeft) {
    const Write& write = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchWhere(write.onTheChooser));
    ASSERT_NO_FATAL_FAILURE((this->*write.reach)());
    MessageBridge::reset();

    services.server->setFailure(write.path, write.m, Failure::hang());
    ASSERT_NO_FATAL_FAILURE((this->*write.send)());
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() >= 1; })) << "the request went out";
    advance(1);
    ASSERT_NO_FATAL_FAILURE((this->*write.leave)());

    // The service answers what it holds.
    services.server->clearFailure(write.path, write.m);
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] {
        watch(0.1);
        return services.server->hungCount() == 0 && platform::TransferThreads::running() == 0;
    }));
    watch(3);
    ASSERT_TRUE(settleButHeld());
    (this->*write.agrees)();
}

using T = WritesOutliveTheirScreenAppTest;

INSTANTIATE_TEST_SUITE_P(
    EveryWrite, WritesOutliveTheirScreenAppTest,
    ::testing::Values(Write{"Registration", false, paths::kUserNew, "SubmitUserInfo", &T::toTheRegistration,
                            &T::register_, &T::back, &T::registered},
                      Write{"LogInOfAnAccountWithoutIdentity", false, paths::kUserNew, "LoginV2", &T::toTheMePagesLogIn,
                            &T::logIn, &T::back, &T::loggedInWithoutIdentity},
                      Write{"ChoosersLogIn", true, paths::kUserNew, "LoginV2", &T::toTheChoosersLogIn, &T::logIn,
                            &T::back, &T::theTabsTookOver},
                      Write{"BecomingADoctor", false, paths::kUserNew, "UpdateUserInfo", &T::toBecomingADoctor,
                            &T::save, &T::backToTheMePage, &T::becameADoctor},
                      Write{"ProfileSave", false, paths::kUserNew, "UpdateUserInfo", &T::toTheProfile, &T::save,
                            &T::backToTheMePageFromTheProfile, &T::renamed},
                      Write{"CommentVote", false, paths::kReview, "CommentAttitude", &T::toTheComments, &T::vote,
                            &T::backToTheArticle, &T::voteCounted},
                      Write{"Subscription", false, paths::kLiterature, "subscibeJournal", &T::toTheCatalogue,
                            &T::subscribe, &T::back, &T::subscribed}),
    [](const ::testing::TestParamInfo<Write>& info) { return std::string(info.param.name); });

}  // namespace outliving_writes
}  // namespace paperlark::testing
