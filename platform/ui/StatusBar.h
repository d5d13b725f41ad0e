/*
 * Lists the choices of status bar style and of its animation.
 */
#pragma once

namespace platform {

enum class StatusBarStyle { Default, LightContent, BlackTranslucent, BlackOpaque };
enum class StatusBarAnimation { None, Fade, Slide };

}  // namespace platform
