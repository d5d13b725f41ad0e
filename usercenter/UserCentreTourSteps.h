#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenTour.h"
#include "platform/ui/TextField.h"

namespace paperlark::usercentretour {

// The password of the stand-in's sample accounts.
inline constexpr const char* kPassword = "abc123";

// The last code the stand-in "sent" to a phone, read at its own path ("" when none).
std::string smsCode(const std::string& mobile);
// Closes the dialog with its button.
void tapDialog(TourDriver& d, const char* button = "确定");
// Dismisses the presented flow, back to the page it was presented from.
void closeFlows(TourDriver& d);
// Taps field, then the wheel's row under its band rowsDown times, as a person turning it would, and
// takes the row with 完成; false when no wheel opened.
bool chooseOnWheel(TourDriver& d, const std::shared_ptr<platform::TextField>& field, int rowsDown,
                   const std::string& snapName = {}, const std::string& caption = {});

}  // namespace paperlark::usercentretour
