#pragma once

#include <string_view>

namespace platform {

// State that only the main thread touches checks this instead of taking a lock. A call from any other
// thread is a programming error: it is reported on stderr with what was touched, and the process stops
// there rather than racing quietly. The main thread is the one that owns RunLoop::main().
void assertMainThread(std::string_view what);
// The other side: work that waits (a synchronous request, a registration) and must never hold the main
// thread. A call on the main thread is reported on stderr with what was asked and stops the process.
void refuseOnMainThread(std::string_view what);

// Whether the calling thread owns the main loop (RunLoop::main(), made by the first caller when none
// exists yet). Unlike RunLoop::main().isMainThread(), it stays safe while the process ends, after the
// main loop itself is gone: objects held by other statics may end later and still check.
bool onMainLoopThread();
// The same without making a main loop: false on every thread while none exists.
bool onExistingMainLoopThread();

}  // namespace platform
