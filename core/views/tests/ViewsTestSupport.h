#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/DriverTest.h"
#include "platform/ui/Screen.h"

namespace viewstest {

// The driver's fixture (fresh sandbox, virtual clock, key window) on a 320 x 480 screen whose window
// the widgets take as the first window.
class ViewsTest : public platform::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // The test's own application context, dropped with everything in it after the test.
        context = paperlark::AppContext::create();
        paperlark::AppContext::install(context);
        platform::Screen::main().setBounds({320, 480});
        window()->setFrame({0, 0, 320, 480});
        std::weak_ptr<platform::View> weak = window();
        display().setFirstWindowProvider([weak] { return weak.lock(); });
        // Stores of this test's own over its sandbox, as the application installs its own.
        auto settings = std::make_shared<paperlark::SettingsFlags>();
        paperlark::installLocalStores(
            {settings, std::make_shared<paperlark::ReplyStore>(), std::make_shared<paperlark::DeviceState>(*settings)});
    }
    void TearDown() override {
        DriverTest::TearDown();
        paperlark::AppContext::install(nullptr);
        context.reset();
    }
    // The test context's display, which the widgets are handed as a screen hands them its own.
    paperlark::ViewDisplay& display() { return paperlark::ViewDisplay::of(*context); }

    std::shared_ptr<paperlark::AppContext> context;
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
