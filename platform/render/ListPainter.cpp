/*
 * Paints the small decorations of lists, pickers and button panels from the current state of the
 * views passed in, keeping nothing between calls. Shapes are placed in the view's own bounds
 * coordinates. The two button painters first look at where the button sits in the view tree and
 * return false, with nothing drawn, when it is not theirs. Colours and line widths set here stay
 * set in the context, so a caller that needs the old ones must save and restore around the call.
 */
#include "platform/render/ListPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/TextPainter.h"
#include "platform/ui/ButtonPanel.h"

namespace platform {

namespace {

const Color kChevron = Color::white(0.67f, 1);
const Color kCheck = Color::rgba(0.2f, 0.33f, 0.53f);
const Color kIndicator = Color::black().withAlpha(0.45f);
const Color kHairline = Color::white(0.8f, 1);

// Sizes the bar as the visible share of the content and moves it in step with the offset. With 400
// visible of 1600 and a track of 396, the bar is 99 long and has 297 to travel; an offset of 600
// is half of the 1200 that can scroll, so it sits 148.5 past start.
void indicator(GraphicsContext& ctx, float offset, float visible, float content, float start, float length,
               bool vertical, const Rect& b) {
    // Content that fits needs no bar, and returning here also keeps both divisions below away from
    // zero.
    if (content <= visible || visible <= 0) return;
    float size = std::max(7.f, length * visible / content);
    float travel = std::max(0.f, length - size);
    // Clamped so that content pulled past either end leaves the bar resting at the end of its
    // track.
    float fraction = std::clamp(offset / (content - visible), 0.f, 1.f);
    float pos = start + travel * fraction;
    // The bar is 3 thick and starts 5.5 from the far edge, which leaves a gap of 2.5.
    Rect r = vertical ? Rect(b.maxX() - 5.5f, pos, 3, size) : Rect(pos, b.maxY() - 5.5f, size, 3);
    ctx.setFillColor(kIndicator);
    ctx.fillRoundedRect(r, 1.5f);
}

}  // namespace

void ListPainter::paintCellAccessory(GraphicsContext& ctx, const TableViewCell& cell) {
    // Each of these states rules out the standard accessory, whatever accessoryType says.
    if (cell.isEditing() || cell.accessoryView() || cell.showingDeleteConfirmation()) return;
    Rect b = cell.bounds();
    float right = b.maxX() - TableViewCell::kMargin;
    switch (cell.accessoryType()) {
        case TableViewCellAccessoryType::None:
            return;
        case TableViewCellAccessoryType::DisclosureIndicator:
            ctx.setStrokeColor(kChevron);
            ctx.setLineWidth(2);
            ctx.beginPath();
            ctx.moveTo(right - 8, b.midY() - 6.5f);
            ctx.addLineTo(right - 1.5f, b.midY());
            ctx.addLineTo(right - 8, b.midY() + 6.5f);
            ctx.strokePath();
            return;
        case TableViewCellAccessoryType::Checkmark:
            ctx.setStrokeColor(kCheck);
            ctx.setLineWidth(2.5f);
            ctx.beginPath();
            ctx.moveTo(right - 14, b.midY());
            ctx.addLineTo(right - 9, b.midY() + 5);
            ctx.addLineTo(right, b.midY() - 6);
            ctx.strokePath();
            return;
        case TableViewCellAccessoryType::DetailDisclosureButton: {
            // Half of 29 is 14.5, so the circle is centred on the cell's height and its right side
            // touches the margin.
            Rect circle(right - 29, b.midY() - 14.5f, 29, 29);
            ctx.setFillColor(Color::rgba(0.15f, 0.45f, 0.9f));
            ctx.fillEllipseInRect(circle);
            ctx.setStrokeColor(Color::white());
            ctx.setLineWidth(3);
            ctx.beginPath();
            ctx.moveTo(circle.midX() - 3, circle.midY() - 6);
            ctx.addLineTo(circle.midX() + 3, circle.midY());
            ctx.addLineTo(circle.midX() - 3, circle.midY() + 6);
            ctx.strokePath();
            return;
        }
    }
}

void ListPainter::paintScrollIndicators(GraphicsContext& ctx, const ScrollView& view) {
    // Shown only while the content moves, as on the phone.
    if (!view.isDragging() && !view.isDecelerating()) return;
    Rect b = view.bounds();
    EdgeInsets in = view.scrollIndicatorInsets();
    Size content = view.contentSize();
    // The bounds origin is the scroll offset, so it is passed both as the offset and as the base
    // of the track; that keeps the track still on screen while the content moves. The track stops
    // 2 short of the insets at each end, hence the 4 taken off its length.
    if (view.showsVerticalScrollIndicator())
        indicator(ctx, b.y(), b.height(), content.height, b.y() + in.top + 2, b.height() - in.top - in.bottom - 4, true,
                  b);
    if (view.showsHorizontalScrollIndicator())
        indicator(ctx, b.x(), b.width(), content.width, b.x() + in.left + 2, b.width() - in.left - in.right - 4, false,
                  b);
}

void ListPainter::paintPicker(GraphicsContext& ctx, const PickerView& picker) {
    Rect b = picker.bounds();
    int components = picker.numberOfComponents();
    ctx.setFillColor(Color::white());
    ctx.fillRect(b);
    if (components <= 0) return;
    Font font = Font::systemFontOfSize(20);
    float bandHeight = 44;
    for (int c = 0; c < components; ++c) {
        Rect column = picker.componentRect(c);
        float rowHeight = picker.rowHeightOfComponent(c);
        // The band has a single height across all the columns, taken from the first one.
        if (c == 0) bandHeight = rowHeight;
        int rows = picker.numberOfRowsInComponent(c), selected = picker.selectedRowInComponent(c);
        // Rows to draw on each side of the chosen one, with one more for a row partly in view: a
        // height of 216 with rows of 44 gives int(2.45) + 1 = 3.
        int reach = int(b.height() / rowHeight / 2) + 1;
        // A negative selected row means no rows are drawn for this column.
        for (int row = std::max(0, selected - reach); selected >= 0 && row < rows && row <= selected + reach; ++row) {
            // The chosen row is centred on the picker and the others are placed by their distance
            // from it, so the next row lies one rowHeight lower.
            Rect r(column.x() + 6, b.midY() - rowHeight / 2 + float(row - selected) * rowHeight, column.width() - 12,
                   rowHeight);
            auto lines =
                TextMetrics::lines(picker.titleForRow(row, c), font, r.width(), LineBreakMode::TruncateTail, 1);
            Color color = row == selected ? Color::black() : Color::white(0.55f, 1);
            TextPainter::paintLinesCentred(ctx, lines, r, font, TextAlignment::Center, color);
        }
        if (c > 0) {
            ctx.setFillColor(kHairline);
            ctx.fillRect({column.x() - 0.5f, b.y(), 1, b.height()});
        }
    }
    // The band the chosen rows rest in.
    Rect band{b.x(), b.midY() - bandHeight / 2, b.width(), bandHeight};
    // Painted after the rows, so it tints the chosen ones; at an alpha of 0.25 the titles still
    // show through. The two hairlines below are drawn even when the indicator is off.
    if (picker.showsSelectionIndicator()) {
        ctx.setFillColor(Color::rgba(0.6f, 0.7f, 0.9f, 0.25f));
        ctx.fillRect(band);
    }
    ctx.setFillColor(kHairline);
    ctx.fillRect({band.x(), band.y(), band.width(), 1});
    ctx.fillRect({band.x(), band.maxY() - 1, band.width(), 1});
}

bool ListPainter::paintEditingControl(GraphicsContext& ctx, const Button& button) {
    auto cell = std::dynamic_pointer_cast<TableViewCell>(button.superview());
    // Being inside a cell is not enough: the button must be the very one the cell holds as its
    // editing control.
    if (!cell || cell->editingControl().get() != &button) return false;
    Rect b = button.bounds();
    float d = std::min({b.width(), b.height(), 22.f});
    Rect circle(b.midX() - d / 2, b.midY() - d / 2, d, d);
    bool insert = cell->editingStyle() == TableViewCellEditingStyle::Insert;
    ctx.setFillColor(insert ? Color::rgba(0.3f, 0.85f, 0.39f) : Color::rgba(1, 0.231f, 0.188f));
    ctx.fillEllipseInRect(circle);
    ctx.setFillColor(Color::white());
    // Both measures follow the circle: at the full 22 across, the bar is 12.1 long and 2.64 thick,
    // and the thickness never falls below 2.
    float bar = d * 0.55f, thick = std::max(2.f, d * 0.12f);
    ctx.fillRect({circle.midX() - bar / 2, circle.midY() - thick / 2, bar, thick});
    // The upright stroke turns the minus into a plus, for the insert style only.
    if (insert) ctx.fillRect({circle.midX() - thick / 2, circle.midY() - bar / 2, thick, bar});
    return true;
}

bool ListPainter::paintPanelButtonEdge(GraphicsContext& ctx, const Button& button) {
    auto box = button.superview();
    // A panel's buttons sit two levels down, in a box whose superview is the panel.
    if (!box || !std::dynamic_pointer_cast<ButtonPanel>(box->superview())) return false;
    Rect b = button.bounds();
    ctx.setFillColor(kHairline);
    // A line on top only under something drawn above (a title, a message, another row): the first row
    // of a sheet without a title has none. A divider on the left only between buttons side by side in
    // one row (an alert's pair), never on the left edge of a sheet's full-width rows.
    const Rect f = button.frame();
    bool above = false, beside = false;
    for (const auto& sibling : box->subviews()) {
        if (sibling.get() == &button || sibling->isHidden()) continue;
        // A label with no text shows nothing, so it must not cause a line above the first button.
        if (auto label = std::dynamic_pointer_cast<Label>(sibling); label && label->text().empty()) continue;
        const Rect g = sibling->frame();
        // The half point of slack absorbs rounding in the layout: a sibling ending at 44.3 still
        // counts as above a button starting at 44.
        if (g.maxY() <= f.y() + 0.5f) above = true;
        // Of two buttons in one row spanning 0 to 135 and 135 to 270, only the second finds a
        // neighbour ending at its left edge, so the divider is drawn once.
        if (std::dynamic_pointer_cast<Button>(sibling) && std::abs(g.y() - f.y()) < 0.5f && g.maxX() <= f.x() + 0.5f)
            beside = true;
    }
    if (above) ctx.fillRect({b.x(), b.y(), b.width(), 0.5f});
    if (beside) ctx.fillRect({b.x(), b.y(), 0.5f, b.height()});
    // True means the button belongs to a panel, even when neither line was needed.
    return true;
}

}  // namespace platform
