#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Detached background threads that are counted, so tests (and an orderly shutdown) can wait for them.
// A task that throws ends its thread quietly.
class BackgroundThreads {
public:
    static void detachThread(std::string name, std::function<void()> task);
    // Like detachThread, but the task runs on an idle thread left by an earlier task of this kind when
    // there is one, and a new thread is started only when there is none: the task still starts at once
    // and never waits behind another. Idle threads end after a few seconds without work. For short,
    // frequent tasks that leave no thread-local state behind.
    static void detachReusingThread(std::string name, std::function<void()> task);
    // Starts count idle threads of that kind now, for the reusing tasks that come within a few seconds.
    // A thread cannot be started while a library is being loaded (the loader holds its lock for the
    // whole load), so a program whose start loads large libraries makes the threads its first tasks
    // need before that.
    static void startIdleThreads(std::size_t count);
    static std::size_t running();
    // Waits up to timeoutSeconds of real time for every thread to end. On the main thread the main loop
    // keeps running meanwhile, so threads that post to it or perform-and-wait on it can finish.
    static bool waitAll(double timeoutSeconds = 10.0);
};

inline void detachThread(std::string name, std::function<void()> task) {
    BackgroundThreads::detachThread(std::move(name), std::move(task));
}

}  // namespace platform
