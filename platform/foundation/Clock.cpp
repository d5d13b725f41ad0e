/*
 * Counts seconds from construction on the steady clock, or holds a value set by hand; wall time
 * adds that to one system-clock reading, so later system clock changes never shift it.
 */
#include "platform/foundation/Clock.h"

namespace platform {

Clock::Clock(bool isVirtual)
    : virtual_(isVirtual),
      origin_(std::chrono::steady_clock::now()),
      wallOrigin_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()) {}

double Clock::now() const {
    if (virtual_) return virtualNow_.load();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

double Clock::wallTime() const {
    return wallOrigin_ + now();
}

void Clock::setNow(double seconds) {
    if (virtual_) virtualNow_.store(seconds);
}

}  // namespace platform
