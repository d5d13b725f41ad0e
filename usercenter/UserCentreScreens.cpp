/*
 * Builds the user centre's screens and makes them reachable without their concrete classes. The
 * builder functions create a screen, set its host and flags and return it as a plain
 * ViewController; the P-prefixed ones also wrap it in a styled navigation controller.
 * registerUserCentreScreens connects the builders to two tables: ScreenTable entries read their
 * options from JSON, and the LoginFlowTable factory picks a wrapped flow by enum value. It has to
 * run before either table is asked for these screens.
 */
#include "usercenter/UserCentreScreens.h"

#include "core/data/AppContext.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/SSOLoginViewController.h"
#include "usercenter/UActivateUserViewController.h"
#include "usercenter/UDocRegisterViewController.h"
#include "usercenter/UEmailActivateUserViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UStuRegisterViewController.h"
#include "usercenter/WebMessageViewController.h"

namespace paperlark {

using platform::Json;
using platform::ViewController;

namespace UserCentreScreens {

namespace {

// Returns the concrete type rather than ViewController, so callers can go on to set what only
// their screen has, such as setIsNeedBack or setTelNum.
template <typename T>
std::shared_ptr<T> flagged(std::shared_ptr<T> screen, Host host, bool isPresent) {
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

// Arguments that are not an object, null included, count as false, as does a missing key. The
// object test comes first because value() throws on other JSON types.
bool flag(const Json& args, const char* key) {
    return args.is_object() && args.value(key, false);
}

}  // namespace

// A navigation controller holding root, its bar black with the header picture.
std::shared_ptr<ViewController> wrap(AppContext& context, const std::shared_ptr<ViewController>& root) {
    // The application's own navigation controller (queued moves), styled as the user centre's.
    auto wrapped = Navigator::of(context)->wrapInNavigation(root);
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(wrapped);
    // A wrapper of another type is still returned, only without the styling below.
    if (!nav) return wrapped;
    auto bar = nav->navigationBar();
    bar->setBarStyle(platform::BarStyle::Black);
    // The test includes 7 itself: 7.0 takes HeaderBg_7.png, 6.1 takes HeaderBg.png.
    const char* picture = platform::Screen::main().systemVersion() >= 7 ? "HeaderBg_7.png" : "HeaderBg.png";
    // When the picture cannot be loaded, the bar simply stays black.
    if (auto image = ViewEnvironment::imageNamed(picture))
        bar->setBackgroundImage(image, platform::BarMetrics::Default);
    return nav;
}

std::shared_ptr<ViewController> login(AppContext& context, Host host, bool isPresent, bool isNeedBack) {
    auto screen = flagged(ULoginViewController::init(context), std::move(host), isPresent);
    screen->setIsNeedBack(isNeedBack);
    return screen;
}

std::shared_ptr<ViewController> ssoLogin(AppContext& context, Host host, bool isPresent) {
    return flagged(SSOLoginViewController::init(context), std::move(host), isPresent);
}

// The two flags stand in the opposite order to login's. Both are bool, so a swapped call would
// compile unnoticed.
std::shared_ptr<ViewController> selectIdentity(AppContext& context, Host host, bool isNeedBack, bool isPresent) {
    auto screen = flagged(USelectIdentityViewController::init(context), std::move(host), isPresent);
    screen->setIsNeedBack(isNeedBack);
    return screen;
}

// The number is set before the screen is handed out, so it is in place by the time the caller
// shows it.
std::shared_ptr<ViewController> activate(AppContext& context, Host host, const std::string& telNum, bool isPresent) {
    auto screen = flagged(UActivateUserViewController::init(context), std::move(host), isPresent);
    screen->setTelNum(telNum);
    return screen;
}

std::shared_ptr<ViewController> emailActivate(AppContext& context, Host host, const std::string& email,
                                              const std::string& password, bool isPresent) {
    auto screen = flagged(UEmailActivateUserViewController::init(context), std::move(host), isPresent);
    screen->setEmail(email);
    screen->setPassword(password);
    return screen;
}

std::shared_ptr<ViewController> doctorForm(AppContext& context, Host host, bool isPresent) {
    return flagged(UDocRegisterViewController::init(context), std::move(host), isPresent);
}

std::shared_ptr<ViewController> studentForm(AppContext& context, Host host, bool isPresent) {
    return flagged(UStuRegisterViewController::init(context), std::move(host), isPresent);
}

// Marked as presented and without the need for a back button, since login is the root of its own
// navigation controller here.
std::shared_ptr<ViewController> PLoginViewController(AppContext& context, Host host) {
    return wrap(context, login(context, std::move(host), true, false));
}

std::shared_ptr<ViewController> PSSOLoginViewController(AppContext& context, Host host) {
    return wrap(context, ssoLogin(context, std::move(host), true));
}

std::shared_ptr<ViewController> PRegisterViewController(AppContext& context, Host host) {
    return wrap(context, RegistrationScreens::registration(context, std::move(host), true, true));
}

}  // namespace UserCentreScreens

// The lambdas capture nothing and use the context passed at call time, so the tables keep no
// reference to the one given here.
void registerUserCentreScreens(AppContext& context) {
    using namespace UserCentreScreens;
    ScreenTable::of(context).add(ScreenKind::kLogin, [](AppContext& context, const Json& args) {
        // Screens opened through the table get an empty host, as JSON arguments cannot carry one.
        return login(context, {}, flag(args, "isPresent"), flag(args, "isNeedBack"));
    });
    ScreenTable::of(context).add(ScreenKind::kSSOLogin, [](AppContext& context, const Json& args) {
        return ssoLogin(context, {}, flag(args, "isPresent"));
    });
    ScreenTable::of(context).add(ScreenKind::kSelectIdentity, [](AppContext& context, const Json& args) {
        return selectIdentity(context, {}, flag(args, "isNeedBack"), flag(args, "isPresent"));
    });
    ScreenTable::of(context).add(ScreenKind::kActivate, [](AppContext& context, const Json& args) {
        // A missing telNum, or arguments that are not an object, gives an empty number instead of
        // an exception.
        return activate(context, {}, args.is_object() ? args.value("telNum", "") : "", flag(args, "isPresent"));
    });
    ScreenTable::of(context).add(ScreenKind::kWebMessage, [](AppContext& context, const Json& args) {
        return WebMessageViewController::withArguments(context, args);
    });
    registerProfileScreens(context);
    // This is an assignment, not an addition: it replaces any factory set earlier. The return type
    // is spelled out because the nullptr at the end would otherwise conflict with the shared_ptr
    // returns.
    LoginFlowTable::of(context).factory = [](AppContext& context, LoginFlows::Flow flow,
                                             LoginFlows::Host host) -> std::shared_ptr<ViewController> {
        switch (flow) {
            case LoginFlows::Flow::Login:
                return PLoginViewController(context, std::move(host));
            case LoginFlows::Flow::SSOLogin:
                return PSSOLoginViewController(context, std::move(host));
            case LoginFlows::Flow::Register:
                return PRegisterViewController(context, std::move(host));
        }
        // Reached only by a value outside the three flows, so callers get null for a flow that has
        // no case. A new flow needs its own case above.
        return nullptr;
    };
}

}  // namespace paperlark
