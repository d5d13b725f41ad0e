#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/AppContext.h"
#include "core/data/testing/TestSession.h"
#include "core/net/AppServices.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Json.h"
#include "platform/testing/DriverTest.h"
#include "platform/ui/Screen.h"
#include "stand-in/Reply.h"
#include "stand-in/Server.h"
#include "stand-in/servlets/Paths.h"

namespace browsetest {

// The stand-in answers that any key is a subscriber of two journals (1001 and 1002).
inline void subscribeToTwoJournals(standin::Server& server) {
    server.handle(standin::paths::kLiterature, "getJournalByDefineSpecialty2", [](const standin::Request&) {
        const platform::Json journals =
            platform::Json::array({{{"itemID", "1001"}, {"itemName", "中华医学杂志"}, {"updateNum", "3"}},
                                   {{"itemID", "1002"}, {"itemName", "中华内科杂志"}, {"updateNum", "3"}}});
        auto reply = standin::Reply::envelope(true, "", journals, journals.size());
        reply["datestr"] = "20131214";
        return standin::Reply::json(reply);
    });
}

// The driver's fixture on a 320 x 480 screen whose window the widgets take as the first window.
class WidgetTest : public platform::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // The test's own application context, dropped with everything in it after the test.
        paperlark::AppContext::install(context);
        platform::Screen::main().setBounds({320, 480});
        window()->setFrame({0, 0, 320, 480});
        std::weak_ptr<platform::View> weak = window();
        paperlark::ViewDisplay::of(*context).setFirstWindowProvider([weak] { return weak.lock(); });
        paperlark::testing::testSession();  // logged out
        // What the application installs at start: its services, of this test's own.
        appServices = std::make_shared<paperlark::AppServices>();
        paperlark::AppServices::attachTo(*context, appServices);
    }
    // A phone screen of that size, for the platform and for the widgets.
    void setScreen(float width, float height) {
        platform::Screen::main().setBounds({width, height});
        paperlark::ViewDisplay::of(*context).setScreenSizeProvider([width, height] {
            return platform::Size{width, height};
        });
    }
    void TearDown() override {
        DriverTest::TearDown();
        paperlark::AppContext::install(nullptr);
    }

    std::shared_ptr<paperlark::AppContext> context = paperlark::AppContext::create();
    std::shared_ptr<paperlark::AppServices> appServices;
};

}  // namespace browsetest
