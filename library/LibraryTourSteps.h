#pragma once

#include <memory>

#include "core/screens/ScreenTour.h"

namespace paperlark::librarytour {

// The screen on top of the selected tab.
std::shared_ptr<platform::ViewController> topScreen(TourDriver& d);
// Leaves the screen on top as its back button would.
void back(TourDriver& d);

}  // namespace paperlark::librarytour
