/*
 * Builds the sign-up and password screens as plain ViewControllers, so a caller needs neither
 * their concrete types nor their setters. Screens that report to a host pass through flagged,
 * which sets the host and the presentation flag, and then receive their own values before being
 * returned. registerRegistrationScreens puts three of these builders behind the screen table,
 * where the arguments arrive as JSON and no host can be given.
 */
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

// Returns the concrete type T rather than a base pointer, so the caller can go on to setters such
// as setTelNum. T needs only setDelegate and setIsPresent.
template <typename T>
std::shared_ptr<T> flagged(std::shared_ptr<T> screen, Host host, bool isPresent) {
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

// Strict on purpose of type: a missing key, null, 1 or "true" all read as false, and arguments
// that are no object are never indexed. Only a JSON true switches a flag on.
bool flag(const Json& args, const char* key) {
    return args.is_object() && args.contains(key) && args[key].is_boolean() && args[key].get<bool>();
}

}  // namespace

// The query is appended unconditionally, so path must not carry one of its own: kPrivacyPage gives
// the host followed by "/static/public/privacy.html?vPage=".
std::string staticPage(const std::string& path) {
    return platform::Settings::shared().staticPageHost() + path + "?" + "vPage=";
}

std::shared_ptr<ViewController> staticPageScreen(AppContext& context, const std::string& path,
                                                 const std::string& title) {
    auto screen = WebMessageViewController::init(context);
    screen->setUrl(staticPage(path));
    screen->setTitle(title);
    return screen;
}

std::shared_ptr<ViewController> registration(AppContext& context, Host host, bool isPresent, bool isNavPresent) {
    auto screen = flagged(URegisterViewController::init(context), std::move(host), isPresent);
    screen->setIsNavPresent(isNavPresent);
    return screen;
}

std::shared_ptr<ViewController> telActivate(AppContext& context, Host host, const std::string& telNum, bool isPresent) {
    auto screen = flagged(UTelActivateUserViewController::init(context), std::move(host), isPresent);
    screen->setTelNum(telNum);
    return screen;
}

std::shared_ptr<ViewController> smsCheck(AppContext& context, Host host, const std::string& tel, bool isPresent) {
    auto screen = flagged(USMSCheckViewController::init(context), std::move(host), isPresent);
    screen->setTel(tel);
    return screen;
}

std::shared_ptr<ViewController> smsRegister(AppContext& context, Host host, const std::string& tel,
                                            const std::string& receiptCode, bool isPresent) {
    auto screen = flagged(USMSRegisterViewController::init(context), std::move(host), isPresent);
    screen->setTel(tel);
    screen->setReceiptCode(receiptCode);
    return screen;
}

// Takes no host: the empty weak pointer locks to null, so this screen has nobody to report to.
std::shared_ptr<ViewController> changePassword(AppContext& context, bool isPresent) {
    return flagged(UChangePasswordViewController::init(context), {}, isPresent);
}

std::shared_ptr<ViewController> forgetPassword(AppContext& context, Host host, bool isEmail, bool isPresent) {
    auto screen = flagged(UForgetPassWordViewController::init(context), std::move(host), isPresent);
    screen->setIsEmail(isEmail);
    return screen;
}

}  // namespace RegistrationScreens

// Each lambda uses the context it is called with, not the outer one its parameter hides, and
// captures nothing. A flag left out of the arguments is false, so "forgetpassword" opened without
// arguments gets isEmail false.
void registerRegistrationScreens(AppContext& context) {
    using namespace RegistrationScreens;
    ScreenTable::of(context).add(ScreenKind::kRegister, [](AppContext& context, const Json& args) {
        return registration(context, {}, flag(args, "isPresent"), flag(args, "isNavPresent"));
    });
    ScreenTable::of(context).add(ScreenKind::kForgetPassword, [](AppContext& context, const Json& args) {
        return forgetPassword(context, {}, flag(args, "isEmail"), flag(args, "isPresent"));
    });
    ScreenTable::of(context).add(ScreenKind::kChangePassword, [](AppContext& context, const Json& args) {
        return changePassword(context, flag(args, "isPresent"));
    });
}

}  // namespace paperlark
