/*
 * Holds the failures to play and parks the threads that play them. One mutex guards the entries,
 * the release counter and the stop flag, and one condition variable wakes the waiters when the
 * counter or the flag changes. After stop both waits return false at once, until restart clears
 * the flag.
 */
#include "stand-in/FailureTable.h"

#include <chrono>

namespace standin {

void FailureTable::set(const std::string& path, const std::string& m, const Failure& failure) {
    std::lock_guard lock(mutex_);
    entries_[{path, m}] = failure;
}

void FailureTable::clear(const std::string& path, const std::string& m) {
    std::lock_guard lock(mutex_);
    entries_.erase({path, m});
}

void FailureTable::clearAll() {
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
        ++releases_;
    }
    changed_.notify_all();
}

std::optional<Failure> FailureTable::find(const std::string& path, const std::string& m) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find({path, m});
    if (it == entries_.end() && !m.empty()) it = entries_.find({path, ""});
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

bool FailureTable::waitReleased() {
    std::unique_lock lock(mutex_);
    // Waiting for the counter to move on from this snapshot frees the threads already held but not
    // later ones: a thread that arrives at 3 leaves at 4, and one that arrives at 4 waits for 5.
    const auto generation = releases_;
    ++hung_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopped_ || releases_ != generation; });
    --hung_;
    return !stopped_;
}

bool FailureTable::waitFor(double seconds) {
    std::unique_lock lock(mutex_);
    // The predicate looks at stopped_ alone, so a release() does not cut a delay short.
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopped_; });
    return !stopped_;
}

void FailureTable::release() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    changed_.notify_all();
}

void FailureTable::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

void FailureTable::restart() {
    std::lock_guard lock(mutex_);
    stopped_ = false;
}

int FailureTable::hungCount() const {
    std::lock_guard lock(mutex_);
    return hung_;
}

}  // namespace standin
