#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The profile side of the user centre in the screen tour: the doctor's profile with a wheel, binding a
// phone number and an e-mail address, the student's profile and becoming a doctor, the disciplines of
// interest, and the binding right after a log-in, against the stand-in.
void addProfileTour(ScreenTour& tour);

}  // namespace paperlark
