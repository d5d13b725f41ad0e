#pragma once

#include <memory>

#include "core/screens/Navigator.h"
#include "core/screens/ScreenTour.h"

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

// Every screen folder's tour steps, in the order the tour runs them, one line per folder.
void addTourSteps(ScreenTour& tour);
// The frame's own steps: launch picture, first-start chooser, tab frame.
void addFrameTour(ScreenTour& tour);

}  // namespace paperlark
