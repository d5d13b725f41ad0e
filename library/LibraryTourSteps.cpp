/*
 * Helps tour steps find the visible screen and leave it.
 */
#include "library/LibraryTourSteps.h"

#include "core/screens/ScreenBase.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace paperlark::librarytour {

std::shared_ptr<platform::ViewController> topScreen(TourDriver& d) {
    auto root = d.window() ? d.window()->rootViewController() : nullptr;
    auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root);
    // Each layer is optional: without tabs the root itself is used, without a navigation
    // controller the selected screen, and without a window the result is null.
    auto selected = tabs ? tabs->selectedViewController() : root;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(selected);
    return navigation ? navigation->topViewController() : selected;
}

void back(TourDriver& d) {
    // Only a ScreenBase has backAction; with other screens, or none, the tour just advances.
    if (auto screen = std::dynamic_pointer_cast<ScreenBase>(topScreen(d))) screen->backAction();
    d.advance(1);
}

}  // namespace paperlark::librarytour
