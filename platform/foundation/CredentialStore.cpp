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

json CredentialStore::currentItems() {
    // Items that could not be written (full or read-only storage) stand above the file until a write
    // takes them along.
    // They belong to one file: a sandbox moved elsewhere (tests) does not see them.
    if (pending_ && pendingPath_ != path()) pending_.reset();
    return pending_ ? *pending_ : PropertyList::readObject(path());
}

bool CredentialStore::store(json items) {
    if (PropertyList::write(path(), items)) {
        pending_.reset();
        return true;
    }
    pending_ = std::move(items);
    pendingPath_ = path();
    return false;
}

bool CredentialStore::set(const std::string& service, const std::string& account, const std::string& value) {
    std::lock_guard lock(mutex_);
    json items = currentItems();
    if (!items[service].is_object()) items[service] = json::object();
    items[service][account] = value;
    return store(std::move(items));
}

std::optional<std::string> CredentialStore::get(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    json items = currentItems();
    auto serviceIt = items.find(service);
    if (serviceIt == items.end() || !serviceIt->is_object()) return std::nullopt;
    auto accountIt = serviceIt->find(account);
    if (accountIt == serviceIt->end() || !accountIt->is_string()) return std::nullopt;
    return accountIt->get<std::string>();
}

bool CredentialStore::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    json items = currentItems();
    auto serviceIt = items.find(service);
    if (serviceIt == items.end() || !serviceIt->is_object() || serviceIt->erase(account) == 0) return true;
    if (serviceIt->empty()) items.erase(serviceIt);
    return store(std::move(items));
}

bool CredentialStore::hasUnwrittenItems() {
    std::lock_guard lock(mutex_);
    return pending_.has_value() && pendingPath_ == path();
}

void CredentialStore::forgetUnwrittenForTesting() {
    std::lock_guard lock(mutex_);
    pending_.reset();
}

}  // namespace platform
