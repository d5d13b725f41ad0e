#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The article folder's screen kinds: "article" ({"itemID", "item"}: the row's dictionary or null,
// which makes the page read the item file). Also sets the application's text-view rule: the edit
// menu of every text view offers copy only.
void registerArticleScreens();

// The tour's article steps: an article from the home list with its abstract in both languages and
// sizes, the panels, the picture viewer, the audio player and the movie player.
void addArticleTour(ScreenTour& tour);

}  // namespace paperlark
