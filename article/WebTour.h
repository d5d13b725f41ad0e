#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The tour of the comment page and the in-app web pages: an article's comments paged, a comment
// written and voted on, the translation page of a selected passage with its sign-in link, the
// in-app browser on the full text and the feedback page.
void addWebTour(ScreenTour& tour);

}  // namespace paperlark
