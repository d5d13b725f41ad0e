#include "platform/foundation/CredentialStore.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

using nlohmann::json;

CredentialStore& CredentialStore::shared() {
    static CredentialStore store;
    return store;
}

std::string CredentialStore::path() const {
    return Sandbox::library() + "/Credentials.plist";
}

bool CredentialStore::set(const std::string& service, const std::string& account, const std::string& value) {
    std::lock_guard lock(mutex_);
    json items = PropertyList::readObject(path());
    if (!items[service].is_object()) items[service] = json::object();
    items[service][account] = value;
    return PropertyList::write(path(), items);
}

std::optional<std::string> CredentialStore::get(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    json items = PropertyList::readObject(path());
    auto serviceIt = items.find(service);
    if (serviceIt == items.end() || !serviceIt->is_object()) return std::nullopt;
    auto accountIt = serviceIt->find(account);
    if (accountIt == serviceIt->end() || !accountIt->is_string()) return std::nullopt;
    return accountIt->get<std::string>();
}

bool CredentialStore::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    json items = PropertyList::readObject(path());
    auto serviceIt = items.find(service);
    if (serviceIt == items.end() || !serviceIt->is_object() || serviceIt->erase(account) == 0) return true;
    if (serviceIt->empty()) items.erase(serviceIt);
    return PropertyList::write(path(), items);
}

}  // namespace platform
