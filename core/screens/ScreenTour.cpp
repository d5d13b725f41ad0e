/*
 * Finds a tab by its title in the window's view tree and taps its button, reporting on stderr when
 * it can't.
 */
#include "core/screens/ScreenTour.h"

#include <iostream>

#include "platform/ui/TabBar.h"

namespace paperlark {

namespace {
std::shared_ptr<platform::TabBar> findTabBar(const std::shared_ptr<platform::View>& view) {
    if (!view || view->isHidden()) return nullptr;
    if (auto bar = std::dynamic_pointer_cast<platform::TabBar>(view)) return bar;
    // Later subviews are drawn over earlier ones, so the search runs backwards to meet the
    // frontmost bar first. A hidden view ends the search of its whole subtree.
    const auto& children = view->subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto bar = findTabBar(*it)) return bar;
    return nullptr;
}
}  // namespace

bool TourDriver::tapTab(const std::string& title) {
    if (auto bar = findTabBar(window())) {
        for (int i = 0; i < int(bar->items().size()); ++i) {
            auto button = bar->buttonAtIndex(i);
            if (button && button->currentTitle() == title) {
                tap(button);
                return true;
            }
        }
    }
    // Reached both without a visible tab bar and when no button's title equals the wanted one
    // exactly.
    missing("the tab \"" + title + "\"");
    return false;
}

void TourDriver::missing(const std::string& what) { std::cerr << "tour: nothing shows " << what << "\n"; }

}  // namespace paperlark
