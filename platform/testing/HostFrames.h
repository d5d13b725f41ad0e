#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace platform {

// The main loop as the desktop host runs it: after each batch of work the window is laid out, as it
// is before every frame. What a view asks for in its first layout (the page bar's thumbnails, a
// picture) is then asked for while time passes, not only when a picture is taken.
class HostFrames {
public:
    static void advance(const std::shared_ptr<platform::View>& window, double seconds);
    static bool runUntil(const std::shared_ptr<platform::View>& window, const std::function<bool()>& condition,
                         double timeoutSeconds);
};

}  // namespace platform
