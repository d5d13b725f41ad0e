#include "platform/sql/DatabaseQueue.h"

#include "platform/foundation/CacheFiles.h"

namespace platform {

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const std::string& path, Database::OpenMode mode) {
    return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(path, mode));
}

DatabaseQueue::DatabaseQueue(std::string path, Database::OpenMode mode)
    : path_(std::move(path)), state_(std::make_shared<State>()) {
    state_->path = path_;
    state_->mode = mode;
    std::unique_lock lock(state_->mutex);
    thread_ = std::thread([state = state_] { runLoop(state); });
    state_->threadId = thread_.get_id();
}

DatabaseQueue::~DatabaseQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (onQueue()) {
        thread_.detach();  // finishes what is queued, then ends on its own
    } else if (thread_.joinable()) {
        thread_.join();
    }
}

void DatabaseQueue::runLoop(const std::shared_ptr<State>& state) {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->pending.empty(); });
            if (state->pending.empty()) break;  // stopping, everything queued done
            work = std::move(state->pending.front());
            state->pending.pop_front();
        }
        work();
    }
    state->db.close();
}

// On the queue's thread: a copy of the file the disk writer still holds is written before it is opened.
bool DatabaseQueue::openOnQueue(State& state) {
    CacheFiles::settle(state.path);
    return state.db.open(state.path, state.mode);
}

void DatabaseQueue::runOperation(State& state, const Operation& op) {
    if (!state.db.isOpen()) openOnQueue(state);
    try {
        op(state.db);
    } catch (...) {
        // A failing operation must not end the queue's thread.
    }
}

bool DatabaseQueue::onQueue() const {
    std::lock_guard lock(state_->mutex);
    return std::this_thread::get_id() == state_->threadId;
}

void DatabaseQueue::enqueue(std::function<void()> work) {
    // Notify under the lock: once it is released the work may drop the last owner of this queue, so
    // nothing here may touch it afterwards.
    std::lock_guard lock(state_->mutex);
    state_->pending.push_back(std::move(work));
    state_->wake.notify_all();
}

void DatabaseQueue::runAndWait(const std::function<void()>& work) {
    if (onQueue()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    enqueue([&] {
        work();
        std::lock_guard doneLock(doneMutex);
        done = true;
        doneSignal.notify_all();
    });
    std::unique_lock doneLock(doneMutex);
    doneSignal.wait(doneLock, [&] { return done; });
}

void DatabaseQueue::inDatabase(const Operation& op) {
    runAndWait([&] { runOperation(*state_, op); });
}

void DatabaseQueue::async(Operation op) {
    enqueue([state = state_.get(), op = std::move(op)] { runOperation(*state, op); });
}

bool DatabaseQueue::inTransaction(const std::function<bool(Database&)>& fn) {
    bool committed = false;
    inDatabase([&](Database& db) { committed = db.isOpen() && db.transaction(fn); });
    return committed;
}

void DatabaseQueue::close() {
    runAndWait([this] { state_->db.close(); });
}

bool DatabaseQueue::reopen() {
    bool opened = false;
    runAndWait([&] {
        state_->db.close();
        opened = openOnQueue(*state_);
    });
    return opened;
}

}  // namespace platform
