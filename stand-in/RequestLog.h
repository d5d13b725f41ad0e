#pragma once

#include "stand-in/Request.h"

#include <mutex>
#include <string>
#include <vector>

namespace standin {

// Every request the server received, in arrival order. Thread-safe; queries return copies.
class RequestLog {
public:
    void add(const Request& request);
    std::vector<Request> all() const;
    // Requests to `path`; with a non-empty `m`, only those naming that method.
    std::vector<Request> matching(const std::string& path, const std::string& m) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Request> entries_;
};

}  // namespace standin
