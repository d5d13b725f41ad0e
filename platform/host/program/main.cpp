// Shows the sample screen in a desktop window: paperlark-desktop-sample [--scale 2] [--seconds N]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/RunLoop.h"
#include "platform/host/DesktopHost.h"
#include "platform/render/SampleScreen.h"
#include "platform/ui/Screen.h"

int main(int argc, char** argv) {
    platform::DesktopHostOptions options;
    options.title = "Paperlark sample";
    // Arguments go in pairs, a flag and its value, so "--scale 2 --seconds 5" is read at i = 1 and
    // i = 3. A last flag without a value is left unread.
    for (int i = 1; i + 1 < argc; i += 2) {
        // Only 1 or 2 comes out: "3" gives 2, "1.5" gives 1, and text that is no number reads as 0
        // and gives 1.
        if (std::strcmp(argv[i], "--scale") == 0) options.scale = std::strtod(argv[i + 1], nullptr) >= 2 ? 2.f : 1.f;
        if (std::strcmp(argv[i], "--seconds") == 0) options.maxSeconds = std::strtod(argv[i + 1], nullptr);
    }
    platform::RunLoop::reset(false);
    auto screen = platform::SampleScreen::make(platform::Screen::main().bounds().size);
    if (!platform::DesktopHost::run(screen, options)) {
        std::fprintf(stderr, "no display: the sample screen needs a desktop (try xvfb-run)\n");
        return 1;
    }
    return 0;
}
