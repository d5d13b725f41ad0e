/*
 * Runs view controllers in a real window and checks loading, appearance order, navigation, modal
 * presentation, tabs, responders and memory warnings. Controllers made through the fixture write
 * their life-cycle calls to one shared log, so the order between different controllers can be
 * compared. take() returns and empties that log, which limits a check to what happened since the
 * previous take. Unanimated changes are complete when the call returns, while animated ones finish
 * once the test advances the run loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenTransition.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// Writes its name and the event to the log for each life-cycle call. Containers such as
// NavigationController are not of this type, so their own appearance calls leave no trace in the
// expected logs.
class LoggingController : public ViewController {
public:
    // The name also becomes the title, which the navigation bar, the tab items and the delegate
    // logs below read back.
    static std::shared_ptr<LoggingController> make(const std::string& name, std::shared_ptr<Log> log) {
        auto c = std::shared_ptr<LoggingController>(new LoggingController());
        c->name_ = name;
        c->log_ = std::move(log);
        c->setTitle(name);
        return c;
    }
    void loadView() override {
        log_->push_back(name_ + " loadView");
        // The base class still has to run, because it supplies the view; the other overrides only
        // record.
        ViewController::loadView();
    }
    void viewDidLoad() override { log_->push_back(name_ + " didLoad"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + " didDisappear"); }
    void didReceiveMemoryWarning() override { log_->push_back(name_ + " memoryWarning"); }

private:
    std::string name_;
    // Shared with the fixture and the other controllers of the test, which is what puts their
    // events in one sequence.
    std::shared_ptr<Log> log_;
};

// Tests change global state, such as the screen's system version and the application's action
// handlers. The singletons are therefore reset before the window is created, so that a test does
// not depend on the one that ran before it.
class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        Device::current().reset();
        Screen::main().reset();
        Application::shared().reset();
        window = Window::create();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The window goes first, while the application and the run loop are still as the test left
        // them.
        window.reset();
        Application::shared().reset();
        RunLoop::reset(true);
    }
    // The log since the last take.
    Log take() {
        // The vector is copied and then emptied in place. Replacing the pointer instead would
        // leave existing controllers writing to the old log.
        Log out = *log;
        log->clear();
        return out;
    }
    std::shared_ptr<LoggingController> make(const std::string& name) { return LoggingController::make(name, log); }
    void tapView(const std::shared_ptr<View>& v) {
        // The touch point is computed from frames, so pending layout has to be done first or the
        // tap could land where the view used to be.
        window->layoutIfNeeded();
        // Converting to a null view gives window coordinates. The same touch object serves both
        // phases, which makes them one tap.
        auto t = TouchDispatcher::makeTouch(v->convertPointToView(v->bounds().center(), nullptr));
        window->sendTouches({t}, TouchPhase::Began);
        window->sendTouches({t}, TouchPhase::Ended);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Window> window;
};

}  // namespace

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUse) {
    auto a = make("A");
    EXPECT_FALSE(a->isViewLoaded());
    // Making a controller and setting its title must not load the view.
    EXPECT_TRUE(take().empty());
    auto v = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    // A second call returns the same view, and the log below shows a single load.
    EXPECT_EQ(a->view(), v);
    EXPECT_EQ(take(), (Log{"A loadView", "A didLoad"}));
    // The view hands events on to its controller, the link that lets an action travel from a
    // button to a screen.
    EXPECT_EQ(v->nextResponder(), a);
}

TEST_F(ViewControllerTest, PushAndPopAppearanceOrder) {
    auto a = make("A"), b = make("B");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    // Putting the container in a visible window passes the appearance on to its top screen.
    EXPECT_EQ(take(), (Log{"A loadView", "A didLoad", "A willAppear", "A didAppear"}));

    nav->pushViewController(b, true);
    // The new view is loaded before either screen hears of the change, and the old screen hears
    // before the new one. The two "did" calls wait for the animation.
    EXPECT_EQ(take(), (Log{"B loadView", "B didLoad", "A willDisappear", "B willAppear"}));
    // The clock stands at 0.2 s after this step and at 0.4 s after the next; the push ends in
    // between.
    RunLoop::main().advance(0.2);
    EXPECT_TRUE(take().empty()) << "the push ends only when the clock passes its end";
    RunLoop::main().advance(0.2);
    EXPECT_EQ(take(), (Log{"A didDisappear", "B didAppear"}));
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_FALSE(a->view()->superview()) << "only the top screen's view is shown";

    EXPECT_EQ(nav->popViewController(false), b);
    // Without animation all four calls come before popViewController returns, the leaving screen
    // first in each pair.
    EXPECT_EQ(take(), (Log{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));
}

TEST_F(ViewControllerTest, PoppingTheRootDoesNothing) {
    auto a = make("A");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    take();
    // The root cannot be popped, so the result is null. The two calls after it return empty lists
    // because nothing lies above the root.
    EXPECT_EQ(nav->popViewController(true), nullptr);
    EXPECT_TRUE(nav->popToRootViewController(true).empty());
    EXPECT_TRUE(nav->popToViewController(a, true).empty());
    // Gives a transition started by mistake the time to show up in the log.
    RunLoop::main().advance(1);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(a->appearanceState(), AppearanceState::Appeared);
}

TEST_F(ViewControllerTest, PopToRootSkipsTheScreensInBetween) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    auto popped = nav->popToRootViewController(false);
    // The removed screens are returned from the bottom up, without the root that stays.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    // B was already covered by C, so it leaves the stack without an appearance call, though it
    // does lose its parent.
    EXPECT_EQ(take(), (Log{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(c->parentViewController(), nullptr);
}

TEST_F(ViewControllerTest, PushDuringARunningPushEndsTheFirstOne) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    take();
    nav->pushViewController(b, true);
    // The second push completes the first at once: "A didDisappear" and "B didAppear" come before
    // "C loadView" in the log. No screen is left with a "will" that has no "did".
    nav->pushViewController(c, true);
    nav->pushViewController(c, true);  // already there: ignored
    RunLoop::main().advance(1);
    EXPECT_EQ(take(),
              (Log{"B loadView", "B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
                   "C loadView", "C didLoad", "B willDisappear", "C willAppear", "B didDisappear", "C didAppear"}));
    // The root, B and one C: the repeated push added nothing.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_FALSE(ScreenTransition::isRunning());
}

TEST_F(ViewControllerTest, ModalPresentAndDismissAppearanceOrder) {
    auto a = make("A"), m = make("M");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    take();
    bool presented = false, dismissed = false;
    // A screen inside the navigation controller presents from it.
    ASSERT_TRUE(a->presentViewController(m, true, [&] { presented = true; }));
    // A asked, but its container became the presenter. Code looking for the presented screen has
    // to ask the container.
    EXPECT_EQ(nav->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), nav);
    // The container passes the appearance calls on to A, its top screen. The completion block runs
    // with the "did" calls, not here.
    EXPECT_EQ(take(), (Log{"M loadView", "M didLoad", "A willDisappear", "M willAppear"}));
    EXPECT_FALSE(presented);
    RunLoop::main().advance(0.5);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"A didDisappear", "M didAppear"}));
    EXPECT_EQ(nav->visibleViewController(), m);
    EXPECT_FALSE(nav->view()->superview()) << "a full-screen presentation takes the covered screen away";

    // M presents nothing itself, so the call goes to its presenter, which dismisses M.
    ASSERT_TRUE(m->dismissViewController(true, [&] { dismissed = true; }));
    EXPECT_EQ(take(), (Log{"M willDisappear", "A willAppear"}));
    // The covered view is back in the window before the animation runs, since it becomes visible
    // as M leaves.
    EXPECT_EQ(nav->view()->superview(), window);
    RunLoop::main().advance(0.5);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log{"M didDisappear", "A didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    // Both ends of the link are cleared, so M could be presented again.
    EXPECT_EQ(m->presentingViewController(), nullptr);
    EXPECT_FALSE(m->view()->superview());
}

TEST_F(ViewControllerTest, DismissFromAnyScreenOfAStackDismissesWhatIsAbove) {
    auto root = make("R"), m1 = make("M1"), inner = make("I"), m2 = make("M2");
    window->setRootViewController(root);
    root->presentViewController(m1, false);
    // M1 presents a navigation controller whose root is I; I presents M2.
    auto nav = NavigationController::initWithRootViewController(inner);
    m1->presentViewController(nav, false);
    // The navigation controller takes over this presentation, so the chain is R, M1, the
    // navigation controller, M2.
    inner->presentViewController(m2, false);
    take();
    // A second presentation from a screen already presenting is refused.
    EXPECT_FALSE(m1->presentViewController(make("X"), false));

    // Dismissing from I (inside the presented navigation controller) dismisses what nav presents.
    ASSERT_TRUE(inner->dismissViewController(false));
    EXPECT_EQ(take(), (Log{"M2 willDisappear", "I willAppear", "M2 didDisappear", "I didAppear"}));
    EXPECT_EQ(m1->presentedViewController(), nav);

    inner->presentViewController(m2, false);
    take();
    // Dismissing from the root dismisses the whole stack; only the top one and the root hear it.
    ASSERT_TRUE(root->dismissViewController(false));
    EXPECT_EQ(take(), (Log{"M2 willDisappear", "R willAppear", "M2 didDisappear", "R didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The views of the dismissed screens must be gone from the window too, not just their links.
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>>{root->view()}));
    EXPECT_FALSE(root->dismissViewController(false)) << "nothing left to dismiss";
}

TEST_F(ViewControllerTest, PresentationStylesAndFrames) {
    auto root = make("R"), sheet = make("S");
    window->setRootViewController(root);
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    sheet->setModalTransitionStyle(ModalTransitionStyle::FlipHorizontal);
    root->presentViewController(sheet, true);
    // The presentation is animated, so the frame is read after it has ended.
    RunLoop::main().advance(1);
    // On a phone a sheet fills the screen.
    EXPECT_EQ(sheet->view()->frame(), (Rect{0, 0, 320, 568}));
    // Without animation the root is free again at once; a screen that is still presenting would
    // refuse the next presentation.
    root->dismissViewController(false);
    // Before system 7 the status bar takes the top 20 points.
    Screen::main().setSystemVersion("6.1");
    auto full = make("F");
    root->presentViewController(full, false);
    // The origin moves down by 20 and the height shrinks by the same amount: 568 - 20 = 548.
    EXPECT_EQ(full->view()->frame(), (Rect{0, 20, 320, 548}));
}

// From system 7 on the bar reaches up behind the status bar, so its height is 44 + 20 = 64; before
// that it is 44.
TEST_F(ViewControllerTest, NavigationBarHeightsFollowTheSystemVersion) {
    struct Case {
        const char* version;
        float bar;
    } cases[] = {{"6.1", 44}, {"7.0", 64}, {"8.4", 64}};
    for (auto& c : cases) {
        // The version is set before the controller is built and laid out, so each round measures a
        // fresh one.
        Screen::main().setSystemVersion(c.version);
        auto a = make("A");
        auto nav = NavigationController::initWithRootViewController(a);
        window->setRootViewController(nav);
        EXPECT_EQ(nav->navigationBar()->frame().height(), c.bar) << c.version;
        EXPECT_EQ(a->view()->frame().y(), c.bar) << c.version;
        nav->setToolbarHidden(false);
        // The toolbar is 44 points high, and the content ends where it begins.
        EXPECT_EQ(a->view()->frame().maxY(), nav->view()->bounds().height() - 44) << c.version;
        nav->setNavigationBarHidden(true, true);
        // The content already has its final frame although the run loop has not been advanced.
        EXPECT_EQ(a->view()->frame().y(), 0) << c.version;
    }
}

TEST_F(ViewControllerTest, BackButtonPopsAndBarShowsTheTopItem) {
    auto a = make("列表"), b = make("详情");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    auto bar = nav->navigationBar();
    // The bar shows the pushed controller's own item, which is why the title change below reaches
    // the label without another push.
    EXPECT_EQ(bar->topItem(), b->navigationItem());
    EXPECT_EQ(bar->titleLabel()->text(), "详情");
    ASSERT_TRUE(bar->backButton());
    b->setTitle("新标题");
    EXPECT_EQ(bar->titleLabel()->text(), "新标题");
    take();
    tapView(bar->backButton());
    // Leaves time for the pop to finish, should the button start it with an animation.
    RunLoop::main().advance(1);
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(take(), (Log{"详情 willDisappear", "列表 willAppear", "详情 didDisappear", "列表 didAppear"}));
    EXPECT_EQ(bar->items().size(), 1u);
    // With one item left there is nothing to go back to, so the bar has no back button.
    EXPECT_FALSE(bar->backButton());
}

namespace {
// Records the title with the phase, so that one list shows both which screen was meant and when.
struct NavLog : NavigationControllerDelegate {
    Log lines;
    void willShowViewController(NavigationController&, ViewController& c, bool) override {
        lines.push_back("will " + c.title());
    }
    void didShowViewController(NavigationController&, ViewController& c, bool) override {
        lines.push_back("did " + c.title());
    }
};

class CustomBar : public NavigationBar {
public:
    static std::shared_ptr<CustomBar> make() { return std::shared_ptr<CustomBar>(new CustomBar()); }
    std::string className() const override { return "CustomBar"; }

private:
    CustomBar() : NavigationBar({0, 0, 320, 44}) {}
};

class CustomNav : public NavigationController {
public:
    static std::shared_ptr<CustomNav> make() { return std::shared_ptr<CustomNav>(new CustomNav()); }

protected:
    // The base class asks for its bar through this method. It has to do so after construction,
    // since a virtual call made in a base constructor would not reach this override.
    std::shared_ptr<NavigationBar> makeNavigationBar() override { return CustomBar::make(); }
};
}  // namespace

TEST_F(ViewControllerTest, DelegateHearsWillShowAtOnceAndDidShowAtTheEnd) {
    auto nav = CustomNav::make();
    nav->setViewControllers({make("A")});
    auto d = std::make_shared<NavLog>();
    nav->setDelegate(d);
    window->setRootViewController(nav);
    EXPECT_EQ(nav->navigationBar()->className(), "CustomBar");
    nav->pushViewController(make("B"), true);
    // A is missing from the list: showing the root along with the window was not reported to the
    // delegate, although it was set by then.
    EXPECT_EQ(d->lines, (Log{"will B"}));
    RunLoop::main().advance(1);
    EXPECT_EQ(d->lines, (Log{"will B", "did B"}));
}

namespace {
// Records the question and the result separately; allow is the answer given to the question, so a
// test can refuse a tap.
struct TabLog : TabBarControllerDelegate {
    Log lines;
    bool allow = true;
    bool shouldSelectViewController(TabBarController&, ViewController& c) override {
        lines.push_back("should " + c.title());
        return allow;
    }
    void didSelectViewController(TabBarController&, ViewController& c) override { lines.push_back("did " + c.title()); }
};
}  // namespace

TEST_F(ViewControllerTest, TabSelectionTellsTheDelegateOnlyForAUsersTap) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto tabs = TabBarController::create();
    auto d = std::make_shared<TabLog>();
    tabs->setDelegate(d);
    tabs->setViewControllers({a, b, c});
    window->setRootViewController(tabs);
    take();
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // The bar takes the bottom 49 points: 568 - 49 = 519.
    EXPECT_EQ(tabs->tabBar()->frame(), (Rect{0, 519, 320, 49}));

    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedViewController(), c);
    // C's view is loaded when its tab is first selected, not when the tabs are set. Both "did"
    // calls come at once, as switching tabs runs no animation.
    EXPECT_EQ(take(),
              (Log{"C loadView", "C didLoad", "A willDisappear", "C willAppear", "A didDisappear", "C didAppear"}));
    EXPECT_TRUE(d->lines.empty());
    // Valid indexes here are 0 to 2; any change from a wrong index would show in the next check.
    tabs->setSelectedIndex(7);  // out of range
    EXPECT_EQ(tabs->selectedIndex(), 2);

    d->allow = false;
    tapView(tabs->tabBar()->buttonAtIndex(1));
    // The delegate refused, so "did B" does not follow and the selection stays at 2.
    EXPECT_EQ(d->lines, (Log{"should B"}));
    EXPECT_EQ(tabs->selectedIndex(), 2);

    d->allow = true;
    d->lines.clear();
    tapView(tabs->tabBar()->buttonAtIndex(1));
    EXPECT_EQ(d->lines, (Log{"should B", "did B"}));
    EXPECT_EQ(tabs->selectedViewController(), b);
    // The bar keeps an index of its own, which has to agree with the controller's selection.
    EXPECT_EQ(tabs->tabBar()->selectedIndex(), 1);
}

TEST_F(ViewControllerTest, TabItemsCarryTitlesPicturesAndBadges) {
    auto a = make("首页"), b = make("我的");
    // The badge is set before any tab bar exists; the controller's item holds it until the bar
    // takes the item in.
    b->tabBarItem()->setBadgeValue("3");
    auto tabs = TabBarController::create();
    tabs->setViewControllers({a, b});
    window->setRootViewController(tabs);
    auto& items = tabs->tabBar()->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title(), "首页");
    // An item without a badge has no value at all, which differs from having an empty string.
    EXPECT_FALSE(items[0]->badgeValue().has_value());
    EXPECT_EQ(items[1]->badgeValue(), std::optional<std::string>("3"));
}

TEST_F(ViewControllerTest, APushedScreenCanHideTheTabBar) {
    auto a = make("A"), b = make("B");
    // The flag belongs to the screen being pushed, so it is set before the push.
    b->setHidesBottomBarWhenPushed(true);
    auto nav = NavigationController::initWithRootViewController(a);
    auto tabs = TabBarController::create();
    tabs->setViewControllers({nav, make("Other")});
    window->setRootViewController(tabs);
    // The tab bar leaves 568 - 49 = 519 points for the selected screen.
    EXPECT_EQ(nav->view()->frame().height(), 519);
    nav->pushViewController(b, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame().height(), 568);
    // B is not a tab itself; the tab controller is found through the navigation controller around
    // it.
    EXPECT_EQ(b->tabBarController(), tabs);
    nav->popViewController(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame().height(), 519);
}

TEST_F(ViewControllerTest, AnActionWithoutTargetReachesTheController) {
    auto a = make("A"), b = make("B");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    // One counter for each level of the responder chain. Each action name is handled at just one
    // level, so a count of 1 shows that the levels before it passed the action on.
    int onB = 0, onNav = 0, onApp = 0;
    b->setActionHandler("save:", [&](const std::shared_ptr<Responder>&) { ++onB; });
    nav->setActionHandler("close:", [&](const std::shared_ptr<Responder>&) { ++onNav; });
    Application::shared().setActionHandler("quit:", [&](const std::shared_ptr<Responder>&) { ++onApp; });
    auto button = Button::create({10, 100, 100, 40});
    b->view()->addSubview(button);
    // A null target sends the action up the responder chain, from the button to B, the navigation
    // controller, the window and the application.
    button->addTarget(nullptr, "save:", TouchUpInside);
    button->addTarget(nullptr, "close:", TouchUpInside);
    button->addTarget(nullptr, "quit:", TouchUpInside);
    tapView(button);
    EXPECT_EQ(onB, 1);
    EXPECT_EQ(onNav, 1) << "past the screen to its container";
    EXPECT_EQ(onApp, 1) << "the window hands on to the application";
    // The application outlives this test and the handler refers to the local onApp, so it is
    // removed before that variable goes away.
    Application::shared().setActionHandler("quit:", nullptr);
}

TEST_F(ViewControllerTest, WindowKeepsOneFirstResponder) {
    auto root = make("R");
    window->setRootViewController(root);
    auto f1 = TextField::create({10, 100, 200, 30}), f2 = TextField::create({10, 140, 200, 30});
    root->view()->addSubview(f1);
    root->view()->addSubview(f2);
    EXPECT_EQ(window->firstResponder(), nullptr);
    tapView(f1);
    EXPECT_EQ(window->firstResponder(), f1);
    EXPECT_TRUE(f1->isEditing());
    // Taking over makes the first field give up its place, so the window does not end up with two.
    EXPECT_TRUE(f2->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), f2);
    EXPECT_FALSE(f1->isFirstResponder());
    // Another window has its own slot.
    auto other = Window::create();
    auto f3 = TextField::create({0, 0, 100, 30});
    other->addSubview(f3);
    EXPECT_TRUE(f3->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), f2);
    EXPECT_EQ(other->firstResponder(), f3);
    // Called on the root view, which is not the first responder; the editing field is found among
    // its subviews.
    root->view()->endEditing(true);
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(ViewControllerTest, MemoryWarningReachesEveryScreen) {
    auto a = make("A"), b = make("B"), m = make("M");
    auto nav = NavigationController::initWithRootViewController(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    nav->presentViewController(m, false);
    take();
    Application::shared().memoryWarning();
    // B covers A and M covers both, yet the hidden screens hear the warning too, from the bottom
    // of the stack up to the presented one.
    EXPECT_EQ(take(), (Log{"A memoryWarning", "B memoryWarning", "M memoryWarning"}));
}

TEST_F(ViewControllerTest, ReplacingTheRootOfAShownWindow) {
    auto a = make("A"), b = make("B");
    window->setRootViewController(a);
    take();
    window->setRootViewController(b);
    EXPECT_EQ(take(),
              (Log{"B loadView", "B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>>{b->view()}));
    // A hidden window's root appears only when the window is shown.
    auto hidden = Window::create();
    auto c = make("C");
    hidden->setRootViewController(c);
    // Setting the root loads its view even in a hidden window; the appearance calls wait for
    // makeKeyAndVisible().
    EXPECT_EQ(take(), (Log{"C loadView", "C didLoad"}));
    hidden->makeKeyAndVisible();
    EXPECT_EQ(take(), (Log{"C willAppear", "C didAppear"}));
}
