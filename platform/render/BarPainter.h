#pragma once

#include "platform/render/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Toolbar.h"

namespace platform {

// Navigation bars, toolbars and tab bars: a plain flat look unless the app gives a background
// picture; bar buttons get a bordered frame, the back button a pointed one; tabs show their picture,
// title and badge.
class BarPainter {
public:
    static void paintNavigationBar(GraphicsContext& ctx, const NavigationBar& bar);
    static void paintToolbar(GraphicsContext& ctx, const Toolbar& bar);
    static void paintTabBar(GraphicsContext& ctx, const TabBar& bar);
    // Buttons that a bar owns; false if button is not one (then it is drawn as a plain button).
    static bool paintBarButton(GraphicsContext& ctx, const Button& button);
    // The flat colour of a bar with this style and tint.
    static Color barColor(BarStyle style, const Color& tint);

private:
    static void paintTab(GraphicsContext& ctx, const Button& button, const TabBar& bar, int index);
    static void paintBadge(GraphicsContext& ctx, const std::string& text, Point topRight);
};

}  // namespace platform
