#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The Collections and My-literature tabs in the screen tour.
void addLibraryTour(ScreenTour& tour);

}  // namespace paperlark
