/*
 * Delivers notifications by copying the observer list under the mutex and calling the matching
 * ones after the mutex is released. Adding goes through add() and removing through removeWhere(),
 * the two places that change entries_. Entries are shared between the list and the copies held by
 * running posts, so a removal marks the entry as well as erasing it. A separate mutex guards the
 * slot of the default center.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace platform {

struct NotificationCenter::Entry {
    ObserverId id;
    std::weak_ptr<const void> owner;
    // An empty weak_ptr also counts as expired, so this flag tells an observer that never had an
    // owner from one whose owner is gone.
    bool owned;
    std::string name;
    Callback callback;
    std::atomic<bool> removed{false};

    bool ownerGone() const { return owned && owner.expired(); }
    // Compares control blocks, not addresses: two weak pointers match when neither orders before
    // the other. That still works after the owner has expired, when lock() would give nothing to
    // compare.
    bool sameOwner(const std::weak_ptr<const void>& other) const {
        return owned && !owner.owner_before(other) && !other.owner_before(owner);
    }
};

namespace {
std::mutex& defaultMutex() {
    static std::mutex m;
    return m;
}
// Never destroyed: what the exit handlers destroy last may still remove its observers.
std::shared_ptr<NotificationCenter>& defaultSlot() {
    static auto* center = new std::shared_ptr<NotificationCenter>;
    return *center;
}
}  // namespace

std::shared_ptr<NotificationCenter> NotificationCenter::defaultCenter() {
    std::lock_guard lock(defaultMutex());
    auto& slot = defaultSlot();
    if (!slot) slot = std::make_shared<NotificationCenter>();
    return slot;
}

void NotificationCenter::reset() {
    std::shared_ptr<NotificationCenter> old;
    {
        std::lock_guard lock(defaultMutex());
        // The slot is refilled under the same lock, so defaultCenter() never sees it empty in
        // between. Whoever still holds the old center keeps using that one.
        old = std::move(defaultSlot());
        defaultSlot() = std::make_shared<NotificationCenter>();
    }
    // old goes here, outside the lock: its callbacks may own things that use the center.
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const std::weak_ptr<const void>& owner, std::string name,
                                                               Callback callback) {
    if (owner.expired()) return 0;
    return add(owner, true, std::move(name), std::move(callback));
}

NotificationCenter::ObserverId NotificationCenter::addObserver(std::string name, Callback callback) {
    return add({}, false, std::move(name), std::move(callback));
}

NotificationCenter::ObserverId NotificationCenter::add(std::weak_ptr<const void> owner, bool owned, std::string name,
                                                       Callback callback) {
    if (!callback) return 0;
    auto entry = std::make_shared<Entry>();
    entry->owner = std::move(owner);
    entry->owned = owned;
    entry->name = std::move(name);
    entry->callback = std::move(callback);
    std::lock_guard lock(mutex_);
    // Numbered under the lock, so ids rise in list order. They start at 1, which leaves 0 free to
    // mean that nothing was added.
    entry->id = nextId_++;
    entries_.push_back(std::move(entry));
    return entries_.back()->id;
}

// The test runs with the mutex held, so it must not call back into the center. The partition is
// stable because delivery follows the order of the list. Locals die in reverse order, so dropped,
// declared before the lock, outlives it.
void NotificationCenter::removeWhere(const std::function<bool(const Entry&)>& test) {
    std::vector<std::shared_ptr<Entry>> dropped;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [&](const auto& e) { return !test(*e); });
    for (auto it = keep; it != entries_.end(); ++it) {
        (*it)->removed = true;
        dropped.push_back(std::move(*it));
    }
    entries_.erase(keep, entries_.end());
}

void NotificationCenter::removeObserver(ObserverId id) {
    if (id == 0) return;
    removeWhere([id](const Entry& e) { return e.id == id; });
}

void NotificationCenter::removeObserver(const std::weak_ptr<const void>& owner) {
    // Entries of other owners that have expired are swept out in the same pass.
    removeWhere([&](const Entry& e) { return e.sameOwner(owner) || e.ownerGone(); });
}

void NotificationCenter::removeObserver(const std::weak_ptr<const void>& owner, const std::string& name) {
    removeWhere([&](const Entry& e) { return (e.sameOwner(owner) && e.name == name) || e.ownerGone(); });
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = entries_;
    }
    bool sawGone = false;
    for (const auto& entry : snapshot) {
        // Read just before the call, so a removal made by an earlier callback counts: if A removes
        // B, B is still in the snapshot but is skipped. A callback already running on another
        // thread is not waited for.
        if (entry->removed) continue;
        if (!entry->name.empty() && entry->name != notification.name) continue;
        std::shared_ptr<const void> owner;
        if (entry->owned) {
            owner = entry->owner.lock();  // keeps the owner alive through its callback
            if (!owner) {
                sawGone = true;
                continue;
            }
        }
        entry->callback(notification);
    }
    // Done after the loop and without the lock, which removeWhere() takes itself; the mutex is not
    // recursive.
    if (sawGone) removeWhere([](const Entry& e) { return e.ownerGone(); });
}

void NotificationCenter::post(std::string name, std::any object, Json userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ownerGone(); }));
}

}  // namespace platform
