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

template <typename T>
std::shared_ptr<T> flagged(std::shared_ptr<T> screen, Host host, bool isPresent) {
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

bool flag(const Json& args, const char* key) {
    return args.is_object() && args.value(key, false);
}

}  // namespace

// A navigation controller holding root, its bar black with the header picture.
std::shared_ptr<ViewController> wrap(const std::shared_ptr<ViewController>& root) {
    // The application's own navigation controller (queued moves), styled as the user centre's.
    auto wrapped = contextOf(root)->navigator()->wrapInNavigation(root);
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(wrapped);
    if (!nav) return wrapped;
    auto bar = nav->navigationBar();
    bar->setBarStyle(platform::BarStyle::Black);
    const char* picture = platform::Screen::main().systemVersion() >= 7 ? "HeaderBg_7.png" : "HeaderBg.png";
    if (auto image = ViewEnvironment::imageNamed(picture))
        bar->setBackgroundImage(image, platform::BarMetrics::Default);
    return nav;
}

std::shared_ptr<ViewController> login(Host host, bool isPresent, bool isNeedBack) {
    auto screen = flagged(ULoginViewController::init(), std::move(host), isPresent);
    screen->setIsNeedBack(isNeedBack);
    return screen;
}

std::shared_ptr<ViewController> ssoLogin(Host host, bool isPresent) {
    return flagged(SSOLoginViewController::init(), std::move(host), isPresent);
}

std::shared_ptr<ViewController> selectIdentity(Host host, bool isNeedBack, bool isPresent) {
    auto screen = flagged(USelectIdentityViewController::init(), std::move(host), isPresent);
    screen->setIsNeedBack(isNeedBack);
    return screen;
}

std::shared_ptr<ViewController> activate(Host host, const std::string& telNum, bool isPresent) {
    auto screen = flagged(UActivateUserViewController::init(), std::move(host), isPresent);
    screen->setTelNum(telNum);
    return screen;
}

std::shared_ptr<ViewController> emailActivate(Host host, const std::string& email, const std::string& password,
                                              bool isPresent) {
    auto screen = flagged(UEmailActivateUserViewController::init(), std::move(host), isPresent);
    screen->setEmail(email);
    screen->setPassword(password);
    return screen;
}

std::shared_ptr<ViewController> doctorForm(Host host, bool isPresent) {
    return flagged(UDocRegisterViewController::init(), std::move(host), isPresent);
}

std::shared_ptr<ViewController> studentForm(Host host, bool isPresent) {
    return flagged(UStuRegisterViewController::init(), std::move(host), isPresent);
}

std::shared_ptr<ViewController> PLoginViewController(Host host) {
    return wrap(login(std::move(host), true, false));
}

std::shared_ptr<ViewController> PSSOLoginViewController(Host host) {
    return wrap(ssoLogin(std::move(host), true));
}

std::shared_ptr<ViewController> PRegisterViewController(Host host) {
    return wrap(RegistrationScreens::registration(std::move(host), true, true));
}

}  // namespace UserCentreScreens

void registerUserCentreScreens(AppContext& context) {
    using namespace UserCentreScreens;
    context.screens().add(ScreenKind::kLogin, [](AppContext&, const Json& args) {
        return login({}, flag(args, "isPresent"), flag(args, "isNeedBack"));
    });
    context.screens().add(ScreenKind::kSSOLogin,
                          [](AppContext&, const Json& args) { return ssoLogin({}, flag(args, "isPresent")); });
    context.screens().add(ScreenKind::kSelectIdentity, [](AppContext&, const Json& args) {
        return selectIdentity({}, flag(args, "isNeedBack"), flag(args, "isPresent"));
    });
    context.screens().add(ScreenKind::kActivate, [](AppContext&, const Json& args) {
        return activate({}, args.is_object() ? args.value("telNum", "") : "", flag(args, "isPresent"));
    });
    context.screens().add(ScreenKind::kWebMessage,
                          [](AppContext&, const Json& args) { return WebMessageViewController::withArguments(args); });
    registerProfileScreens(context);
    context.loginFlows().factory = [](AppContext&, LoginFlows::Flow flow,
                                      LoginFlows::Host host) -> std::shared_ptr<ViewController> {
        switch (flow) {
            case LoginFlows::Flow::Login:
                return PLoginViewController(std::move(host));
            case LoginFlows::Flow::SSOLogin:
                return PSSOLoginViewController(std::move(host));
            case LoginFlows::Flow::Register:
                return PRegisterViewController(std::move(host));
        }
        return nullptr;
    };
}

}  // namespace paperlark
