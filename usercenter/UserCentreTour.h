#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The user centre's steps of the screen tour: the log-in prompt, the log-in screen and its checks,
// activation by SMS code, identity selection, the doctor form with the hospital panel, the student
// form with the school panel, e-mail activation and the single-sign-on log-in, against the stand-in.
void addUserCentreTour(ScreenTour& tour);

}  // namespace paperlark
