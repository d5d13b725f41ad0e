#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

enum class NetworkStatus { NotReachable, ViaWiFi, ViaWWAN };

// The network state. There is no real radio here: it starts reachable via Wi-Fi and tests change it
// with setStatus(). Observers are told of each change on the thread that made it; an observer whose
// owner is gone is dropped.
class Reachability {
public:
    using Observer = std::function<void(NetworkStatus)>;
    using Token = std::uint64_t;

    static Reachability& shared();

    NetworkStatus status() const;
    bool isReachable() const { return status() != NetworkStatus::NotReachable; }
    bool isViaWiFi() const { return status() == NetworkStatus::ViaWiFi; }
    void setStatus(NetworkStatus status);

    Token addObserver(std::weak_ptr<void> owner, Observer observer);
    void removeObserver(Token token);

    // Back to Wi-Fi with no observers.
    void reset();

private:
    Reachability() = default;

    struct Entry {
        Token token;
        std::weak_ptr<void> owner;
        Observer observer;
    };
    mutable std::mutex mutex_;
    NetworkStatus status_ = NetworkStatus::ViaWiFi;
    std::vector<Entry> observers_;
    Token nextToken_ = 1;
};

}  // namespace platform
