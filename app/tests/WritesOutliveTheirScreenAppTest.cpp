// Every request the service acts on (a registration, a log-in and the status check after it, an identity,
// a save, a change of password, a binding, a reset, a vote, a star, a subscription), in the launched
// application with the user centre itself and the service stand-in, each three ways: answered while its
// screen is on show; held by the service, the reader leaves with Back, then the answer comes; held, Back,
// the screen opened again, then the answer. Leaving stops the screen listening and never cancels the
// request: afterwards the device agrees with the service (who is logged in and with which key, what the
// screens on show draw, what is stored, what a second tap does) and the reader was told once.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "account/UserRecord.h"
#include "app/AppDelegate.h"
#include "app/Bexo_UITabBar.h"
#include "app/MessageBridge.h"
#include "app/tests/AppScreenTest.h"
#include "article/CommentViewController.h"
#include "article/ToolBarView.h"
#include "browse/JournalAllViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/FavoriteStore.h"
#include "core/screens/FormScreen.h"
#include "library/NTMyViewController.h"
#include "library/NTSpecialtiesViewController.h"
#include "library/NewInfoViewController.h"
#include "library/SetKeywordViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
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
#include "usercenter/UActivateUserViewController.h"
#include "usercenter/UBingEmailViewController.h"
#include "usercenter/UBingTelForAcViewController.h"
#include "usercenter/UEmailActivateUserViewController.h"
#include "usercenter/UForgetPassWordViewController.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/UProfileViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UnsavedChanges.h"
#include "usercenter/UserRequests.h"

namespace paperlark::testing {
namespace outliving_writes {

using namespace platform;
using standin::Failure;
using standin::UserAccounts;
namespace paths = standin::paths;

constexpr int kHomeTab = 0;
constexpr int kJournalsTab = 1;
constexpr int kMyTab = 3;
constexpr const char* kNewMobile = "13900000082";
constexpr const char* kNewEmail = "zhang82@example.com";
constexpr const char* kNewPassword = "abc456";
constexpr const char* kRenamed = "张医师";
constexpr long kVotedRow = 2;
constexpr const char* kKeyword = "脓毒症";
constexpr const char* kComment = "随访时间偏短，远期结局尚需观察";
constexpr const char* kPhoneBound = "手机号绑定成功";
constexpr const char* kEmailBound = "邮箱绑定成功";
constexpr const char* kActivationMailSent = "激活邮件已发送，请登录邮箱激活";
// The words told to the reader, counted each time they come up while the answers come.
constexpr const char* kWatched[] = {UMyViewController::kWelcome, UnsavedChanges::kSaved, UserRequests::kPasswordChanged,
                                    kPhoneBound, kEmailBound, UForgetPassWordViewController::kMailSent,
                                    kActivationMailSent, "收藏成功", "您已经评价过这条评论", "网络连接不畅",
                                    // A request refused for a key the device should not have sent.
                                    AppDelegate::kLoginLost};

// How the answer meets the reader: on the screen that sent it; after Back; after Back and the screen
// opened again.
enum class Way { OnShow, Left, Reopened };
constexpr Way kEveryWay[] = {Way::OnShow, Way::Left, Way::Reopened};

class WritesOutliveTheirScreenAppTest;

// One write: how the reader gets to it, the tap that sends it (the request of path and m held), how the
// reader leaves and opens the screen again, what the device shows once the answer came, and what the
// reader is told of it (once).
struct Write {
    const char* name;
    bool onTheChooser;  // a first start: the specialties chooser, no tabs yet
    const char* path;   // the request the service holds
    const char* m;
    void (WritesOutliveTheirScreenAppTest::*reach)();
    void (WritesOutliveTheirScreenAppTest::*send)();
    void (WritesOutliveTheirScreenAppTest::*leave)();
    void (WritesOutliveTheirScreenAppTest::*reopen)();  // none: the write can only be left
    void (WritesOutliveTheirScreenAppTest::*agrees)(Way);
    const char* told;              // none: nothing is said of it
    bool toldOnShow = true;        // the screen on show says it (else its closing is the answer)
    bool toldWhenLeft = true;      // said wherever the reader is (else only by its own screen)
    bool othersMeanwhile = false;  // another reader's log-in is sent and greeted while it is held
};

// Who the reader is once the screen was left and before the answer comes: nobody (a log-out; a reader who
// was nobody sees another log in and out), or another reader (a log-out first when somebody was in).
enum class Change { None, LogOut, AnotherReader };

struct Case {
    Write write;
    Way way;
    Change change = Change::None;
    bool actsAtOnce = false;  // the service acts when the request comes (else only when it answers)
    const char* other = "";   // the account of the other reader
};

[[maybe_unused]] void PrintTo(const Case& c, std::ostream* out) {
    *out << c.write.name << (c.way == Way::OnShow ? "/on show" : c.way == Way::Left ? "/left" : "/reopened");
    if (c.change != Change::None)
        *out << (c.change == Change::LogOut ? "/logged out" : "/another reader")
             << (c.actsAtOnce ? "/acted at once" : "/acted on answering");
}

class WritesOutliveTheirScreenAppTest : public AppScreenTest, public ::testing::WithParamInterface<Case> {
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
    void reopenTheRegistration() {
        ASSERT_TRUE(tapText("注册"));
        advance(1);
        ASSERT_TRUE(topAs<URegisterViewController>()) << top()->className();
    }
    void registered(Way) {
        const auto account = services.accounts->find(kNewMobile);
        ASSERT_TRUE(account.has_value()) << "the service made no account";
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), *account) << "the device keeps a key the service retired";
        EXPECT_TRUE(said(UMyViewController::kWelcome));
        expectTheIdentityChoiceOnShow();
    }
    // The account chooses its identity where the reader is.
    void expectTheIdentityChoiceOnShow() {
        EXPECT_TRUE(topAs<USelectIdentityViewController>()) << top()->className();
        EXPECT_TRUE(isShowing("我是医生")) << dumpScreen();
    }

    // --- Log-ins left with Back.

    // The me page's log-in form, filled for account (not sent).
    void toTheLogInOf(const char* account) {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        fillTheLogIn(account);
    }
    void toTheMePagesLogIn() { toTheLogInOf("13800000003"); }
    void toTheChoosersLogIn() {
        ASSERT_TRUE(tapText(NTSpecialtiesViewController::kLoginTitle));
        advance(1);
        fillTheLogIn("13800000001");
    }
    void logIn() { ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交"))); }
    void reopenTheLogIn() {
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        ASSERT_TRUE(topAs<ULoginViewController>()) << top()->className();
    }
    void reopenTheChoosersLogIn() {
        ASSERT_TRUE(tapText(NTSpecialtiesViewController::kLoginTitle));
        advance(1);
        ASSERT_TRUE(topAs<ULoginViewController>()) << top()->className();
    }
    void loggedInWithoutIdentity(Way) {
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kNoIdentityId);
        EXPECT_EQ(session().getUserName().value_or(""), "13800000003") << "the account name was not kept";
        EXPECT_TRUE(said(UMyViewController::kWelcome));
        expectTheIdentityChoiceOnShow();
    }
    void theTabsTookOver(Way) {
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
        EXPECT_EQ(session().getUserName().value_or(""), "13800000001") << "the account name was not kept";
        EXPECT_TRUE(said(UMyViewController::kWelcome));
        ASSERT_TRUE(app->TabBar()) << "the chooser is still up";
        EXPECT_EQ(app->window()->rootViewController(), app->TabBar());
        EXPECT_FALSE(isShowing(NTSpecialtiesViewController::kLoginTitle)) << dumpScreen();
        // The greeting is read where the reader is: over the tabs that took the chooser's place.
        EXPECT_TRUE(seenOverTheTabs_.contains(UMyViewController::kWelcome)) << "greeted only on the chooser";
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
    void becameADoctor(Way) {
        EXPECT_EQ(session().getUserType(), 200);
        EXPECT_TRUE(said(UnsavedChanges::kSaved));
        ASSERT_NO_FATAL_FAILURE(toTheMePage());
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
    void renamed(Way) {
        EXPECT_EQ(session().getUserTrueName().value_or(""), kRenamed);
        EXPECT_TRUE(said(UnsavedChanges::kSaved));
        ASSERT_NO_FATAL_FAILURE(toTheMePage());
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
        scoreBefore_ = score(kVotedRow);
        ASSERT_TRUE(tap(button));
        advance(1);
    }
    void vote() { ASSERT_TRUE(tapText("支持+1")); }
    void backToTheArticle() {
        ASSERT_TRUE(tapBackOf(top()));
        advance(1);
        ASSERT_FALSE(comments());
    }
    void reopenTheComments() { ASSERT_NO_FATAL_FAILURE(openComments(false)); }
    void voteCounted(Way) {
        ASSERT_EQ(sent(paths::kReview, "CommentAttitude"), 1u);
        // The page on show follows the vote; a page opened afterwards has it from the vote list.
        for (int opened = 0; opened < 2; ++opened) {
            ASSERT_NO_FATAL_FAILURE(voteShown());
            if (opened == 0) {
                ASSERT_NO_FATAL_FAILURE(backToTheArticle());
            }
            if (opened == 0) {
                ASSERT_NO_FATAL_FAILURE(openComments(false));
            }
        }
    }
    void voteShown() {
        if (!comments()) {
            ASSERT_NO_FATAL_FAILURE(openComments(false));
        }
        ASSERT_EQ(formatObject(&comments()->resultData()[kVotedRow]["id"]), votedId_);
        auto button = voteButton(kVotedRow);
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isEnabled()) << "the device never recorded the vote";
        EXPECT_EQ(score(kVotedRow), scoreBefore_ + 1) << dumpScreen();
        // A second tap votes nothing.
        tap(button);
        advance(1);
        if (isShowing("支持+1")) tapText("支持+1");
        ASSERT_TRUE(settleButHeld());
        EXPECT_EQ(sent(paths::kReview, "CommentAttitude"), 1u);
        EXPECT_FALSE(isShowing("您已经评价过这条评论"));
    }

    // --- A comment written on the comment page.

    void toWritingAComment() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000001"));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        ASSERT_NO_FATAL_FAILURE(openComments());
        commentsBefore_ = countedComments();
        ASSERT_GT(commentsBefore_, 0);
        ASSERT_TRUE(tapText("写评论..."));
        ASSERT_TRUE(typeText(comments()->comTextView(), kComment));
    }
    void postTheComment() { ASSERT_TRUE(tapText("发表")); }
    void commented(Way way) {
        EXPECT_EQ(sent(paths::kReview, "CreateReview"), 1u);
        if (!comments()) {
            ASSERT_NO_FATAL_FAILURE(openComments(false));
        }
        if (way == Way::OnShow) {
            ASSERT_TRUE(tapAlertButton("确定")) << "评论成功";
        }
        ASSERT_TRUE(settleButHeld());
        // The page on show has the comment once, at the top, and counts it.
        const auto& rows = comments()->resultData();
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [](const Json& row) { return jsonText(row, "content").value_or("") == kComment; }),
                  1);
        EXPECT_TRUE(isShowing(kComment)) << dumpScreen();
        EXPECT_EQ(countedComments(), commentsBefore_ + 1) << dumpScreen();
        // The article under it counts it on its comments button.
        ASSERT_NO_FATAL_FAILURE(backToTheArticle());
        auto bar = findFirst<ToolBarView>();
        ASSERT_TRUE(bar);
        EXPECT_EQ(numberIn(bar->commentView()->titleForState(StateNormal)), commentsBefore_ + 1);
        // Opened again from the home list, the article counts it too.
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        ASSERT_NO_FATAL_FAILURE(openTheArticle(true));
        bar = findFirst<ToolBarView>();
        ASSERT_TRUE(bar);
        EXPECT_EQ(numberIn(bar->commentView()->titleForState(StateNormal)), commentsBefore_ + 1)
            << "the article opened again from the home list";
    }
    // The count in the comment page's title, 已有N条评论.
    int countedComments() {
        auto title = std::dynamic_pointer_cast<Label>(findTextContaining("条评论"));
        return title ? numberIn(title->text()) : -1;
    }
    // The first number in text (-1: none).
    static int numberIn(const std::string& text) {
        const auto digit = text.find_first_of("0123456789");
        int number = -1;
        if (digit != std::string::npos) std::from_chars(text.data() + digit, text.data() + text.size(), number);
        return number;
    }

    // --- A keyword followed in 整理主题词.

    void toAddingAKeyword() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000001"));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        showTab(kMyTab);
        ASSERT_TRUE(tapText(NTMyViewController::kRightTitle));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        ASSERT_NO_FATAL_FAILURE(reopenTheKeywords());
        ASSERT_FALSE(isShowing(kKeyword)) << dumpScreen();
        auto screen = topAs<SetKeywordViewController>();
        ASSERT_TRUE(typeText(screen->textField(), kKeyword));
    }
    void addTheKeyword() { ASSERT_TRUE(tapText("添加")); }
    void reopenTheKeywords() {
        ASSERT_TRUE(tap(drawnBarButton(true)));
        advance(1);
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(topAs<SetKeywordViewController>()) << top()->className();
    }
    void keywordFollowed(Way) {
        standin::Request request;
        request.method = "POST";
        request.path = paths::kLiterature;
        request.params = {{"m", "GetUserKeywordList"}, {"sessionKey", storedKey()}};
        const std::string listed = services.server->respond(request).body;
        EXPECT_NE(listed.find(kKeyword), std::string::npos) << "the service follows no such keyword";
        // The list on show has it once: 整理主题词, or the tab's keywords under it.
        const auto drawn = ViewQuery::collect(
            [](const View& view) {
                const auto* label = dynamic_cast<const Label*>(&view);
                return label && label->text() == kKeyword;
            },
            true);
        EXPECT_EQ(drawn.size(), 1u) << dumpScreen();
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
    void reopenTheCatalogue() {
        auto grid = findFirst<allOfJournal>();
        ASSERT_TRUE(grid) << dumpScreen();
        ASSERT_TRUE(tap(grid->itemViews().back()->Btn()));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(topAs<JournalAllViewController>()) << top()->className();
    }
    void subscribed(Way) {
        if (topAs<JournalAllViewController>()) {
            ASSERT_NO_FATAL_FAILURE(back());
        }
        ASSERT_EQ(sent(paths::kLiterature, "subscibeJournal"), 1u);
        EXPECT_EQ(subscribedAnnounced_, 1) << "a subscription the service made was never announced";
        // The tab asks for the reader's journals again on the announcement: their answer redraws it.
        const auto tiles = [this] {
            auto grid = findFirst<allOfJournal>();
            return grid ? grid->itemViews().size() : std::size_t(0);
        };
        for (int i = 0; i < 50 && tiles() != tilesBefore_ + 1; ++i) {
            runUntil([&] { return tiles() == tilesBefore_ + 1; }, 0.2);
            advance(0.1);
        }
        ASSERT_TRUE(findFirst<allOfJournal>()) << dumpScreen();
        EXPECT_EQ(tiles(), tilesBefore_ + 1) << "the Journals tab\n" << dumpScreen();
    }

    // --- The status check after an accepted log-in (the account's identity not chosen).

    void statusChecked(Way way) { loggedInWithoutIdentity(way); }
    // The me page left for the tabs and opened again.
    void reopenTheMePage() {
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(settleButHeld());
    }

    // --- The identity form of an account that has none.

    void toTheIdentityForm() {
        ASSERT_TRUE(AppScreenTest::logInFromMe(tab(kHomeTab), "13800000003"));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(topAs<USelectIdentityViewController>()) << top()->className();
        ASSERT_NO_FATAL_FAILURE(reopenTheIdentityForm());
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form) << top()->className();
        ASSERT_NO_FATAL_FAILURE(fillTheDoctorForm(form, "王五"));
    }
    void reopenTheIdentityForm() {
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "我是医生")));
        advance(1);
        ASSERT_FALSE(topAs<USelectIdentityViewController>());
    }
    void identityChosen(Way) {
        EXPECT_EQ(services.accounts->account(UserAccounts::kNoIdentityId)["truename"], "王五");
        EXPECT_EQ(session().getUserTrueName().value_or(""), "王五");
        EXPECT_FALSE(isShowing("请选择您的身份")) << dumpScreen();
        EXPECT_FALSE(topAs<FormScreen>()) << top()->className();
        ASSERT_NO_FATAL_FAILURE(toTheMePage());
        EXPECT_TRUE(isShowing("王五")) << dumpScreen();
        EXPECT_TRUE(isShowing("北京协和医院")) << dumpScreen();
    }

    // --- 修改密码 in 设置.

    void toTheChangeOfPassword() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000001"));
        ASSERT_TRUE(tapText("设置"));
        advance(1);
        ASSERT_NO_FATAL_FAILURE(reopenTheChangeOfPassword());
    }
    void reopenTheChangeOfPassword() {
        ASSERT_TRUE(tapText("修改密码"));
        advance(1);
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form) << top()->className();
        ASSERT_TRUE(typeText(form->fieldView("oldPassword"), UserAccounts::kPassword));
        ASSERT_TRUE(typeText(form->fieldView("NewPassword"), kNewPassword));
    }
    void passwordChanged(Way) {
        EXPECT_TRUE(services.accounts->checkPassword(UserAccounts::kDoctorId, kNewPassword));
        EXPECT_TRUE(session().isLoggedIn());
    }

    // --- 绑定手机 and 绑定邮箱 on the profile.

    void toTheProfileOfTheDoctor() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000001"));
        ASSERT_TRUE(tapText("张医生"));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(topAs<FormScreen>()) << top()->className();
    }
    void toTheBindingOfAPhone() {
        ASSERT_NO_FATAL_FAILURE(toTheProfileOfTheDoctor());
        ASSERT_NO_FATAL_FAILURE(reopenTheBindingOfAPhone());
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(retype(form->fieldView("mobile"), kNewMobile));
        ASSERT_TRUE(tapText("获取验证码"));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(tapAlertButton("确定")) << "验证码已发送";
        advance(1);
        ASSERT_TRUE(retype(form->fieldView("code"), lastCode(kNewMobile)));
        ASSERT_TRUE(retype(form->fieldView("password"), UserAccounts::kPassword));
        counted_.clear();
    }
    // The form opened again (a new code asked for there would void the one the held binding carries).
    void reopenTheBindingOfAPhone() {
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "绑定手机")));
        advance(1);
        ASSERT_TRUE(topAs<FormScreen>()) << top()->className();
    }
    void phoneBound(Way way) {
        EXPECT_EQ(services.accounts->account(UserAccounts::kDoctorId)["mobile"], kNewMobile);
        if (way == Way::Reopened) {
            ASSERT_NO_FATAL_FAILURE(back());
        }
        if (way == Way::OnShow) tapText("确定");
        advance(1);
        EXPECT_TRUE(isShowing(kNewMobile)) << "the profile on show\n" << dumpScreen();
    }
    void toTheBindingOfAnEmail() {
        ASSERT_NO_FATAL_FAILURE(toTheProfileOfTheDoctor());
        ASSERT_NO_FATAL_FAILURE(reopenTheBindingOfAnEmail());
    }
    void reopenTheBindingOfAnEmail() {
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "绑定邮箱")));
        advance(1);
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form) << top()->className();
        ASSERT_TRUE(retype(form->fieldView("email"), kNewEmail));
        ASSERT_TRUE(retype(form->fieldView("password"), UserAccounts::kPassword));
    }
    // The form that sent the binding tells it in a dialog and stays; a form left before the answer is told
    // over the window wherever the reader is, a form opened again over it included (it sent nothing).
    void emailBound(Way way) {
        EXPECT_EQ(services.accounts->account(UserAccounts::kDoctorId)["email"], kNewEmail);
        if (way == Way::OnShow) {
            ASSERT_TRUE(tapAlertButton("确定")) << dumpScreen();
            advance(1);
        }
        if (way != Way::Left) {
            ASSERT_TRUE(topAs<UBingEmailViewController>()) << top()->className();
            ASSERT_NO_FATAL_FAILURE(back());
        }
        EXPECT_TRUE(topAs<UProfileViewController>()) << top()->className();
        EXPECT_TRUE(isShowing(kNewEmail)) << "the profile on show\n" << dumpScreen();
    }

    // --- Log-ins that another reader's log-in overtakes, or that bind a phone.

    void toAWrongLogIn() {
        ASSERT_NO_FATAL_FAILURE(toTheMePagesLogIn());
        ASSERT_TRUE(retype(topAs<ULoginViewController>()->fieldView("password"), "wrong99"));
    }
    void backAndAnotherReaderLogsIn() {
        ASSERT_NO_FATAL_FAILURE(back());
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        fillTheLogIn("13800000002");
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交")));
        ASSERT_TRUE(settleButHeld());
        ASSERT_EQ(ownerOfStoredKey(), UserAccounts::kStudentId);
    }
    void theOtherReaderStays(Way) {
        EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kStudentId);
        EXPECT_EQ(session().getUserName().value_or(""), "13800000002") << "the next 登录 offers another account";
    }
    void toTheLogInOfAnUnverifiedPhone() { toTheLogInOf("13800000006"); }
    void toTheLogInOfAMailOnlyAccount() { toTheLogInOf("mail07@example.com"); }
    void aPhoneIsBound(Way) {
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_TRUE(topAs<UBingTelForAcViewController>()) << top()->className();
        EXPECT_FALSE(isShowing("激活")) << dumpScreen();
    }

    // --- 激活 of an account registered by phone and never activated, from its log-in.

    void toTheActivation() {
        ASSERT_NO_FATAL_FAILURE(toTheLogInOf("13800000004"));
        ASSERT_NO_FATAL_FAILURE(reopenTheActivation());
        auto form = topAs<UActivateUserViewController>();
        ASSERT_TRUE(tap(form->codeButton()));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(typeText(form->fieldView("code"), lastCode("13800000004")));
    }
    // The log-in's 提交 again: the account is not yet activated, and its activation opens.
    void reopenTheActivation() { ASSERT_NO_FATAL_FAILURE(logInAgainTo<UActivateUserViewController>("手机号未激活")); }
    // The log-in form's 提交 for an account never activated: the service's words, then its activation.
    template <typename Activation>
    void logInAgainTo(const char* notActivated) {
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交")));
        ASSERT_TRUE(settleButHeld());
        ASSERT_TRUE(tapAlertButton("确定")) << notActivated;
        advance(1);
        ASSERT_TRUE(topAs<Activation>()) << top()->className();
    }
    void activated(Way) {
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kInactivePhoneId) << "the device keeps a key the service retired";
        EXPECT_EQ(session().getUserName().value_or(""), "13800000004") << "the account name was not kept";
        expectTheIdentityChoiceOnShow();
    }

    // --- The activation mail of an account registered by e-mail, sent again from its log-in.

    void toTheMailActivation() {
        ASSERT_NO_FATAL_FAILURE(toTheLogInOf("mail05@example.com"));
        ASSERT_NO_FATAL_FAILURE(reopenTheMailActivation());
    }
    void reopenTheMailActivation() {
        ASSERT_NO_FATAL_FAILURE(logInAgainTo<UEmailActivateUserViewController>("邮箱未激活"));
    }
    void activationMailSent(Way way) {
        EXPECT_FALSE(session().isLoggedIn());
        EXPECT_EQ(mailsTo("mail05@example.com"), 1u) << "the service sent no mail";
        // The screen that sent it offers to send it again.
        if (way == Way::OnShow) {
            tapAlertButton("确定");
            EXPECT_TRUE(isShowing("重新发送")) << dumpScreen();
        }
    }
    std::size_t mailsTo(const std::string& address) {
        const Json mails = inbox("mail", {{"to", address}});
        return mails.is_array() ? mails.size() : 0;
    }

    // --- 找回密码 by phone and by e-mail.

    void toTheResetByPhone() {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        ASSERT_NO_FATAL_FAILURE(reopenTheResetByPhone());
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(retype(form->fieldView("telTextField"), "13800000001"));
        ASSERT_TRUE(tapText("获取验证码"));
        ASSERT_TRUE(settleButHeld());
        watch(2);
        ASSERT_TRUE(retype(form->fieldView("SMSPassWordTextField"), lastCode("13800000001")));
        ASSERT_TRUE(retype(form->fieldView("passWord"), kNewPassword));
        counted_.clear();
    }
    // The form opened again (a new code asked for there would void the one the held reset carries).
    void reopenTheResetByPhone() {
        ASSERT_TRUE(tapText("忘记密码？"));
        advance(1);
        ASSERT_TRUE(topAs<FormScreen>()) << top()->className();
    }
    void resetAndIn(Way) {
        EXPECT_TRUE(services.accounts->checkPassword(UserAccounts::kDoctorId, kNewPassword));
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), UserAccounts::kDoctorId);
    }
    void toTheResetByEmail() {
        ASSERT_TRUE(tapMeButton(tab(kHomeTab)));
        ASSERT_TRUE(tapText("登录"));
        advance(1);
        fillTheLogIn("doctor01@example.com");
        ASSERT_NO_FATAL_FAILURE(reopenTheResetByEmail());
    }
    void reopenTheResetByEmail() {
        ASSERT_TRUE(tapText("忘记密码？"));
        advance(1);
        auto form = topAs<FormScreen>();
        ASSERT_TRUE(form) << top()->className();
        ASSERT_TRUE(retype(form->fieldView("emailTextField"), "doctor01@example.com"));
    }
    void sendTheMail() { ASSERT_TRUE(tap(findLabelIn<Button>(top(), "发送邮件"))); }
    void mailSent(Way) { EXPECT_FALSE(session().isLoggedIn()); }

    // --- The article's star.

    void toTheStar() {
        ASSERT_NO_FATAL_FAILURE(logInFromMe("13800000001"));
        ASSERT_NO_FATAL_FAILURE(backToTheTabs());
        ASSERT_NO_FATAL_FAILURE(openTheArticle(true));
        auto bar = findFirst<ToolBarView>();
        ASSERT_TRUE(bar);
        ASSERT_FALSE(bar->favoritesView()->isSelected());
    }
    void star() { ASSERT_TRUE(tap(findFirst<ToolBarView>()->favoritesView())); }
    void reopenTheArticle() { ASSERT_NO_FATAL_FAILURE(openTheArticle(false)); }
    void starred(Way way) {
        ASSERT_EQ(sent(paths::kLiterature, "SubmitUserFavData"), 1u);
        if (way == Way::Left) {
            ASSERT_NO_FATAL_FAILURE(openTheArticle(false));
        }
        auto bar = findFirst<ToolBarView>();
        ASSERT_TRUE(bar) << dumpScreen();
        EXPECT_TRUE(bar->favoritesView()->isSelected()) << "the star on show";
    }

    // --- Leaving.

    void back() {
        ASSERT_TRUE(tapBackOf(top()));
        advance(1);
    }
    // Back along the home tab's stack to the me page.
    void toTheMePage() {
        auto nav = tab(kHomeTab);
        ASSERT_TRUE(nav);
        for (int i = 0; i < 6 && !std::dynamic_pointer_cast<NewInfoViewController>(nav->topViewController()); ++i) {
            ASSERT_TRUE(tapBackOf(nav->topViewController()));
            advance(1);
        }
        ASSERT_TRUE(std::dynamic_pointer_cast<NewInfoViewController>(nav->topViewController()))
            << nav->topViewController()->className();
        ASSERT_TRUE(settleButHeld());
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
    // Lets the clock run for seconds, counting the watched words each time they come up.
    void watch(double seconds) {
        for (double passed = 0; passed < seconds; passed += 0.1) {
            advance(0.1);
            for (const std::string text : kWatched) {
                const bool showing = isShowing(text);
                if (showing && !showing_[text]) {
                    ++counted_[text];
                    seen_.push_back(text);
                }
                if (showing && app->TabBar() && app->window()->rootViewController() == app->TabBar())
                    seenOverTheTabs_.insert(text);
                showing_[text] = showing;
            }
        }
    }
    int told(const std::string& text) { return counted_[text]; }
    std::string storedKey() const { return UserRecord::usableKey(UserRecord::readKey()).value_or(""); }
    std::optional<long long> ownerOfStoredKey() const { return services.accounts->userOf(storedKey()); }
    std::size_t sent(const char* path, const char* m) const { return services.server->requestsFor(path, m).size(); }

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
    // The home tab's first article about a meta-analysis, from the home page when fresh, else from the
    // article's stack (its page itself on top, or a page over it left with Back).
    void openTheArticle(bool fresh) {
        auto nav = tab(kHomeTab);
        if (!fresh && findFirst<ToolBarView>()) return;
        if (!fresh) showTab(kHomeTab);
        if (fresh) showTab(kHomeTab);
        ASSERT_TRUE(runUntil([&] { return findTextContaining("Meta分析") != nullptr; })) << dumpScreen();
        ASSERT_TRUE(settleButHeld());
        auto home = nav->topViewController();
        ASSERT_TRUE(tap(findTextContaining("Meta分析")));
        ASSERT_TRUE(settleButHeld());
        ASSERT_NE(nav->topViewController(), home);
    }
    // The article (opened when fresh), then its comments.
    void openComments(bool fresh = true) {
        if (fresh) {
            ASSERT_NO_FATAL_FAILURE(openTheArticle(true));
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
    int score(long row) const {
        auto page = comments();
        auto cell = page ? page->commentTableView()->cellForRowAtIndexPath({0, row}) : nullptr;
        auto label = cell ? std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(1026)) : nullptr;
        return label ? std::atoi(label->text().c_str()) : -1000;
    }
    static void collectButtons(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Button>>& out) {
        if (auto button = std::dynamic_pointer_cast<Button>(view)) out.push_back(button);
        for (const auto& sub : view->subviews()) collectButtons(sub, out);
    }

    std::map<std::string, int> counted_;
    std::map<std::string, bool> showing_;

private:
    std::vector<std::string> seen_;
    std::set<std::string> seenOverTheTabs_;  // drawn while the tab frame was the window's root
    int scoreBefore_ = 0;
    std::string school_;
    std::string votedId_;
    int commentsBefore_ = 0;
    std::size_t tilesBefore_ = 0;
    int subscribedAnnounced_ = 0;
    NotificationCenter::ObserverId observer_{};
};

TEST_P(WritesOutliveTheirScreenAppTest, TheAnswerReachesTheDeviceWhereverTheReaderIs) {
    const Write& write = GetParam().write;
    const Way way = GetParam().way;
    ASSERT_NO_FATAL_FAILURE(launchWhere(write.onTheChooser));
    ASSERT_NO_FATAL_FAILURE((this->*write.reach)());
    MessageBridge::reset();
    const std::size_t sentBefore = sent(write.path, write.m);

    services.server->setFailure(write.path, write.m, Failure::hang());
    ASSERT_NO_FATAL_FAILURE((this->*write.send)());
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() >= 1; })) << "the request went out\n"
                                                                             << dumpScreen();
    // What the reader does meanwhile is answered at once; the held request waits for its release.
    services.server->clearFailure(write.path, write.m);
    advance(1);
    if (way != Way::OnShow) {
        ASSERT_NO_FATAL_FAILURE((this->*write.leave)());
    }
    if (way == Way::Reopened) {
        ASSERT_NO_FATAL_FAILURE((this->*write.reopen)());
    }
    counted_.clear();
    showing_.clear();

    // The service answers what it holds.
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] {
        watch(0.1);
        return services.server->hungCount() == 0 && platform::TransferThreads::running() == 0;
    }));
    watch(3);
    ASSERT_TRUE(settleButHeld());
    if (!write.othersMeanwhile) {
        EXPECT_EQ(sent(write.path, write.m), sentBefore + 1) << "sent once";
    }
    const bool toldHere = write.told && (way == Way::OnShow ? write.toldOnShow : write.toldWhenLeft);
    if (toldHere) {
        EXPECT_EQ(told(write.told), 1) << "the reader is told once: " << write.told << "\n" << dumpScreen();
    }
    for (const std::string text : kWatched)
        if ((!toldHere || text != write.told) && !write.othersMeanwhile) {
            EXPECT_EQ(told(text), 0) << "said unasked: " << text;
        }
    (this->*write.agrees)(way);
}

// The same writes, the reader changing between Back and the answer: the answer is the former reader's,
// and changes nothing for the reader on screen, nor says anything, whatever the service did and when.
class AReaderWhoHasGoneAppTest : public WritesOutliveTheirScreenAppTest {
protected:
    // On the me page: 退出登录 when somebody is in.
    void logOutOnMe() {
        ASSERT_NO_FATAL_FAILURE(toTheMePage());
        if (!session().isLoggedIn()) return;
        ASSERT_TRUE(tapText("退出登录")) << dumpScreen();
        ASSERT_TRUE(tapAlertButton("退出"));
        ASSERT_TRUE(settleButHeld());
        ASSERT_FALSE(session().isLoggedIn());
    }
    void logInOnMe(const std::string& account) {
        ASSERT_TRUE(tapText("登录")) << dumpScreen();
        advance(1);
        ASSERT_NO_FATAL_FAILURE(fillTheLogIn(account));
        ASSERT_TRUE(tap(findLabelIn<Button>(top(), "提交")));
        ASSERT_TRUE(settleButHeld());
        ASSERT_NO_FATAL_FAILURE(toTheMePage());
        ASSERT_EQ(ownerOfStoredKey(), services.accounts->find(account));
    }
    void changeTheReader(const Case& c) {
        ASSERT_NO_FATAL_FAILURE(logOutOnMe());
        ASSERT_NO_FATAL_FAILURE(logInOnMe(c.other));
        if (c.change == Change::LogOut) {
            ASSERT_NO_FATAL_FAILURE(logOutOnMe());
        }
        // What the change itself said has gone before the answer comes.
        watch(6);
        ASSERT_TRUE(settleButHeld());
        counted_.clear();
        showing_.clear();
    }
    void theReaderOnScreenStays(const Case& c) {
        if (c.change == Change::LogOut) {
            EXPECT_FALSE(session().isLoggedIn());
            EXPECT_EQ(ownerOfStoredKey().value_or(0), 0) << "a key of a reader who has gone";
            EXPECT_FALSE(isShowing("退出登录")) << dumpScreen();
            return;
        }
        const auto other = services.accounts->find(c.other);
        ASSERT_TRUE(other.has_value());
        EXPECT_TRUE(session().isLoggedIn());
        EXPECT_EQ(ownerOfStoredKey(), other) << "the former reader came back";
        EXPECT_EQ(session().getUserID().value_or(""), std::to_string(*other));
        const std::string name = jsonText(services.accounts->account(*other), "truename").value_or("");
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(session().getUserTrueName().value_or(""), name);
        EXPECT_TRUE(isShowing(name)) << "the me page's header\n" << dumpScreen();
    }
};

TEST_P(AReaderWhoHasGoneAppTest, ALateAnswerChangesNothingForTheReaderOnScreen) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchWhere(false));
    ASSERT_NO_FATAL_FAILURE((this->*c.write.reach)());
    services.server->setFailure(c.write.path, c.write.m, c.actsAtOnce ? Failure::holdAnswer() : Failure::hang());
    ASSERT_NO_FATAL_FAILURE((this->*c.write.send)());
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() >= 1; }))
        << "the request went out: " << sent(c.write.path, c.write.m) << "\n"
        << dumpScreen();
    services.server->clearFailure(c.write.path, c.write.m);
    advance(1);
    ASSERT_NO_FATAL_FAILURE((this->*c.write.leave)());
    ASSERT_NO_FATAL_FAILURE(changeTheReader(c));
    const auto onScreen = top();

    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] {
        watch(0.1);
        return services.server->hungCount() == 0 && platform::TransferThreads::running() == 0;
    }));
    watch(3);
    ASSERT_TRUE(settleButHeld());
    for (const std::string text : kWatched) EXPECT_EQ(told(text), 0) << "said for a reader who has gone: " << text;
    EXPECT_EQ(top(), onScreen) << top()->className() << "\n" << dumpScreen();
    theReaderOnScreenStays(c);
}

using T = WritesOutliveTheirScreenAppTest;

const Write kWrites[] = {
    {"Registration", false, paths::kUserNew, "SubmitUserInfo", &T::toTheRegistration, &T::register_, &T::back,
     &T::reopenTheRegistration, &T::registered, UMyViewController::kWelcome},
    {"LogInOfAnAccountWithoutIdentity", false, paths::kUserNew, "LoginV2", &T::toTheMePagesLogIn, &T::logIn, &T::back,
     &T::reopenTheLogIn, &T::loggedInWithoutIdentity, UMyViewController::kWelcome},
    {"StatusCheckAfterALogIn", false, paths::kUserNew, "GetLoginBasicUserInfo", &T::toTheMePagesLogIn, &T::logIn,
     &T::back, &T::reopenTheMePage, &T::statusChecked, UMyViewController::kWelcome},
    {"ChoosersLogIn", true, paths::kUserNew, "LoginV2", &T::toTheChoosersLogIn, &T::logIn, &T::back,
     &T::reopenTheChoosersLogIn, &T::theTabsTookOver, UMyViewController::kWelcome},
    {"LeftLogInOvertakenByAnotherReader", false, paths::kUserNew, "LoginV2", &T::toAWrongLogIn, &T::logIn,
     &T::backAndAnotherReaderLogsIn, nullptr, &T::theOtherReaderStays, nullptr, true, true, true},
    {"LogInThatBindsAPhone", false, paths::kUserNew, "LoginV2", &T::toTheLogInOfAnUnverifiedPhone, &T::logIn, &T::back,
     &T::reopenTheLogIn, &T::aPhoneIsBound, nullptr},
    {"LogInThatBindsAPhoneFirst", false, paths::kUserNew, "LoginV2", &T::toTheLogInOfAMailOnlyAccount, &T::logIn,
     &T::back, &T::reopenTheLogIn, &T::aPhoneIsBound, nullptr},
    {"IdentityForm", false, paths::kUserNew, "UpdateUserInfoOneV2", &T::toTheIdentityForm, &T::save, &T::back,
     &T::reopenTheIdentityForm, &T::identityChosen, UMyViewController::kWelcome},
    {"BecomingADoctor", false, paths::kUserNew, "UpdateUserInfo", &T::toBecomingADoctor, &T::save, &T::backToTheMePage,
     &T::reopenTheMePage, &T::becameADoctor, UnsavedChanges::kSaved},
    {"ProfileSave", false, paths::kUserNew, "UpdateUserInfo", &T::toTheProfile, &T::save,
     &T::backToTheMePageFromTheProfile, &T::reopenTheMePage, &T::renamed, UnsavedChanges::kSaved},
    {"ChangeOfPassword", false, paths::kUserNew, "UpdatePassword", &T::toTheChangeOfPassword, &T::save, &T::back,
     &T::reopenTheChangeOfPassword, &T::passwordChanged, UserRequests::kPasswordChanged, false},
    {"BindingOfAPhone", false, paths::kUserNew, "TieMobile2", &T::toTheBindingOfAPhone, &T::save, &T::back,
     &T::reopenTheBindingOfAPhone, &T::phoneBound, kPhoneBound},
    {"BindingOfAnEmail", false, paths::kUserNew, "TieEmail2", &T::toTheBindingOfAnEmail, &T::save, &T::back,
     &T::reopenTheBindingOfAnEmail, &T::emailBound, kEmailBound},
    {"ResetByPhone", false, paths::kUserNew, "ConfirmationVerificationV2", &T::toTheResetByPhone, &T::save, &T::back,
     &T::reopenTheResetByPhone, &T::resetAndIn, UMyViewController::kWelcome},
    {"ResetByEmail", false, paths::kUserNew, "SubmitForgetPasswordV2", &T::toTheResetByEmail, &T::sendTheMail, &T::back,
     &T::reopenTheResetByEmail, &T::mailSent, UForgetPassWordViewController::kMailSent},
    {"CommentVote", false, paths::kReview, "CommentAttitude", &T::toTheComments, &T::vote, &T::backToTheArticle,
     &T::reopenTheComments, &T::voteCounted, nullptr},
    {"Comment", false, paths::kReview, "CreateReview", &T::toWritingAComment, &T::postTheComment, &T::backToTheArticle,
     &T::reopenTheComments, &T::commented, nullptr},
    {"Keyword", false, paths::kLiterature, "AddKeyword", &T::toAddingAKeyword, &T::addTheKeyword, &T::back,
     &T::reopenTheKeywords, &T::keywordFollowed, nullptr},
    {"Star", false, paths::kLiterature, "SubmitUserFavData", &T::toTheStar, &T::star, &T::back, &T::reopenTheArticle,
     &T::starred, "收藏成功", true, false},
    {"Subscription", false, paths::kLiterature, "subscibeJournal", &T::toTheCatalogue, &T::subscribe, &T::back,
     &T::reopenTheCatalogue, &T::subscribed, nullptr},
    {"ActivationMail", false, paths::kUserNew, "SendEmailAgainForGui", &T::toTheMailActivation, &T::sendTheMail,
     &T::back, &T::reopenTheMailActivation, &T::activationMailSent, kActivationMailSent},
    {"Activation", false, paths::kUserNew, "ConfirmationVerificationV2", &T::toTheActivation, &T::save, &T::back,
     &T::reopenTheActivation, &T::activated, UMyViewController::kWelcome},
};

std::vector<Case> everyCase() {
    std::vector<Case> cases;
    for (const Write& write : kWrites)
        for (Way way : kEveryWay)
            if (write.reopen || way == Way::Left) cases.push_back({write, way});
    return cases;
}

// The user centre's writes and ways in; the other reader is one the write does not name.
std::vector<Case> everyChangeOfReader() {
    constexpr const char* kDoctor = "13800000001";
    constexpr const char* kStudent = "13800000002";
    const std::map<std::string, const char*> others = {
        {"IdentityForm", kDoctor},      {"StatusCheckAfterALogIn", kDoctor},
        {"BecomingADoctor", kDoctor},   {"ProfileSave", kStudent},
        {"ChangeOfPassword", kStudent}, {"BindingOfAPhone", kStudent},
        {"BindingOfAnEmail", kStudent}, {"LogInOfAnAccountWithoutIdentity", kDoctor},
        {"Registration", kDoctor},      {"ResetByPhone", kStudent},
        {"ResetByEmail", kStudent},     {"Activation", kDoctor},
        {"ActivationMail", kDoctor},
    };
    std::vector<Case> cases;
    for (const Write& write : kWrites) {
        const auto other = others.find(write.name);
        if (other == others.end()) continue;
        for (Change change : {Change::LogOut, Change::AnotherReader})
            for (bool actsAtOnce : {false, true})
                cases.push_back({write, Way::Left, change, actsAtOnce, other->second});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, AReaderWhoHasGoneAppTest, ::testing::ValuesIn(everyChangeOfReader()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.write.name) +
                                    (info.param.change == Change::LogOut ? "_LoggedOut" : "_AnotherReader") +
                                    (info.param.actsAtOnce ? "_ActedAtOnce" : "_ActedOnAnswering");
                         });

INSTANTIATE_TEST_SUITE_P(EveryWrite, WritesOutliveTheirScreenAppTest, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.write.name) + (info.param.way == Way::OnShow ? "_OnShow"
                                                                          : info.param.way == Way::Left ? "_Left"
                                                                                                        : "_Reopened");
                         });

}  // namespace outliving_writes
}  // namespace paperlark::testing
