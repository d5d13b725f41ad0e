#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

// Runs tasks one at a time, in order, on its own worker thread. sync() waits for the queue to reach the
// task and runs it on the calling thread while the worker holds still; from inside this queue (directly
// or through nested sync calls) it runs the task inline, so nesting never dead-locks. A task that throws
// is dropped quietly. Destroying the queue finishes the tasks already queued.
class SerialQueue {
public:
    using Task = std::function<void()>;

    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    void async(Task task);
    void sync(const Task& task);
    // Whether the calling thread is running a task of this queue.
    bool isCurrent() const;
    // Waits until nothing is queued or running. Returns at once when called from this queue.
    void waitIdle();

private:
    struct State;
    std::string label_;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace platform
