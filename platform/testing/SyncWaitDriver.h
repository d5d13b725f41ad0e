#pragma once

#include <functional>

namespace platform::SyncWaitDriver {

// The driver's side of a synchronous request on the main thread: the frames it drew during the waits
// of the current test, and what the test does at each of them (as a user would meanwhile: tap, type).
int frames();
void during(std::function<void()> action);

}  // namespace platform::SyncWaitDriver
