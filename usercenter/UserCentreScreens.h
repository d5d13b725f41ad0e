#pragma once

#include <memory>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

class AppContext;

// The user centre's screens, made and flagged for a flow. Other folders reach them through the
// screen registry and the kit's log-in flows, which registerUserCentreScreens(context) fills in.
namespace UserCentreScreens {

using Host = std::weak_ptr<NUserDataServiceOutDelegate>;

std::shared_ptr<platform::ViewController> login(AppContext& context, Host host, bool isPresent, bool isNeedBack);
std::shared_ptr<platform::ViewController> ssoLogin(AppContext& context, Host host, bool isPresent);
std::shared_ptr<platform::ViewController> selectIdentity(AppContext& context, Host host, bool isNeedBack,
                                                         bool isPresent);
std::shared_ptr<platform::ViewController> activate(AppContext& context, Host host, const std::string& telNum,
                                                   bool isPresent);
std::shared_ptr<platform::ViewController> emailActivate(AppContext& context, Host host, const std::string& email,
                                                        const std::string& password, bool isPresent);
std::shared_ptr<platform::ViewController> doctorForm(AppContext& context, Host host, bool isPresent);
std::shared_ptr<platform::ViewController> studentForm(AppContext& context, Host host, bool isPresent);

// The navigation wrappers: the flow's root screen flagged as presented, the bar black with the
// header picture.
std::shared_ptr<platform::ViewController> wrap(AppContext& context,
                                               const std::shared_ptr<platform::ViewController>& root);
std::shared_ptr<platform::ViewController> PLoginViewController(AppContext& context, Host host);
std::shared_ptr<platform::ViewController> PSSOLoginViewController(AppContext& context, Host host);
std::shared_ptr<platform::ViewController> PRegisterViewController(AppContext& context, Host host);

}  // namespace UserCentreScreens

// Registers the user centre's screens in context's screens and sets its log-in flows' factory.
void registerUserCentreScreens(AppContext& context);

}  // namespace paperlark
