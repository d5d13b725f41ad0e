// The floor a start is measured against: a program linked with the application's libraries that does
// nothing but draw what the application's first frame of a later start shows (the window with the
// launch picture the sandbox keeps, in the launch picture's own view, or the shipped one when none is
// kept), then notes when that frame was drawn in the same way the application does (see
// app/program/main.cpp, --frame-times).
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "app/LaunchPictureStore.h"
#include "app/wallpaperView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "--sandbox" || std::string(argv[3]) != "--frame-times") {
        std::cerr << "usage: start_floor --sandbox DIR --frame-times FILE\n";
        return 2;
    }
    platform::RunLoop::reset(false);
    platform::Sandbox::setRoot(argv[2]);
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    const auto bounds = window->bounds();
    const float extra = platform::Screen::main().systemVersion() >= 7 ? 20 : 0;
    auto picture = paperlark::wallpaperView::initWithFrame({{0, 0}, {bounds.size.width, bounds.size.height + extra}});
    picture->setIimage(paperlark::LaunchPictureStore::choose().image);
    picture->show();
    (void)platform::Renderer::renderView(*window, bounds.size, 2);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::ofstream(argv[4], std::ios::app)
        << "launch " << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
    return 0;
}
