/*
 * Builds the servlet addresses from the services host in the settings and hands out the cipher
 * password.
 */
#include "account/UserCenterConfig.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace paperlark {

std::string UserCenterConfig::userServletURL() {
    return platform::Settings::shared().servicesHost() + kUserServletPath;
}

std::string UserCenterConfig::deviceServletURL() {
    return platform::Settings::shared().servicesHost() + kDeviceServletPath;
}

std::string UserCenterConfig::cipherPassword() {
    std::string password = platform::Settings::shared().cipherPassword();
    // Done before the password is returned, so the log knows it before any caller can use it.
    platform::Log::addSecret(password);
    return password;
}

}  // namespace paperlark
