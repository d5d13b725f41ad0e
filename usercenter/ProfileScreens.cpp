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

bool flag(const Json& args, const char* key) {
    return args.is_object() && args.value(key, false);
}

std::string text(const Json& args, const char* key) {
    return args.is_object() ? platform::jsonText(args, key).value_or("") : std::string();
}

}  // namespace

std::shared_ptr<ViewController> doctorProfile(Host host, bool isPresent) {
    auto screen = UChangeDoctorViewController::init();
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

std::shared_ptr<ViewController> studentProfile(Host host, bool isPresent) {
    auto screen = UChangeStudentViewController::init();
    screen->setDelegate(std::move(host));
    screen->setIsPresent(isPresent);
    return screen;
}

std::shared_ptr<ViewController> profile(Host host, bool isPresent) {
    switch (session().getUserType()) {
        case 200:
            return doctorProfile(std::move(host), isPresent);
        case 100:
            return studentProfile(std::move(host), isPresent);
        default:
            return nullptr;
    }
}

std::shared_ptr<ViewController> interests(bool isPresent) {
    auto screen = USpecialtiesViewController::init();
    screen->setIsPresent(isPresent);
    return screen;
}

std::shared_ptr<ViewController> PSelectIdentityViewController(Host host) {
    return UserCentreScreens::wrap(UserCentreScreens::selectIdentity(std::move(host), true, true));
}

std::shared_ptr<ViewController> PChangeDoctorViewController(Host host) {
    return UserCentreScreens::wrap(doctorProfile(std::move(host), true));
}

std::shared_ptr<ViewController> PChangeStudentViewController(Host host) {
    return UserCentreScreens::wrap(studentProfile(std::move(host), true));
}

std::shared_ptr<ViewController> PChangePasswordViewController() {
    // The password change belongs to the password screens; it is found through the registry.
    return UserCentreScreens::wrap(ScreenRegistry::make(ScreenKind::kChangePassword, {{"isPresent", true}}));
}

std::shared_ptr<ViewController> PSpecialtiesViewController() {
    return UserCentreScreens::wrap(interests(true));
}

}  // namespace ProfileScreens

void registerProfileScreens(AppContext& context) {
    using namespace ProfileScreens;
    context.screens().add(ScreenKind::kBindPhone, [](AppContext&, const Json& args) -> std::shared_ptr<ViewController> {
        auto screen = UBingTelForAcViewController::init();
        screen->setPassword(text(args, "password"));
        screen->setTelNum(text(args, "telNum"));
        screen->setIsNeedBack(flag(args, "isNeedBack"));
        screen->setIsPresent(flag(args, "isPresent"));
        return screen;
    });
    context.screens().add(ScreenKind::kDoctorProfile,
                          [](AppContext&, const Json& args) { return doctorProfile({}, flag(args, "isPresent")); });
    context.screens().add(ScreenKind::kStudentProfile,
                          [](AppContext&, const Json& args) { return studentProfile({}, flag(args, "isPresent")); });
    context.screens().add(ScreenKind::kInterests,
                          [](AppContext&, const Json& args) { return interests(flag(args, "isPresent")); });
}

}  // namespace paperlark
