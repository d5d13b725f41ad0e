#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The search page's kind in the screen registry ("search": {"selectIndex", "isFrom"}).
void registerSearchScreens();
// The tour through the search page, opened from the home page: a keyword in each scope, a second page,
// the suggested words, a search that finds nothing, and subscribing to a journal from its row.
// Leaves the application on the home page.
void addSearchTour(ScreenTour& tour);

}  // namespace paperlark
