#pragma once

#include <functional>
#include <memory>

namespace platform {

class View;

// One short message at a time on the screen: a message that shows takes away the one before it, so
// two never overlap.
class ShortMessageSlot {
public:
    // message now holds the slot; the previous holder's dismiss runs (if it is still on screen).
    static void claim(const std::shared_ptr<View>& message, std::function<void()> dismiss);
};

}  // namespace platform
