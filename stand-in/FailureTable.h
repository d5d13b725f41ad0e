#pragma once

#include "stand-in/Failure.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace standin {

// Failures keyed by servlet path and method name; an empty method stands for a static file or for
// every method of a servlet. Thread-safe: tests set entries while listener threads read them.
class FailureTable {
public:
    void set(const std::string& path, const std::string& m, const Failure& failure);
    void clear(const std::string& path, const std::string& m);
    // Forgets every entry and lets hung requests go.
    void clearAll();
    // The entry for (path, m), else the one for (path, "").
    std::optional<Failure> find(const std::string& path, const std::string& m) const;

    // Blocks a listener thread until release() or stop(); false when stopped.
    bool waitReleased();
    // Blocks up to `seconds` of real time; returns early (false) when stopped.
    bool waitFor(double seconds);
    void release();
    void stop();
    void restart();
    // Requests now held by waitReleased(), so a test knows its request has arrived.
    int hungCount() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Failure> entries_;
    unsigned long long releases_ = 0;
    int hung_ = 0;
    bool stopped_ = false;
};

}  // namespace standin
