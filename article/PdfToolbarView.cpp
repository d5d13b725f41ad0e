/*
 * Gives the PDF bars their common look and their device-dependent measures. The constructor sets
 * only the bar's own properties; subviews and the hairline are added afterwards by setUp and
 * addHairline, both measured from the bounds at that moment.
 */
#include "article/PdfToolbarView.h"

#include "core/views/ColorUtils.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<PdfToolbarView> PdfToolbarView::create(const Rect& frame) {
    auto view = std::shared_ptr<PdfToolbarView>(new PdfToolbarView(frame));
    view->setUp();
    return view;
}

// Looks for "Pad" anywhere in the model name, with case respected.
bool PdfToolbarView::isPad() {
    return Device::current().model().find("Pad") != std::string::npos;
}

float PdfToolbarView::barTop(float fromVersion7, float before) {
    return Screen::main().systemVersion() >= 7 ? fromVersion7 : before;
}

PdfToolbarView::PdfToolbarView(const Rect& frame) : View(frame) {
    setAutoresizesSubviews(true);
    setUserInteractionEnabled(true);
    setContentMode(ContentMode::Redraw);
    setAutoresizingMask(FlexibleWidth);
    setBackgroundColor(colorWithHexString("#F3F3F3"));
}

void PdfToolbarView::setUp() {
    // The shadow strip: transparent, touch-free, as wide as the bar, 4 points high.
    Rect shadowRect = bounds();
    // Moves the strip below the bar's own bounds: under a bar 64 high it covers y from 64 to 68.
    // Clipping the bar to its bounds would hide it.
    shadowRect.origin.y += shadowRect.height();
    shadowRect.size.height = 4;
    auto shadow = View::create(shadowRect);
    shadow->setBackgroundColor(Color::clear());
    shadow->setOpaque(false);
    shadow->setUserInteractionEnabled(false);
    shadow->setContentMode(ContentMode::Redraw);
    shadow->setAutoresizingMask(FlexibleWidth);
    addSubview(shadow);
}

void PdfToolbarView::addHairline() {
    // Lies inside the bar: with a height of 64 it starts at 63.5.
    auto line = Layer::create({0, bounds().height() - 0.5f, bounds().width(), 0.5f});
    line->setBackgroundColor(colorWithHexString("#BBBBBB"));
    layer()->addSublayer(line);
}

}  // namespace paperlark
