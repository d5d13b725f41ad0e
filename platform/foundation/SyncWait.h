#pragma once

#include <functional>

namespace platform {

// A synchronous request on the main thread stays synchronous for its caller, but the window must not
// freeze meanwhile. The host installs a hook that draws a frame and drops the input that arrived (it
// was aimed at a screen that may be gone when the wait ends); run() calls it every frame while the
// work goes on on a helper thread, and before it runs the main loop's clock-driven work that is due
// (timers, animation steps: a banner turns, a playing sound's clock goes on). Posted work (answers of
// asynchronous requests, work handed over by other threads) waits for the end, so those effects keep
// their order.
class SyncWait {
public:
    using Hook = std::function<void()>;
    static constexpr int kFrameMilliseconds = 16;

    // Main thread; an empty hook removes it.
    static void setHook(Hook hook);
    // Runs work to its end and returns then. On the main thread with a hook installed, work runs on a
    // helper thread while the hook is called every frame; elsewhere (or inside a wait) it runs inline.
    static void run(const std::function<void()>& work);
    // Whether the main thread is waiting in run() now: input seen now is dropped.
    static bool isWaiting();
};

}  // namespace platform
