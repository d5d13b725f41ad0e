// Escape closes the front-most thing shown over a screen (a drop-down, a panel, an editor, a list of
// completions) and leaves the screen, and what the reader typed there, in place.
#include <functional>
#include <memory>
#include <string>

#include "app/AppNavigator.h"
#include "app/tests/AppScreenTest.h"
#include "article/CommentViewController.h"
#include "browse/JournalAllViewController.h"
#include "browse/NTDropSelectView.h"
#include "core/screens/Navigator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "stand-in/UserAccounts.h"
#include "usercenter/QDVDropDownEmailList.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UBingEmailViewController.h"
#include "usercenter/UForgetPassWordViewController.h"

namespace paperlark::testing {
namespace {

using namespace platform;

// Runs one table of cases through a single loop. Each case is a set of lambdas that open a screen,
// bring something up over it, tell whether that is shown, and check what must survive. The loop
// pushes the screen onto a fresh navigation stack, presses Escape and expects the same screen on
// top, then presses again and expects the root. The fixture logs a user in beforehand, and the
// lambdas share its harness for finding, tapping and typing.
class FrontMostEscapeTest : public AppScreenTest {
protected:
    // The base set-up runs first, since the lines after it use the context, services and user
    // centre. The key and the user ID both come from kDoctorId, so the session and the stored
    // identity name the same account.
    void SetUp() override {
        AppScreenTest::SetUp();
        registerScreens(*context);
        userCentre->loggedIn = true;
        userCentre->storedKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
        userCentre->userID = std::to_string(standin::UserAccounts::kDoctorId);
        userCentre->status = 1;
    }
};

TEST_F(FrontMostEscapeTest, EscapeClosesWhatIsShownOverTheScreenAndKeepsTheScreenAndTheTypedText) {
    struct Case {
        const char* name;
        // Opens the screen; returns it.
        std::function<std::shared_ptr<ViewController>()> open;
        // What the reader does to bring the thing up over the screen.
        std::function<void(const std::shared_ptr<ViewController>&)> bringUp;
        // Whether it is shown.
        std::function<bool(const std::shared_ptr<ViewController>&)> shown;
        // What must still hold afterwards (the typed text).
        std::function<void(const std::shared_ptr<ViewController>&)> kept;
    };
    // Looks the list up again at each call and counts a missing list as not shown, so the same
    // check serves before and after Escape, whether the list is hidden or removed.
    const auto emailList = [this](const std::shared_ptr<ViewController>& screen) {
        auto list = findLabelIn<QDVDropDownEmailList>(screen, "邮箱候选");
        return list && !list->isHidden();
    };
    // Both comment cases open on the catalogue's first article; the title is passed in by hand and
    // not derived from it.
    const std::string uid = jsonText(services.catalog->articles()[0], "itemUID").value_or("");
    const auto openComments = [this, uid] {
        return ScreenTable::of(*context).make(ScreenKind::kComments, {{"uid", uid}, {"title", "已有3条评论"}});
    };
    const Case cases[] = {
        {"the catalogue's specialty drop-down", [this] { return JournalAllViewController::init(*context); },
         [this](const std::shared_ptr<ViewController>&) { ASSERT_TRUE(tapText(NTDropSelectView::kRecommendTitle)); },
         [this](const std::shared_ptr<ViewController>&) {
             // Shown needs all three: the view found, open, and its drop part visible. One of them
             // failing is enough to count as closed.
             auto drop = findFirst<NTDropSelectView>();
             return drop && drop->isOpen() && !drop->DropView()->isHidden();
         },
         [](const std::shared_ptr<ViewController>&) {}},
        {"the comment page's vote panel", openComments,
         [this](const std::shared_ptr<ViewController>&) { ASSERT_TRUE(tap(findTag(3006))); },
         [this](const std::shared_ptr<ViewController>&) { return isShowing("支持+1"); },
         [](const std::shared_ptr<ViewController>&) {}},
        {"the comment editor", openComments,
         [this](const std::shared_ptr<ViewController>&) {
             ASSERT_TRUE(tapText("写评论..."));
             // typeKeys names no target field, unlike typeText and retype, so the editor gets half
             // a second to come up before the keys are sent.
             advance(0.5);
             ASSERT_TRUE(typeKeys("很有帮助"));
         },
         [this](const std::shared_ptr<ViewController>&) { return isShowing("发表"); },
         [this](const std::shared_ptr<ViewController>&) {
             // The draft waits for the next time the editor opens.
             ASSERT_TRUE(tapText("写评论..."));
             advance(0.5);
             // The editor is left open here on purpose of the check; the loop sees that through
             // shown and closes it again.
             ASSERT_TRUE(isShowing("发表"));
             EXPECT_TRUE(isShowing("很有帮助"));
         }},
        {"找回密码's e-mail completions",
         [this] { return RegistrationScreens::forgetPassword(*context, {}, true, false); },
         [this](const std::shared_ptr<ViewController>& screen) {
             ASSERT_TRUE(
                 typeText(std::dynamic_pointer_cast<UForgetPassWordViewController>(screen)->fieldView("emailTextField"),
                          "student02"));
         },
         emailList,
         [](const std::shared_ptr<ViewController>& screen) {
             // An exact match: it fails if Escape clears the field, and also if it puts a
             // completion in place of the typed text.
             EXPECT_EQ(std::dynamic_pointer_cast<UForgetPassWordViewController>(screen)->value("emailTextField"),
                       "student02");
         }},
        {"绑定邮箱's e-mail completions", [this] { return UBingEmailViewController::init(*context); },
         [this](const std::shared_ptr<ViewController>& screen) {
             ASSERT_TRUE(retype(std::dynamic_pointer_cast<UBingEmailViewController>(screen)->fieldView("email"), "li"));
         },
         emailList,
         [](const std::shared_ptr<ViewController>& screen) {
             EXPECT_EQ(std::dynamic_pointer_cast<UBingEmailViewController>(screen)->value("email"), "li");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so that the last comparison can tell that the pushed screen
        // has gone.
        auto root = ViewController::create();
        auto nav = showInNavigation(root);
        auto screen = c.open();
        ASSERT_TRUE(screen);
        nav->pushViewController(screen, false);
        ASSERT_TRUE(waitIdle());
        advance(1);
        c.bringUp(screen);
        advance(1);
        // A failed ASSERT inside bringUp returns from that lambda only, and the loop carries on.
        // This check stops the test there; otherwise the "not shown" check after Escape would pass
        // with nothing ever brought up.
        ASSERT_TRUE(c.shown(screen));
        EXPECT_TRUE(pressKey(HostKey::Escape));
        advance(1);
        EXPECT_FALSE(c.shown(screen));
        EXPECT_EQ(nav->topViewController(), screen) << "the screen stays";
        c.kept(screen);
        // With nothing over it, the screen goes.
        if (c.shown(screen)) {
            // Reached when kept has brought the thing back. The comment editor case thus takes
            // three presses: one closes the editor, this one closes it again, and the last leaves
            // the screen. A case that reopens nothing takes two.
            EXPECT_TRUE(pressKey(HostKey::Escape));
            advance(1);
        }
        EXPECT_TRUE(pressKey(HostKey::Escape));
        advance(1);
        EXPECT_EQ(nav->topViewController(), root);
    }
}

}  // namespace
}  // namespace paperlark::testing
