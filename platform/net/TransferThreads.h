#pragma once

#include <functional>

namespace platform {

// Detached worker threads of the network layer, counted so that tests (and an orderly shutdown)
// can wait until every transfer has left its thread.
class TransferThreads {
public:
    static void detach(std::function<void()> work);
    static int running();
    // Runs the main loop until no worker is left or timeoutSeconds of real time passed.
    static bool waitUntilIdle(double timeoutSeconds = 10.0);
};

}  // namespace platform
