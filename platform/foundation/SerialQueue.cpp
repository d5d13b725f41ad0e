#include "platform/foundation/SerialQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/foundation/Log.h"

namespace platform {

namespace {

// Queues whose turn the calling thread holds (its worker's task, or a sync call in progress).
thread_local std::vector<const void*> heldQueues;

struct Hold {
    explicit Hold(const void* queue) { heldQueues.push_back(queue); }
    ~Hold() { heldQueues.pop_back(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

bool holds(const void* queue) {
    return std::find(heldQueues.begin(), heldQueues.end(), queue) != heldQueues.end();
}

void runGuarded(const std::function<void()>& task, const std::string& label) {
    try {
        task();
    } catch (...) {
        Log::line("SerialQueue " + label + ": a task threw; dropped");
    }
}

}  // namespace

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Task> tasks;
    bool running = false;
    bool stopping = false;
};

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {
    // The worker holds the state, not this object, so it never reaches into a destroyed queue.
    worker_ = std::thread([state = state_, key = static_cast<const void*>(state_.get()), label = label_] {
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->changed.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            if (state->tasks.empty()) return;
            Task task = std::move(state->tasks.front());
            state->tasks.pop_front();
            state->running = true;
            lock.unlock();
            {
                Hold hold(key);
                runGuarded(task, label);
                task = nullptr;
            }
            lock.lock();
            state->running = false;
            state->changed.notify_all();
        }
    });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();  // the last owner let go from inside a task
    else if (worker_.joinable())
        worker_.join();
}

void SerialQueue::async(Task task) {
    if (!task) return;
    // Notify under the lock: once it is released the task may drop the last owner of this queue, so
    // nothing here may touch it afterwards.
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    state_->changed.notify_all();
}

bool SerialQueue::isCurrent() const {
    return holds(state_.get());
}

void SerialQueue::sync(const Task& task) {
    if (!task) return;
    if (isCurrent()) {
        task();
        return;
    }
    // The worker reaches a gate, lets us run, and waits until we are done.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool reached = false;
        bool done = false;
    };
    auto gate = std::make_shared<Gate>();
    async([gate] {
        std::unique_lock lock(gate->mutex);
        gate->reached = true;
        gate->cv.notify_all();
        gate->cv.wait(lock, [&] { return gate->done; });
    });
    {
        std::unique_lock lock(gate->mutex);
        gate->cv.wait(lock, [&] { return gate->reached; });
    }
    {
        Hold hold(state_.get());
        runGuarded(task, label_);
    }
    {
        std::lock_guard lock(gate->mutex);
        gate->done = true;
    }
    gate->cv.notify_all();
}

void SerialQueue::waitIdle() {
    if (isCurrent()) return;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->tasks.empty() && !state_->running; });
}

}  // namespace platform
