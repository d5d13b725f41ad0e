#pragma once

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>
#include <type_traits>

#include "platform/foundation/RunLoop.h"

namespace platform {

// Runs work that waits (a synchronous registration, a blocking question to the server) on a thread of its
// own, as the application does: such work refuses to run on the main thread. The main loop goes on
// meanwhile (the work may hand it something and wait for it). Gives what work returns.
template <typename Work>
auto offMainThread(Work work) -> decltype(work()) {
    using Result = decltype(work());
    std::atomic<bool> done{false};
    if constexpr (std::is_void_v<Result>) {
        std::thread worker([&] {
            work();
            done = true;
        });
        RunLoop::main().runUntil([&] { return done.load(); }, 60);
        worker.join();
    } else {
        std::optional<Result> result;
        std::thread worker([&] {
            result.emplace(work());
            done = true;
        });
        RunLoop::main().runUntil([&] { return done.load(); }, 60);
        worker.join();
        // The worker has always set it by now: work that throws ends the process on the worker's thread.
        if (!result) std::abort();
        return std::move(*result);
    }
}

}  // namespace platform
