/*
 * Keeps one network status for the process and tells observers when it changes. The mutex guards
 * the status and the observer list, and setStatus() gathers whom to call under it before making
 * the calls.
 */
#include "platform/foundation/Reachability.h"

#include <algorithm>

namespace platform {

Reachability& Reachability::shared() {
    static Reachability reachability;
    return reachability;
}

NetworkStatus Reachability::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void Reachability::setStatus(NetworkStatus status) {
    std::vector<std::pair<std::shared_ptr<void>, Observer>> toCall;
    {
        std::lock_guard lock(mutex_);
        // Setting the same status again calls nobody.
        if (status_ == status) return;
        status_ = status;
        std::erase_if(observers_, [](const Entry& e) { return e.owner.expired(); });
        for (const auto& entry : observers_) {
            // The locked owner is stored beside its observer, so it stays alive until the calls
            // are done. An owner may still go between the erase above and this lock, hence the
            // test.
            if (auto owner = entry.owner.lock()) toCall.emplace_back(std::move(owner), entry.observer);
        }
    }
    // Called outside the lock so an observer may read the status or remove itself.
    for (const auto& [owner, observer] : toCall) observer(status);
}

Reachability::Token Reachability::addObserver(std::weak_ptr<void> owner, Observer observer) {
    std::lock_guard lock(mutex_);
    Token token = nextToken_++;
    observers_.push_back({token, std::move(owner), std::move(observer)});
    return token;
}

void Reachability::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [token](const Entry& e) { return e.token == token; });
}

// Observers are dropped without being told of the return to Wi-Fi.
void Reachability::reset() {
    std::lock_guard lock(mutex_);
    status_ = NetworkStatus::ViaWiFi;
    observers_.clear();
}

}  // namespace platform
