#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace platform {

struct Notification {
    std::string name;
    std::any object;  // the sender or a value it passes along; empty when none
    Json userInfo;    // null when none
};

// Synchronous notifications: post() calls the matching observers on the posting thread, in the order
// they were added. An observer tied to an owner is held through a weak reference: once the owner is gone
// it is skipped and forgotten. Observers may add or remove observers and post from inside a callback;
// observers added during a delivery hear only later posts, removed ones are not called again.
class NotificationCenter {
public:
    using ObserverId = std::uint64_t;
    using Callback = std::function<void(const Notification&)>;

    static std::shared_ptr<NotificationCenter> defaultCenter();
    // A fresh default center (tests call it in their fixture beside RunLoop::reset).
    static void reset();

    // An empty name hears every notification. Returns an id for removeObserver; 0 when the owner is
    // already gone or the callback is empty.
    ObserverId addObserver(const std::weak_ptr<const void>& owner, std::string name, Callback callback);
    // An observer without an owner lives until removed by its id.
    ObserverId addObserver(std::string name, Callback callback);

    void removeObserver(ObserverId id);
    // Every observer of this owner (all names, or only name).
    void removeObserver(const std::weak_ptr<const void>& owner);
    void removeObserver(const std::weak_ptr<const void>& owner, const std::string& name);

    void post(const Notification& notification);
    void post(std::string name, std::any object = {}, Json userInfo = nullptr);

    std::size_t observerCount() const;  // live observers, for tests

private:
    struct Entry;
    ObserverId add(std::weak_ptr<const void> owner, bool owned, std::string name, Callback callback);
    void removeWhere(const std::function<bool(const Entry&)>& test);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    ObserverId nextId_ = 1;
};

}  // namespace platform
