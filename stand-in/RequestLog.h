#pragma once

#include "stand-in/Request.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

// The requests the server received, in arrival order: the newest kCapacity of them, so that a long run
// or a flood of requests cannot grow it without end. Thread-safe; queries return copies.
class RequestLog {
public:
    static constexpr std::size_t kCapacity = 10000;

    void add(const Request& request);
    std::vector<Request> all() const;
    // Requests to `path`; with a non-empty `m`, only those naming that method.
    std::vector<Request> matching(const std::string& path, const std::string& m) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<Request> entries_;
};

}  // namespace standin
