/*
 * Ends the process with abort() when a call comes from the wrong thread, after writing what was
 * touched to stderr and flushing it, since abort() need not flush.
 */
#include "platform/foundation/MainThread.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"

namespace platform {

void assertMainThread(std::string_view what) {
    if (onMainLoopThread()) return;
    std::fprintf(stderr, "%.*s used off the main thread\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

void refuseOnMainThread(std::string_view what) {
    // The check that creates nothing is used, so a worker asking first does not become the owner
    // of a new main loop.
    if (!onExistingMainLoopThread()) return;
    std::fprintf(stderr, "%.*s asked for on the main thread\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform
