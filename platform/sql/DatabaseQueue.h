#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sql/Database.h"

namespace platform {

// One database file used from many threads: every operation runs, one at a time, on the queue's own
// thread. The connection opens at the first operation (and again after close()). An operation that
// calls back into its own queue runs inline rather than waiting for itself.
class DatabaseQueue {
public:
    using Operation = std::function<void(Database&)>;

    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(
        const std::string& path, Database::OpenMode mode = Database::OpenMode::ReadWriteCreate);
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const std::string& path() const { return path_; }

    // Runs op on the queue and waits for it. An exception from op is swallowed there.
    void inDatabase(const Operation& op);
    // Runs op on the queue later; returns at once.
    void async(Operation op);
    // Runs fn in a transaction on the queue and waits: committed when fn returns true, rolled back
    // when it returns false. Returns whether it was committed.
    bool inTransaction(const std::function<bool(Database&)>& fn);

    // Closes the connection (after the operations already queued); the next operation opens it again.
    void close();
    // Closes and opens at once; false when the file cannot be opened.
    bool reopen();

private:
    // What the queue's thread uses; shared with it so the thread may outlive the queue object when
    // the last owner lets go from inside an operation.
    struct State {
        std::string path;
        Database::OpenMode mode;
        Database db;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> pending;
        bool stopping = false;
        std::thread::id threadId;
    };

    DatabaseQueue(std::string path, Database::OpenMode mode);
    static void runLoop(const std::shared_ptr<State>& state);
    static void runOperation(State& state, const Operation& op);
    static bool openOnQueue(State& state);
    bool onQueue() const;
    void enqueue(std::function<void()> work);
    void runAndWait(const std::function<void()>& work);

    std::string path_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace platform
