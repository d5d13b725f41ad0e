#pragma once

namespace paperlark {

// Lets the network layer ask the application delegate whether the device is online, so transfers fail
// at once (-1009) while the reachability monitor says the network is down.
void wireNetworkStatus();

}  // namespace paperlark
