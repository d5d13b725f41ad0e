#pragma once

#include <memory>

#include "platform/host/DesktopHostOptions.h"

namespace platform {

class View;

// Shows a window's view tree in a desktop window and runs the main loop on the real clock: draws
// through the renderer whenever a loop turn ran work or input came, turns the mouse into touches and
// drags (HostPointer) and the keyboard into text input (HostKeyboard). The window opens at the scale
// that suits the display and can be resized; the phone screen is then drawn anew at the scale that
// fills it, keeping its aspect, and darkened to the screen's brightness. While it runs, the
// pasteboard is the desktop's clipboard. Headless runs never need it.
class DesktopHost {
public:
    // Whether a desktop window can be opened here (a display is reachable).
    static bool displayAvailable();
    // Blocks until the window is closed, stop() is called or options.maxSeconds pass. Returns false
    // at once (having changed nothing) when no window can be opened. The main loop must be on the
    // real clock and owned by the calling thread.
    static bool run(const std::shared_ptr<View>& window, const DesktopHostOptions& options = {});
    // Ends run() after the current turn; callable from a task on the main loop.
    static void stop();
    // Frames drawn by the running (or last) run().
    static int framesDrawn();
    // Desktop pixels per point of the running window (0 when none runs).
    static float scale();
    // Asks for a new size of the running window, in window units, as a user's resize would.
    static void setWindowSize(int width, int height);
};

}  // namespace platform
