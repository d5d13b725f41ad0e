#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The home tab in the screen tour: the left page filled, its picks opened to ten, what everyone is
// reading, and an article opened from a row. Leaves the application on the home tab's left page.
void addHomeTour(ScreenTour& tour);

}  // namespace paperlark
