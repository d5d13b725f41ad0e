#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The user centre's steps of the screen tour for answers that went wrong and for choosing on a wheel:
// a wheel open on the profile, a specialties save lost on the network and tried again by back, the
// log-in refused and failed, and a profile that could not be loaded.
void addUserCentreTour3(ScreenTour& tour);

}  // namespace paperlark
