/*
 * Reads property lists from Documents and hands back only dictionaries, so a caller tests one
 * value for null.
 */
#include "account/UReadPlist.h"

#include "account/UserRecord.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark {

using platform::Json;

std::string UReadPlist::getUserListPath() {
    return UserRecord::path();
}

std::string UReadPlist::getListPath(const std::string& name) {
    return platform::Sandbox::documents() + "/" + platform::Sandbox::safeFileName(name);
}

Json UReadPlist::getPlistData(const std::string& name) {
    auto value = platform::PropertyList::read(getListPath(name));
    return value && value->is_object() ? *value : Json();
}

Json UReadPlist::getUserPlistData() {
    // Held for the whole read; the lock is not recursive, and a thread that already holds it
    // aborts here.
    const UserRecord::Held held;
    auto value = platform::PropertyList::read(getUserListPath());
    return value && value->is_object() ? *value : Json();
}

}  // namespace paperlark
