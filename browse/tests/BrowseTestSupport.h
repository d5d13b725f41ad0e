#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/tests/FakeUserCentre.h"
#include "core/views/ViewEnvironment.h"
#include "platform/testing/DriverTest.h"
#include "platform/ui/Screen.h"

namespace browsetest {

// The driver's fixture on a 320 x 480 screen whose window the widgets take as the first window.
class WidgetTest : public platform::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        paperlark::ViewEnvironment::reset();
        platform::Screen::main().setBounds({320, 480});
        window()->setFrame({0, 0, 320, 480});
        std::weak_ptr<platform::View> weak = window();
        paperlark::ViewEnvironment::setFirstWindowProvider([weak] { return weak.lock(); });
        paperlark::testing::testSession().loggedIn = [this] { return loggedIn; };
    }
    // A phone screen of that size, for the platform and for the widgets.
    void setScreen(float width, float height) {
        platform::Screen::main().setBounds({width, height});
        paperlark::ViewEnvironment::setScreenSizeProvider([width, height] { return platform::Size{width, height}; });
    }
    void TearDown() override {
        paperlark::ViewEnvironment::reset();
        paperlark::Session::install(nullptr);
        DriverTest::TearDown();
    }
    bool loggedIn = false;
};

}  // namespace browsetest
