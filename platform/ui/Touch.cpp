/*
 * Converts a touch's current or previous window position into a view's coordinates, or returns it
 * unchanged when no view is given.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::locationInView(const std::shared_ptr<const View>& v) const {
    return v ? v->convertPointFromView(locationInWindow, nullptr) : locationInWindow;
}

Point Touch::previousLocationInView(const std::shared_ptr<const View>& v) const {
    return v ? v->convertPointFromView(previousLocationInWindow, nullptr) : previousLocationInWindow;
}

}  // namespace platform
