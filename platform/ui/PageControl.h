#pragma once

#include "platform/ui/Control.h"

namespace platform {

// A row of dots, one per page; dot i is subview i. A tap left or right of the current dot moves one
// page and sends value-changed.
class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> create(const Rect& frame = {});
    std::string className() const override { return "PageControl"; }
    std::string dumpState() const override;

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on);
    Color pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(const Color& c);
    Color currentPageIndicatorTintColor() const { return currentDotColor_; }
    void setCurrentPageIndicatorTintColor(const Color& c);
    Size sizeForNumberOfPages(int n) const;
    void layoutSubviews() override;

    static constexpr float kDotSize = 7;
    static constexpr float kDotPitch = 16;

protected:
    explicit PageControl(const Rect& frame) : Control(frame) { setOpaque(false); }
    void endTracking(Point location, bool inside) override;

private:
    void rebuildDots();
    void colourDots();
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    Color dotColor_ = Color::white().withAlpha(0.2f);
    Color currentDotColor_ = Color::white();
};

}  // namespace platform
