// The floor a start is measured against: a program linked with the application's libraries that does
// nothing but draw what the application's first frame shows (the shipped launch picture filling the
// window, and a line of text), then notes when that frame was drawn in the same way the application
// does (see app/program/main.cpp, --frame-times).
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "app/AppImages.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--frame-times") {
        std::cerr << "usage: start_floor --frame-times FILE\n";
        return 2;
    }
    platform::RunLoop::reset(false);
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    const auto bounds = window->bounds();
    auto picture = platform::ImageView::create(bounds);
    picture->setImage(paperlark::appImage("QDVwp920.jpg"));
    window->addSubview(picture);
    auto line = platform::Label::create({{0, bounds.size.height - 40}, {bounds.size.width, 20}});
    line->setFont(platform::Font::systemFontOfSize(14));
    line->setTextColor(platform::Color::gray());
    line->setText("医学文献");
    window->addSubview(line);
    (void)platform::Renderer::renderView(*window, bounds.size, 2);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::ofstream(argv[2], std::ios::app)
        << "launch " << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
    return 0;
}
