#pragma once

#include <string>

#include "core/screens/ScreenTour.h"

namespace paperlark::usercentretour {

// The password of the stand-in's sample accounts.
inline constexpr const char* kPassword = "abc123";

// The last code the stand-in "sent" to a phone, read at its own path ("" when none).
std::string smsCode(const std::string& mobile);
// Closes the dialog with its button.
void tapDialog(TourDriver& d, const char* button = "确定");
// Dismisses the presented flow, back to the page it was presented from.
void closeFlows(TourDriver& d);

}  // namespace paperlark::usercentretour
