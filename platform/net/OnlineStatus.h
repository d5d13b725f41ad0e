#pragma once

#include <functional>

namespace platform {

// Whether the device has a network at all. Transfers fail with -1009 while it says no.
// The provider is wired to the reachability monitor by the application; tests set their own.
class OnlineStatus {
public:
    static bool isOnline();
    // An empty provider means always online.
    static void setOnlineProvider(std::function<bool()> provider);
};

}  // namespace platform
