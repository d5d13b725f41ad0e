#include "platform/render/ViewPainter.h"

#include "platform/render/BarPainter.h"
#include "platform/render/ControlPainter.h"
#include "platform/render/ListPainter.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/ImageView.h"

namespace platform {

void ViewPainter::paintContent(GraphicsContext& ctx, const View& view) {
    // Most views are plain or labels; test the common classes first.
    if (auto label = dynamic_cast<const Label*>(&view)) return TextPainter::paintLabel(ctx, *label);
    if (auto image = dynamic_cast<const ImageView*>(&view))
        return ctx.drawImage(image->currentImage(), image->bounds(), image->contentMode());
    if (auto button = dynamic_cast<const Button*>(&view)) {
        if (BarPainter::paintBarButton(ctx, *button)) return;
        if (ListPainter::paintEditingControl(ctx, *button)) return;
        ListPainter::paintPanelButtonEdge(ctx, *button);
        return ControlPainter::paintButton(ctx, *button);
    }
    if (auto cell = dynamic_cast<const TableViewCell*>(&view)) return ListPainter::paintCellAccessory(ctx, *cell);
    if (auto field = dynamic_cast<const TextField*>(&view)) return TextPainter::paintTextField(ctx, *field);
    if (auto text = dynamic_cast<const TextView*>(&view)) return TextPainter::paintTextView(ctx, *text);
    if (auto bar = dynamic_cast<const NavigationBar*>(&view)) return BarPainter::paintNavigationBar(ctx, *bar);
    if (auto bar = dynamic_cast<const TabBar*>(&view)) return BarPainter::paintTabBar(ctx, *bar);
    if (auto bar = dynamic_cast<const Toolbar*>(&view)) return BarPainter::paintToolbar(ctx, *bar);
    if (auto control = dynamic_cast<const Switch*>(&view)) return ControlPainter::paintSwitch(ctx, *control);
    if (auto slider = dynamic_cast<const Slider*>(&view)) return ControlPainter::paintSlider(ctx, *slider);
    if (auto segmented = dynamic_cast<const SegmentedControl*>(&view))
        return ControlPainter::paintSegmentedControl(ctx, *segmented);
    if (auto spinner = dynamic_cast<const ActivityIndicator*>(&view))
        return ControlPainter::paintActivityIndicator(ctx, *spinner);
    if (auto picker = dynamic_cast<const PickerView*>(&view)) return ListPainter::paintPicker(ctx, *picker);
}

void ViewPainter::paintOverlay(GraphicsContext& ctx, const View& view) {
    if (auto scroll = dynamic_cast<const ScrollView*>(&view)) ListPainter::paintScrollIndicators(ctx, *scroll);
}

}  // namespace platform
