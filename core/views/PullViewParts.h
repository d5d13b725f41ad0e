#pragma once

#include <memory>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace paperlark::pullparts {

// The parts the pull-to-refresh header and the load-more footer share.

inline constexpr const char* kArrowPicture = "blueArrow.png";
inline constexpr const char* kLoadingText = "加载中...";
inline constexpr float kPullThreshold = 65;
inline constexpr float kLoadingInset = 60;
inline constexpr double kArrowTurnDuration = 0.18;
inline constexpr double kIntoLoadingDuration = 0.2;
inline constexpr double kBackDuration = 0.3;

enum PullState : int { Pulling = 0, Normal = 1, Loading = 2 };

// The status line, arrow and spinner of one pull strip.
struct PullStatusParts {
    std::shared_ptr<platform::Label> label;
    std::shared_ptr<platform::ImageView> arrow;
    std::shared_ptr<platform::ActivityIndicator> spinner;
};

// A centred status line in the text colour at alpha 0.6 that follows its superview's width.
std::shared_ptr<platform::Label> makeStatusLabel(const platform::Rect& frame, const platform::Font& font);
// The arrow picture fitted inside frame, keeping its aspect ratio.
std::shared_ptr<platform::ImageView> makeArrow(const platform::Rect& frame,
                                               std::shared_ptr<const platform::Image> picture = nullptr);
// The small grey spinner, hidden while stopped.
std::shared_ptr<platform::ActivityIndicator> makeSpinner(const platform::Rect& frame);
// Turns the arrow to its drawn orientation or by half a turn, animated over the arrow turn time or at once.
void turnArrow(const std::shared_ptr<platform::ImageView>& arrow, bool halfTurn, bool animated);
// Shows state on the parts (an unknown state shows as Normal) and returns the state shown. The arrow is
// half turned while pulling when pullingHalfTurn is set, otherwise while at rest.
int showPullState(const PullStatusParts& parts, int state, int previous, const char* pullingText,
                  const char* normalText, bool pullingHalfTurn);

}  // namespace paperlark::pullparts
