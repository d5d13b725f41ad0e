#pragma once

#include <memory>

#include "core/screens/Navigator.h"

namespace paperlark {

// The application's navigator: presented screens go into the application's own navigation controller
// (header picture, queued moves). install() makes it the shared navigator and registers every screen
// folder's screens (registerScreens).
class AppNavigator : public Navigator {
public:
    static void install();
    std::shared_ptr<platform::ViewController> wrapInNavigation(
        const std::shared_ptr<platform::ViewController>& screen) override;
};

// Every screen folder's registrations into ScreenRegistry, one line per folder.
void registerScreens();

}  // namespace paperlark
