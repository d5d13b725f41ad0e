#pragma once

#include "platform/render/GraphicsContext.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

namespace platform {

// Controls in their current state: buttons (per-state title, picture and background picture),
// switches, sliders, segmented controls and spinners.
class ControlPainter {
public:
    static void paintButton(GraphicsContext& ctx, const Button& button);
    // The title and picture alone, for painters that draw their own chrome first.
    static void paintButtonContent(GraphicsContext& ctx, const Button& button);
    static void paintSwitch(GraphicsContext& ctx, const Switch& control);
    static void paintSlider(GraphicsContext& ctx, const Slider& slider);
    static void paintSegmentedControl(GraphicsContext& ctx, const SegmentedControl& control);
    static void paintActivityIndicator(GraphicsContext& ctx, const ActivityIndicator& indicator);
};

}  // namespace platform
