#include "core/net/AppServices.h"
#include "core/net/tests/InstalledServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/data/Services.h"
#include "core/net/tests/ServicesFixture.h"

namespace paperlark::testing {
namespace {

using AppServicesTest = ProcessStateTest;

TEST_F(AppServicesTest, TheAccessorsAnswerTheInstalledStoresAndStoresOfTheirOwnBefore) {
    installServices(nullptr);
    // Nothing installed: stores of their own, never null, the same until services come.
    const auto bareFavorites = services::favorites();
    const auto bareReplies = services::replyCache();
    const auto bareSettings = services::settings();
    const auto bareDevice = services::device();
    ASSERT_TRUE(bareFavorites && bareReplies && bareSettings && bareDevice);
    EXPECT_EQ(services::favorites(), bareFavorites);
    EXPECT_EQ(services::replyCache(), bareReplies);
    EXPECT_EQ(services::settings(), bareSettings);
    EXPECT_EQ(services::device(), bareDevice);

    // The application's services: their own stores.
    auto app = std::make_shared<AppServices>();
    installServices(app);
    EXPECT_EQ(services::favorites().get(), &app->favorites());
    EXPECT_EQ(services::replyCache().get(), &app->replies());
    EXPECT_EQ(services::settings().get(), &app->settings());
    EXPECT_EQ(services::device().get(), &app->device());

    // A store handed out outlives the services' removal.
    const auto settings = services::settings();
    installServices(nullptr);
    app.reset();
    settings->setWarnIsNotConnected(true);
    EXPECT_TRUE(settings->warnIsNotConnected());
    // Removed: stores of their own again, fresh ones.
    EXPECT_FALSE(services::settings()->warnIsNotConnected());
    EXPECT_NE(services::replyCache(), bareReplies);
    installServices(nullptr);
}

}  // namespace
}  // namespace paperlark::testing
