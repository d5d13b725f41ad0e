#include "usercenter/RegistrationScreens.h"

#include "core/data/AppContext.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/Settings.h"
#include "usercenter/UChangePasswordViewController.h"
#include "usercenter/UForgetPassWordViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/USMSCheckViewController.h"
#include "usercenter/USMSRegisterViewController.h"
#include "usercenter/UTelActivateUserViewController.h"
#include "usercenter/WebMessageViewController.h"

namespace paperlark {

using platform::Json;
using platform::ViewController;

namespace RegistrationScreens {

namespace {

template <typename T>
std::shared_ptr<T> flagged(std::shared_ptr<T> screen, Host host, bool isPresent) {
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

bool flag(const Json& args, const char* key) {
    return args.is_object() && args.contains(key) && args[key].is_boolean() && args[key].get<bool>();
}

}  // namespace

std::string staticPage(const std::string& path) {
    return platform::Settings::shared().staticPageHost() + path + "?" + "vPage=";
}

std::shared_ptr<ViewController> staticPageScreen(const std::string& path, const std::string& title) {
    auto screen = WebMessageViewController::init();
    screen->setUrl(staticPage(path));
    screen->setTitle(title);
    return screen;
}

std::shared_ptr<ViewController> registration(Host host, bool isPresent, bool isNavPresent) {
    auto screen = flagged(URegisterViewController::init(), std::move(host), isPresent);
    screen->setIsNavPresent(isNavPresent);
    return screen;
}

std::shared_ptr<ViewController> telActivate(Host host, const std::string& telNum, bool isPresent) {
    auto screen = flagged(UTelActivateUserViewController::init(), std::move(host), isPresent);
    screen->setTelNum(telNum);
    return screen;
}

std::shared_ptr<ViewController> smsCheck(Host host, const std::string& tel, bool isPresent) {
    auto screen = flagged(USMSCheckViewController::init(), std::move(host), isPresent);
    screen->setTel(tel);
    return screen;
}

std::shared_ptr<ViewController> smsRegister(Host host, const std::string& tel, const std::string& receiptCode,
                                            bool isPresent) {
    auto screen = flagged(USMSRegisterViewController::init(), std::move(host), isPresent);
    screen->setTel(tel);
    screen->setReceiptCode(receiptCode);
    return screen;
}

std::shared_ptr<ViewController> changePassword(bool isPresent) {
    return flagged(UChangePasswordViewController::init(), {}, isPresent);
}

std::shared_ptr<ViewController> forgetPassword(Host host, bool isEmail, bool isPresent) {
    auto screen = flagged(UForgetPassWordViewController::init(), std::move(host), isPresent);
    screen->setIsEmail(isEmail);
    return screen;
}

}  // namespace RegistrationScreens

void registerRegistrationScreens(AppContext& context) {
    using namespace RegistrationScreens;
    context.screens().add(ScreenKind::kRegister, [](AppContext&, const Json& args) {
        return registration({}, flag(args, "isPresent"), flag(args, "isNavPresent"));
    });
    context.screens().add(ScreenKind::kForgetPassword, [](AppContext&, const Json& args) {
        return forgetPassword({}, flag(args, "isEmail"), flag(args, "isPresent"));
    });
    context.screens().add(ScreenKind::kChangePassword,
                          [](AppContext&, const Json& args) { return changePassword(flag(args, "isPresent")); });
}

}  // namespace paperlark
