#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenTour.h"

namespace platform {
class WebView;
}

namespace paperlark {

// What the article tours do as a reader would, shared by their steps. Each tells the driver what it
// could not find and returns false.

// Taps the row of the list on screen whose title is title, dragging the list on half a screen at a
// time until the row is in full view.
bool tapRowTitled(TourDriver& d, const std::string& title);
// The log-in prompt's "登录", then the log-in screen's empty fields typed in (an account on file is
// already there) and its "登录" tapped; waits for the log-in.
bool logInFromThePrompt(TourDriver& d);
// Taps the link whose words are text where the page draws it, dragging the page to it first.
bool tapLink(TourDriver& d, const std::shared_ptr<platform::WebView>& web, const std::string& text);

}  // namespace paperlark
