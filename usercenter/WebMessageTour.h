#pragma once

#include "core/screens/ScreenTour.h"

namespace paperlark {

// The user centre's web page in the screen tour: the terms of service and the contact page.
void addWebMessageTour(ScreenTour& tour);

}  // namespace paperlark
