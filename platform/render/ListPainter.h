#pragma once

#include "platform/render/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

// Lists and choices: a table cell's standard accessory, scroll indicators while a scroll view
// moves, picker wheels, and the hairlines between an alert's or action sheet's buttons.
class ListPainter {
public:
    static void paintCellAccessory(GraphicsContext& ctx, const TableViewCell& cell);
    static void paintScrollIndicators(GraphicsContext& ctx, const ScrollView& view);
    static void paintPicker(GraphicsContext& ctx, const PickerView& picker);
    // A row's editing control (the red round minus while a table edits); false for other buttons.
    static bool paintEditingControl(GraphicsContext& ctx, const Button& button);
    // True if button is one of a panel's choices (its hairline is drawn then).
    static bool paintPanelButtonEdge(GraphicsContext& ctx, const Button& button);
};

}  // namespace platform
