/*
 * Keeps the latest requests in the order they were added, under one mutex, and hands out copies,
 * so a caller can read its result while other threads go on adding.
 */
#include "stand-in/RequestLog.h"

namespace standin {

void RequestLog::add(const Request& request) {
    std::lock_guard lock(mutex_);
    entries_.push_back(request);
    // Each call adds one entry, so dropping one from the front is enough to keep to kCapacity.
    if (entries_.size() > kCapacity) entries_.pop_front();
}

std::vector<Request> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::vector<Request> RequestLog::matching(const std::string& path, const std::string& m) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const auto& request : entries_) {
        if (request.path == path && (m.empty() || request.param("m") == m)) out.push_back(request);
    }
    return out;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace standin
