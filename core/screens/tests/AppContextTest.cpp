#include "core/data/AppContext.h"
#include "core/net/tests/InstalledServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/BaseDao.h"
#include "core/data/NTStaBaseDao.h"
#include "core/data/Session.h"
#include "core/data/testing/DeviceSession.h"
#include "core/net/AppServices.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ViewDisplay.h"
#include "platform/ui/NavigationController.h"

namespace paperlark::testing {
namespace {

using platform::Json;

class PlainScreen : public ScreenBase {
public:
    PAPERLARK_SCREEN(PlainScreen)
    static std::shared_ptr<PlainScreen> init(AppContext& context) { return make<PlainScreen>(context); }

protected:
    explicit PlainScreen(AppContext& context) : ScreenBase(context) {}
};

// A context whose every part is set, so a test can tell its parts from another context's.
struct MarkedContext {
    explicit MarkedContext(const std::string& name) {
        context->setSession(session);
        AppServices::attachTo(*context, services);
        Navigator::attachTo(*context, navigator);
        ViewDisplay::of(*context).setScreenSizeProvider([] { return platform::Size{375, 667}; });
        ScreenTable::of(*context).add(ScreenKind::kArticle, [this](AppContext& context, const Json&) {
            opened.push_back(name_ + ":article");
            return PlainScreen::init(context);
        });
        LoginFlowTable::of(*context).factory = [this](AppContext& context, LoginFlows::Flow, const LoginFlows::Host&) {
            opened.push_back(name_ + ":login");
            return PlainScreen::init(context);
        };
        name_ = name;
    }
    std::shared_ptr<AppContext> context = AppContext::create();
    std::shared_ptr<DeviceSession> session = std::make_shared<DeviceSession>();
    std::shared_ptr<AppServices> services = std::make_shared<AppServices>();
    std::shared_ptr<Navigator> navigator = std::make_shared<Navigator>();
    std::vector<std::string> opened;

private:
    std::string name_;
};

using AppContextTest = ScreenTest;

TEST_F(AppContextTest, AScreenKeepsTheContextItWasMadeInWhileThatContextLives) {
    auto first = std::make_unique<MarkedContext>("first");
    AppContext::install(first->context);
    auto screen = PlainScreen::init(*first->context);
    auto nav = showInNavigation(screen);

    MarkedContext second("second");
    AppContext::install(second.context);
    EXPECT_EQ(screen->context(), first->context);
    EXPECT_EQ(&screen->context()->session(), first->session.get());
    EXPECT_EQ(&screen->context()->settings(), &first->services->settings());
    EXPECT_EQ(screen->navigator(), first->navigator);
    EXPECT_EQ(ViewDisplay::of(*screen->context()).screenSize().width, 375);

    // What a screen opens comes from its own context, whichever is installed.
    EXPECT_TRUE(second.navigator->openArticle(screen, "1"));
    EXPECT_TRUE(LoginFlows::presentLogin(screen, LoginFlows::hostOf(screen)));
    EXPECT_EQ(first->opened, (std::vector<std::string>{"first:article", "first:login"}));
    EXPECT_TRUE(second.opened.empty());

    // A navigation controller holding the screen is in the screen's context too.
    EXPECT_EQ(contextOf(nav), first->context);

    // A screen never moves to another context: asking one whose context is gone is a fault.
    first.reset();
    EXPECT_DEATH(screen->context(), "outlived");
}

// A platform screen with no screen of the application near has no context: the navigator and the
// log-in flows do nothing from it, whatever context is installed.
TEST_F(AppContextTest, ABareScreenHasNoContextAndOpensNothing) {
    MarkedContext installed("installed");
    AppContext::install(installed.context);
    auto bare = platform::ViewController::create();
    showInNavigation(bare);
    EXPECT_EQ(contextOf(bare), nullptr);
    EXPECT_FALSE(installed.navigator->openArticle(bare, "1"));
    EXPECT_FALSE(installed.navigator->showLoginPrompt(bare));
    EXPECT_FALSE(LoginFlows::presentLogin(bare, {}));
    EXPECT_TRUE(installed.opened.empty());
}

TEST_F(AppContextTest, TwoContextsSideBySideEachKeepsItsScreensFlowsAndStores) {
    MarkedContext a("a");
    MarkedContext b("b");
    // Whichever is installed (b here, then none), what a's table, flows and screens make stays in a.
    AppContext::install(b.context);
    for (auto* own : {&a, &b}) {
        auto* other = own == &a ? &b : &a;
        auto screen = std::dynamic_pointer_cast<ScreenBase>(ScreenTable::of(*own->context).make(ScreenKind::kArticle));
        ASSERT_TRUE(screen);
        auto nav = showInNavigation(screen);
        EXPECT_EQ(screen->context(), own->context);
        EXPECT_EQ(&screen->context()->session(), own->session.get());
        EXPECT_EQ(&AppServices::of(*screen->context()).favorites(), &own->services->favorites());
        EXPECT_NE(&AppServices::of(*screen->context()).favorites(), &other->services->favorites());
        EXPECT_EQ(screen->navigator(), own->navigator);

        // A screen it opens, and a log-in flow presented over it, are made in its context.
        ASSERT_TRUE(screen->navigator()->openArticle(screen, "1"));
        settle();
        auto opened = std::dynamic_pointer_cast<ScreenBase>(nav->topViewController());
        ASSERT_TRUE(opened && opened != screen);
        EXPECT_EQ(opened->context(), own->context);
        ASSERT_TRUE(LoginFlows::presentLogin(opened, LoginFlows::hostOf(opened)));
        settle();
        auto presented = nav->presentedViewController();
        ASSERT_TRUE(presented);
        EXPECT_EQ(contextOf(presented), own->context);
        EXPECT_TRUE(other->opened.empty());
        own->opened.clear();
        nav->dismissViewController(false);
        settle();
        AppContext::install(nullptr);
    }
    EXPECT_NE(&a.services->favorites(), &b.services->favorites());
}

TEST_F(AppContextTest, DroppingTheContextDropsEveryPartAtOnce) {
    MarkedContext marked("marked");
    AppContext::install(marked.context);
    ASSERT_EQ(&session(), marked.session.get());
    ASSERT_EQ(services::settings().get(), &marked.services->settings());
    ASSERT_EQ(services::favorites().get(), &marked.services->favorites());
    ASSERT_EQ(Navigator::of(*AppContext::installed()), marked.navigator);
    ASSERT_TRUE(ScreenTable::of(*AppContext::installed()).has(ScreenKind::kArticle));
    ASSERT_EQ(ViewDisplay::of(*AppContext::installed()).screenSize().width, 375);
    ASSERT_TRUE(LoginFlows::wrapper(*AppContext::installed(), LoginFlows::Flow::Login, {}));
    const auto literature = BaseDao::sharedInstance();
    const auto statistics = NTStaBaseDao::sharedInstance();
    ASSERT_EQ(BaseDao::sharedInstance(), literature);

    AppContext::install(nullptr);
    // A bare context: every part made on first use, none of the dropped one's.
    EXPECT_NE(&session(), marked.session.get());
    EXPECT_EQ(dynamic_cast<DeviceSession*>(&session()), nullptr);
    EXPECT_NE(services::settings().get(), &marked.services->settings());
    EXPECT_NE(services::favorites().get(), &marked.services->favorites());
    EXPECT_NE(Navigator::of(*AppContext::installed()), marked.navigator);
    EXPECT_FALSE(ScreenTable::of(*AppContext::installed()).has(ScreenKind::kArticle));
    EXPECT_EQ(ViewDisplay::of(*AppContext::installed()).screenSize().width, 320);
    EXPECT_FALSE(LoginFlows::wrapper(*AppContext::installed(), LoginFlows::Flow::Login, {}));
    // The databases open anew, in whatever sandbox is current: none is left open on a removed one.
    EXPECT_NE(BaseDao::sharedInstance(), literature);
    EXPECT_NE(NTStaBaseDao::sharedInstance(), statistics);
    // The bare context's stores are one set: the services made later are over the same settings.
    const auto settings = services::settings();
    EXPECT_EQ(&AppServices::of(*AppContext::installed()).settings(), settings.get());
}

}  // namespace
}  // namespace paperlark::testing
