#pragma once

#include <memory>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

class AppContext;

// The sign-up and password screens, made and flagged for a flow. Other folders open them through the
// screen registry: "register" {"isPresent", "isNavPresent"}, "forgetpassword" {"isEmail", "isPresent"},
// "changepassword" {"isPresent"}.
namespace RegistrationScreens {

using Host = std::weak_ptr<NUserDataServiceOutDelegate>;

inline constexpr const char* kPrivacyPage = "/static/public/privacy.html";
inline constexpr const char* kContactPage = "/static/public/contact.html";

// A page of the static-page host, with the empty vPage query the pages expect.
std::string staticPage(const std::string& path);
// The user centre's own web page showing that static page under title.
std::shared_ptr<platform::ViewController> staticPageScreen(AppContext& context, const std::string& path,
                                                           const std::string& title);

std::shared_ptr<platform::ViewController> registration(AppContext& context, Host host, bool isPresent,
                                                       bool isNavPresent);
std::shared_ptr<platform::ViewController> telActivate(AppContext& context, Host host, const std::string& telNum,
                                                      bool isPresent);
std::shared_ptr<platform::ViewController> smsCheck(AppContext& context, Host host, const std::string& tel,
                                                   bool isPresent);
std::shared_ptr<platform::ViewController> smsRegister(AppContext& context, Host host, const std::string& tel,
                                                      const std::string& receiptCode, bool isPresent);
std::shared_ptr<platform::ViewController> changePassword(AppContext& context, bool isPresent);
std::shared_ptr<platform::ViewController> forgetPassword(AppContext& context, Host host, bool isEmail, bool isPresent);

}  // namespace RegistrationScreens

// Registers "register", "forgetpassword" and "changepassword" in context's screens.
void registerRegistrationScreens(AppContext& context);

}  // namespace paperlark
