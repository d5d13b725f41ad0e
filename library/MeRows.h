#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace paperlark {
class ViewDisplay;
}

namespace paperlark::MeRows {

inline constexpr float kRowHeight = 44;
inline constexpr const char* kPageBackground = "#DDDDDD";

// Whether the display's screen mode measures 640 by 1136 pixels.
bool isTallScreen(const ViewDisplay& display);

// A white row as wide as the page with its caption on the left and a chevron on the right; tapping it
// runs action while owner lives.
std::shared_ptr<platform::Button> row(const platform::Rect& frame, const std::string& title,
                                      const std::weak_ptr<void>& owner, std::function<void()> action);
// A row holding a caption on the left and a toggle button on the right. The toggle shows "开" while
// selected, unless selectedMeansOff: a setting stored as "switched off" is then selected while it reads "关".
std::shared_ptr<platform::View> toggleRow(const platform::Rect& frame, const std::string& title,
                                          std::shared_ptr<platform::Button>& toggle, bool selectedMeansOff = false);

}  // namespace paperlark::MeRows
