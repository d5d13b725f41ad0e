#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The user centre's sign-up and password steps of the screen tour: registration by phone and code,
// activation after registration, registration by sending an SMS (composer included), the terms page,
// changing the password and the forgotten password by phone and by e-mail, against the stand-in.
void addUserCentreTour2(ScreenTour& tour);

}  // namespace paperlark
