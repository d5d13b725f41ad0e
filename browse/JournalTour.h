#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The journal screens' kinds in the screen registry ("journal": one journal's articles).
void registerJournalScreens();
// The tour through the Journals tab: the grid, the catalogue with its filter, a journal's articles.
void addJournalTour(ScreenTour& tour);

}  // namespace paperlark
