/*
 * Keeps one small dot view per page and moves the current page on a tap. Changes of page count or
 * hiding go through rebuildDots, which matches the subviews to the count and then recolours them;
 * changes of page or colour only recolour. The setters send no event; endTracking does, when a tap
 * changes the page.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace platform {

std::shared_ptr<PageControl> PageControl::create(const Rect& frame) {
    return std::shared_ptr<PageControl>(new PageControl(frame));
}

std::string PageControl::dumpState() const {
    return "page=" + std::to_string(current_) + "/" + std::to_string(pages_);
}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Page 4 of 5 becomes page 2 when the count drops to 3; with no pages it becomes 0.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    rebuildDots();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    colourDots();
}

void PageControl::setHidesForSinglePage(bool on) {
    hidesForSinglePage_ = on;
    rebuildDots();
}

void PageControl::setPageIndicatorTintColor(const Color& c) {
    dotColor_ = c;
    colourDots();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& c) {
    currentDotColor_ = c;
    colourDots();
}

Size PageControl::sizeForNumberOfPages(int n) const {
    return {float(std::max(0, n)) * kDotPitch, 36};
}

void PageControl::rebuildDots() {
    while (int(subviews().size()) > pages_) subviews().back()->removeFromSuperview();
    while (int(subviews().size()) < pages_) {
        auto dot = View::create({0, 0, kDotSize, kDotSize});
        dot->layer()->setCornerRadius(kDotSize / 2);
        // The dot must not take the touch, which is meant for the control.
        dot->setUserInteractionEnabled(false);
        addSubview(dot);
    }
    for (auto& dot : subviews()) dot->setHidden(hidesForSinglePage_ && pages_ == 1);
    colourDots();
    setNeedsLayout();
}

void PageControl::colourDots() {
    const auto& dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i)
        dots[i]->setBackgroundColor(int(i) == current_ ? currentDotColor_ : dotColor_);
}

void PageControl::layoutSubviews() {
    const auto& dots = subviews();
    // The gap after the last dot is left out: 3 dots take 3 * 16 - 9 = 39 points, so in a width of
    // 100 they start at x 30.5.
    float total = float(dots.size()) * kDotPitch - (kDotPitch - kDotSize);
    float x = (bounds().width() - total) / 2, y = (bounds().height() - kDotSize) / 2;
    for (std::size_t i = 0; i < dots.size(); ++i) dots[i]->setFrame({x + float(i) * kDotPitch, y, kDotSize, kDotSize});
}

void PageControl::endTracking(Point location, bool inside) {
    if (!inside || pages_ == 0) return;
    int page = location.x < bounds().width() / 2 ? current_ - 1 : current_ + 1;
    // At the first or last page the clamp can give the current page back, and then no event is
    // sent.
    page = std::clamp(page, 0, pages_ - 1);
    if (page == current_) return;
    setCurrentPage(page);
    sendActionsForControlEvents(ValueChanged);
}

}  // namespace platform
