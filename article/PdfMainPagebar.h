#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfThumbView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace paperlark {

class PdfMainPagebar;

class PdfMainPagebarDelegate {
public:
    virtual ~PdfMainPagebarDelegate() = default;
    virtual void pagebarGotoPage(PdfMainPagebar& pagebar, int page) = 0;
};

// The touch strip of the page bar: its value is the finger's x, kept within the strip.
class PdfTrackControl : public platform::Control {
public:
    static std::shared_ptr<PdfTrackControl> create(const platform::Rect& frame);
    std::string className() const override { return "PdfTrackControl"; }
    float value() const { return value_; }
    float limitValue(float x) const;

protected:
    bool beginTracking(platform::Point location) override;
    bool continueTracking(platform::Point location) override;
    void endTracking(platform::Point location, bool inside) override;

private:
    explicit PdfTrackControl(const platform::Rect& frame);
    float value_ = 0;
};

// A page thumbnail of the bar, small (22 x 28) or large (32 x 42), on a translucent grey.
class PdfPagebarThumb : public platform::PdfThumbView {
public:
    static std::shared_ptr<PdfPagebarThumb> initWithFrame(const platform::Rect& frame, bool small = false);
    std::string className() const override { return "PdfPagebarThumb"; }

private:
    using PdfThumbView::PdfThumbView;
};

// The PDF viewer's bottom bar: small thumbnails spread over the whole document, a large one on the
// current page, the page number floating above. Dragging along it shows the page under the finger
// and asks the viewer for it after a 0.25 s rest or on lifting the finger. The large thumbnail takes
// the place of the small one nearest its page, and the small ones after it move aside, so no two
// overlap.
class PdfMainPagebar : public platform::View {
public:
    static constexpr double kFade = 0.25;
    static constexpr double kTrackDelay = 0.25;
    static constexpr double kEnableDelay = 0.25;

    static std::shared_ptr<PdfMainPagebar> initWithFrame(const platform::Rect& frame,
                                                         const std::shared_ptr<platform::PdfDocument>& document);
    ~PdfMainPagebar() override;
    std::string className() const override { return "PdfMainPagebar"; }

    void setDelegate(std::weak_ptr<PdfMainPagebarDelegate> delegate) { delegate_ = std::move(delegate); }
    void updatePagebar();
    void hidePagebar();
    void showPagebar();

    void layoutSubviews() override;
    void willMoveToSuperview(const std::shared_ptr<platform::View>& newSuperview) override;

    const std::shared_ptr<platform::View>& pageNumberView() const { return pageNumberView_; }
    int trackViewPageNumber(float value) const;

    // The strip's events (public for the handlers).
    void trackViewTouchDown();
    void trackViewValueChanged();
    void trackViewTouchUp();

private:
    explicit PdfMainPagebar(const platform::Rect& frame);
    void build(const std::shared_ptr<platform::PdfDocument>& document);
    void updatePagebarViews();
    void updatePageNumberText(int page);
    void updatePageThumbView(int page);
    void placeThumbs(std::size_t largeSlot);
    void restartTrackTimer();
    void startEnableTimer();
    void stopTimers();
    void requestThumb(const std::shared_ptr<PdfPagebarThumb>& thumb, int page, platform::Size size, bool low);

    std::weak_ptr<PdfMainPagebarDelegate> delegate_;
    std::shared_ptr<platform::PdfDocument> document_;
    std::shared_ptr<PdfTrackControl> trackControl_;
    std::shared_ptr<PdfPagebarThumb> pageThumbView_;
    std::map<int, std::shared_ptr<PdfPagebarThumb>> miniThumbViews_;
    // The pages of the strip's places, from the left, as the last layout spread them.
    std::vector<int> slotPages_;
    std::shared_ptr<platform::View> pageNumberView_;
    std::shared_ptr<platform::Label> pageNumberLabel_;
    std::shared_ptr<platform::Timer> trackTimer_;
    std::shared_ptr<platform::Timer> enableTimer_;
};

}  // namespace paperlark
