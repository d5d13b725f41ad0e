/*
 * Holds one process-wide screen mode and brightness behind a single mutex. Each call locks on its
 * own, so a mode and a brightness read in turn may come from either side of a change.
 */
#include "app/ScreenBridge.h"

#include <mutex>

namespace paperlark {

namespace {
std::mutex screenMutex;
std::optional<ScreenBridge::Mode> mode;
double level = 0.5;
}  // namespace

std::optional<ScreenBridge::Mode> ScreenBridge::currentMode() {
    std::lock_guard guard(screenMutex);
    return mode;
}

void ScreenBridge::setCurrentMode(std::optional<Mode> value) {
    std::lock_guard guard(screenMutex);
    mode = value;
}

double ScreenBridge::brightness() {
    std::lock_guard guard(screenMutex);
    return level;
}

// Stored as given, with no clamping to a range.
void ScreenBridge::setBrightness(double value) {
    std::lock_guard guard(screenMutex);
    level = value;
}

void ScreenBridge::reset() {
    std::lock_guard guard(screenMutex);
    mode.reset();
    level = 0.5;
}

}  // namespace paperlark
