#include "platform/foundation/CredentialStore.h"

#include <unistd.h>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StorageFailure.h"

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
    // A queued write the writer could not make: what it carried stays in memory.
    {
        std::lock_guard lost(lostMutex_);
        if (lost_ && lost_->write == writes_.load()) {
            pending_ = std::move(lost_->items);
            pendingPath_ = lost_->path;
        }
        lost_.reset();
    }
    // Items that could not be written (full or read-only storage) stand above the file until a write
    // takes them along.
    // They belong to one file: a sandbox moved elsewhere (tests) does not see them.
    if (pending_ && pendingPath_ != path()) pending_.reset();
    return pending_ ? *pending_ : PropertyList::readObject(path());
}

void CredentialStore::lose(const std::string& file, int error, bool tellLoss, const LossHeard& lost) {
    // Storage that cannot be written removes nothing either.
    if (!Sandbox::isStorageReadOnly(error)) ::unlink(file.c_str());
    if (tellLoss) StorageFailure::reportLoss(error);
    if (lost) lost(error);
}

bool CredentialStore::store(json items, bool tellLoss, const LossHeard& lost) {
    const std::string file = path();
    const std::uint64_t write = ++writes_;
    const auto failedLater = [this, file, items, write, tellLoss, lost](int error) {
        {
            std::lock_guard lost(lostMutex_);
            // A later store took these items along (or wrote over them): its own write decides.
            if (write != writes_.load()) return;
            lost_ = Lost{items, file, write};
        }
        lose(file, error, tellLoss, lost);
    };
    if (PropertyList::write(file, items, {}, failedLater)) {
        pending_.reset();
        return true;
    }
    const int error = Sandbox::lastWriteError();
    pending_ = std::move(items);
    pendingPath_ = file;
    lose(file, error, tellLoss, lost);
    return false;
}

bool CredentialStore::set(const std::string& service, const std::string& account, const std::string& value,
                          bool tellLoss, const LossHeard& lost) {
    std::lock_guard lock(mutex_);
    const json held = currentItems();
    json items = held;
    if (!items[service].is_object()) items[service] = json::object();
    items[service][account] = value;
    // Nothing changes: nothing to write, and nothing more to lose.
    if (items == held) return true;
    return store(std::move(items), tellLoss, lost);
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

bool CredentialStore::remove(const std::string& service, const std::string& account, bool tellLoss,
                             const LossHeard& lost) {
    std::lock_guard lock(mutex_);
    json items = currentItems();
    auto serviceIt = items.find(service);
    if (serviceIt == items.end() || !serviceIt->is_object() || serviceIt->erase(account) == 0) return true;
    if (serviceIt->empty()) items.erase(serviceIt);
    return store(std::move(items), tellLoss, lost);
}

bool CredentialStore::hasUnwrittenItems() {
    std::lock_guard lock(mutex_);
    currentItems();
    return pending_.has_value() && pendingPath_ == path();
}

void CredentialStore::forgetUnwrittenForTesting() {
    std::lock_guard lock(mutex_);
    {
        std::lock_guard lost(lostMutex_);
        lost_.reset();
    }
    pending_.reset();
}

}  // namespace platform
