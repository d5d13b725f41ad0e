#pragma once

#include <memory>

#include "platform/ui/ViewController.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark {

class AppContext;

// The profile side of the user centre: the profiles, the binding screens, the disciplines of interest,
// and the wrappers through which a host presents them as flows of their own.
namespace ProfileScreens {

using Host = UserCentreScreens::Host;

std::shared_ptr<platform::ViewController> doctorProfile(AppContext& context, Host host, bool isPresent);
std::shared_ptr<platform::ViewController> studentProfile(AppContext& context, Host host, bool isPresent);
std::shared_ptr<platform::ViewController> interests(AppContext& context, bool isPresent);

std::shared_ptr<platform::ViewController> PSelectIdentityViewController(AppContext& context, Host host);
std::shared_ptr<platform::ViewController> PChangeDoctorViewController(AppContext& context, Host host);
std::shared_ptr<platform::ViewController> PChangeStudentViewController(AppContext& context, Host host);
std::shared_ptr<platform::ViewController> PChangePasswordViewController(AppContext& context);
std::shared_ptr<platform::ViewController> PSpecialtiesViewController(AppContext& context);

}  // namespace ProfileScreens

// Registers the kinds "bindphone" (after a log-in: password, telNum, isNeedBack, isPresent),
// "doctorprofile", "studentprofile" and "interests" (isPresent).
void registerProfileScreens(AppContext& context);

}  // namespace paperlark
