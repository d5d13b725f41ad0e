#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/pdf/PdfThumbView.h"
#include "platform/ui/ScrollView.h"

namespace platform {

class PdfThumbsView;

// What the grid asks of and tells its owner. Indexes start at 0.
class PdfThumbsViewDelegate {
public:
    virtual ~PdfThumbsViewDelegate() = default;
    virtual int numberOfThumbsInThumbsView(PdfThumbsView& view) = 0;
    virtual std::shared_ptr<PdfThumbView> thumbCellWithFrame(PdfThumbsView& view, const Rect& frame) = 0;
    virtual void updateThumbCell(PdfThumbsView& view, const std::shared_ptr<PdfThumbView>& cell, int index) = 0;
    virtual void refreshThumbCell(PdfThumbsView& view, const std::shared_ptr<PdfThumbView>& cell, int index) {}
    virtual void didSelectThumbWithIndex(PdfThumbsView& view, int index) {}
    virtual void didPressThumbWithIndex(PdfThumbsView& view, int index) {}
};

// A scrolling grid of equal square cells. Only the rows in view have cells; cells leaving the view are
// reused for the ones coming in. A tap selects a cell, a press and hold "presses" it.
class PdfThumbsView : public ScrollView {
public:
    static std::shared_ptr<PdfThumbsView> create(const Rect& frame);
    std::string className() const override { return "PdfThumbsView"; }

    void setDelegate(std::weak_ptr<PdfThumbsViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setThumbSize(Size size);
    Size thumbSize() const { return thumbSize_; }

    void reloadThumbsCenterOnIndex(int index);
    void refreshThumbWithIndex(int index);
    // The frame (in content coordinates) of a cell, and the index under a content point (-1: none).
    Rect frameForIndex(int index) const;
    int indexAtPoint(Point point) const;
    // Cells now in use, by index.
    const std::map<int, std::shared_ptr<PdfThumbView>>& visibleCells() const { return visible_; }

    void setFrame(const Rect& frame) override;

protected:
    void visibleBoundsDidChange() override;

private:
    explicit PdfThumbsView(const Rect& frame);
    void install();
    int columns() const;
    float gap() const;
    void updateContentSize();
    void updateVisibleCells();

    std::weak_ptr<PdfThumbsViewDelegate> delegate_;
    Size thumbSize_{160, 160};
    int count_ = 0;
    std::map<int, std::shared_ptr<PdfThumbView>> visible_;
    std::vector<std::shared_ptr<PdfThumbView>> reusable_;
};

}  // namespace platform
