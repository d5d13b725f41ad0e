#pragma once

#include <memory>

#include "core/data/AppContext.h"
#include "core/screens/Navigator.h"

namespace paperlark {

// The application's navigator: presented screens go into the application's own navigation controller
// (header picture, queued moves). install() makes it the context's navigator and registers every screen
// folder's screens (registerScreens) in that context.
class AppNavigator : public Navigator {
public:
    static void install(AppContext& context);
    std::shared_ptr<platform::ViewController> wrapInNavigation(
        const std::shared_ptr<platform::ViewController>& screen) override;
};

// Every screen folder's registrations into context's screens and log-in flows, one line per folder.
void registerScreens(AppContext& context);

}  // namespace paperlark
