#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/tests/TempSandbox.h"
#include "platform/ui/tests/TestWindow.h"

namespace viewstest {

// A fresh sandbox, the virtual clock and a 320 x 480 window that the widgets take as the first window.
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::reset(true);
        platform::UserDefaults::reset();
        platform::Device::current().reset();
        paperlark::ViewEnvironment::reset();
        window = uitest::TestWindow::make({0, 0, 320, 480});
        std::weak_ptr<platform::View> weak = window;
        paperlark::ViewEnvironment::setFirstWindowProvider([weak] { return weak.lock(); });
    }
    void TearDown() override {
        paperlark::ViewEnvironment::reset();
        platform::UserDefaults::reset();
        platform::Device::current().reset();
    }
    void advance(double seconds) { platform::RunLoop::main().advance(seconds); }

    // Moves a finger over the window from one point to another and lifts it.
    void drag(platform::Point from, platform::Point to, int steps = 8) { window->drag(from, to, steps); }
    void tap(const std::shared_ptr<platform::View>& view) { window->tapAt(uitest::TestWindow::centreOf(view)); }

    TempSandbox sandbox;
    std::shared_ptr<uitest::TestWindow> window;
};

// The texts of the visible labels and buttons below view, depth-first.
inline void collectTexts(const std::shared_ptr<platform::View>& view, std::vector<std::string>& out) {
    if (!view || view->isHidden()) return;
    if (auto text = view->dumpText(); !text.empty()) out.push_back(text);
    for (auto& sub : view->subviews()) collectTexts(sub, out);
}

inline std::vector<std::string> visibleTexts(const std::shared_ptr<platform::View>& view) {
    std::vector<std::string> out;
    collectTexts(view, out);
    return out;
}

}  // namespace viewstest
