/*
 * Builds a servlet's address from the services host, read anew each call.
 */
#include "core/net/ServletAddress.h"

#include "platform/foundation/Settings.h"

namespace paperlark {

std::string ServletAddress::url(const std::string& path) {
    return platform::Settings::shared().servicesHost() + path;
}

}  // namespace paperlark
