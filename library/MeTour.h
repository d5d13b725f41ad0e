#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The me page and what it opens, under the navigator's kinds: "me", "settings", "more", "wallpapers".
void registerMeScreens();

// A first start: the chooser's tiles, a child panel and the counts, then the save that leads to the
// tab frame. Does nothing when the chooser is not the window's root.
void chooseOnFirstStart(TourDriver& driver);

// The me page logged out and in, settings, the more page, help pictures, wallpapers, the version
// check, log-out, and the help overlays, picture wall and rate card.
void addMeTour(ScreenTour& tour);

}  // namespace paperlark
