/*
 * Creates the profile screens and makes them reachable in two ways. The plain factories configure
 * a screen, and the functions starting with P wrap one through UserCentreScreens::wrap with
 * isPresent set to true. registerProfileScreens puts builders into the context's ScreenTable,
 * which read their settings from Json arguments instead of parameters.
 */
#include "usercenter/ProfileScreens.h"

#include "core/data/AppContext.h"
#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "usercenter/UBingTelForAcViewController.h"
#include "usercenter/UChangeDoctorViewController.h"
#include "usercenter/UChangeStudentViewController.h"
#include "usercenter/USpecialtiesViewController.h"

namespace paperlark {

using platform::Json;
using platform::ViewController;

namespace ProfileScreens {

namespace {

// Arguments that are not an object, or that lack the key, read as false, so a caller may leave
// flags out.
bool flag(const Json& args, const char* key) {
    return args.is_object() && args.value(key, false);
}

// Missing text becomes an empty string, so the setters get a string even when no arguments were
// given.
std::string text(const Json& args, const char* key) {
    return args.is_object() ? platform::jsonText(args, key).value_or("") : std::string();
}

}  // namespace

std::shared_ptr<ViewController> doctorProfile(AppContext& context, Host host, bool isPresent) {
    auto screen = UChangeDoctorViewController::init(context);
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

std::shared_ptr<ViewController> studentProfile(AppContext& context, Host host, bool isPresent) {
    auto screen = UChangeStudentViewController::init(context);
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

// Unlike the two profiles, this screen takes no host, so none is set here or in its wrapper.
std::shared_ptr<ViewController> interests(AppContext& context, bool isPresent) {
    auto screen = USpecialtiesViewController::init(context);
    screen->setIsPresent(isPresent);
    return screen;
}

std::shared_ptr<ViewController> PSelectIdentityViewController(AppContext& context, Host host) {
    return UserCentreScreens::wrap(context, UserCentreScreens::selectIdentity(context, std::move(host), true, true));
}

std::shared_ptr<ViewController> PChangeDoctorViewController(AppContext& context, Host host) {
    return UserCentreScreens::wrap(context, doctorProfile(context, std::move(host), true));
}

std::shared_ptr<ViewController> PChangeStudentViewController(AppContext& context, Host host) {
    return UserCentreScreens::wrap(context, studentProfile(context, std::move(host), true));
}

// registerProfileScreens does not add kChangePassword, so that kind has to be registered elsewhere
// in the same context before this is called.
std::shared_ptr<ViewController> PChangePasswordViewController(AppContext& context) {
    // The password change belongs to the password screens; it is found through the registry.
    return UserCentreScreens::wrap(context,
                                   ScreenTable::of(context).make(ScreenKind::kChangePassword, {{"isPresent", true}}));
}

std::shared_ptr<ViewController> PSpecialtiesViewController(AppContext& context) {
    return UserCentreScreens::wrap(context, interests(context, true));
}

}  // namespace ProfileScreens

// The builders capture nothing: each uses the context handed to it when a screen is made, not the
// one used for registering. The using directive also brings in flag and text, which sit in an
// unnamed namespace inside ProfileScreens.
void registerProfileScreens(AppContext& context) {
    using namespace ProfileScreens;
    ScreenTable::of(context).add(ScreenKind::kBindPhone,
                                 [](AppContext& context, const Json& args) -> std::shared_ptr<ViewController> {
                                     // Built here directly, since this screen has no factory
                                     // above; its four settings all come from the arguments.
                                     auto screen = UBingTelForAcViewController::init(context);
                                     screen->setPassword(text(args, "password"));
                                     screen->setTelNum(text(args, "telNum"));
                                     screen->setIsNeedBack(flag(args, "isNeedBack"));
                                     screen->setIsPresent(flag(args, "isPresent"));
                                     return screen;
                                 });
    ScreenTable::of(context).add(ScreenKind::kDoctorProfile, [](AppContext& context, const Json& args) {
        // Opened by kind, a profile gets an empty host, as only isPresent is taken from the
        // arguments. A caller that wants a host must use doctorProfile or its wrapper directly.
        return doctorProfile(context, {}, flag(args, "isPresent"));
    });
    ScreenTable::of(context).add(ScreenKind::kStudentProfile, [](AppContext& context, const Json& args) {
        return studentProfile(context, {}, flag(args, "isPresent"));
    });
    ScreenTable::of(context).add(ScreenKind::kInterests, [](AppContext& context, const Json& args) {
        return interests(context, flag(args, "isPresent"));
    });
}

}  // namespace paperlark
