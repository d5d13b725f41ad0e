/*
 * Leaves the tour it is given unchanged, adding no steps.
 */
#include "library/LibraryTour.h"

namespace paperlark {

void addLibraryTour(ScreenTour&) {}

}  // namespace paperlark
