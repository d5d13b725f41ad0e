#include "platform/ui/Pasteboard.h"

namespace platform {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

}  // namespace platform
