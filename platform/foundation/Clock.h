#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

namespace platform {

// Time as the run loop sees it, in seconds. A real clock follows the steady system clock; a virtual
// one stands still until a test moves it through RunLoop::advance.
class Clock {
public:
    explicit Clock(bool isVirtual);

    bool isVirtual() const { return virtual_; }
    double now() const;       // seconds since the clock was made
    double wallTime() const;  // seconds since 1970 (virtual: start of the clock + offset)

    // Virtual clocks only; used by RunLoop::advance.
    void setNow(double seconds);

private:
    bool virtual_;
    std::chrono::steady_clock::time_point origin_;
    double wallOrigin_;
    std::atomic<double> virtualNow_{0.0};
};

}  // namespace platform
