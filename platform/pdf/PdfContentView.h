#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace platform {

class PdfContentView;

// Told whenever touches begin on a page view.
class PdfContentViewDelegate {
public:
    virtual ~PdfContentViewDelegate() = default;
    virtual void contentViewTouchesBegan(PdfContentView& view, const TouchSet& touches) {}
};

// Where a tap on a page leads: nowhere, an address as the file has it, or a page (1-based).
struct PdfLinkTarget {
    enum class Kind { None, Address, Page };
    Kind kind = Kind::None;
    std::string address;
    int page = 0;
};

// The page itself, fitted into its bounds. It is drawn from the file once into a bitmap at the
// pixel size it is shown at, in the background (PdfPageDrawer), and every frame shows that bitmap, also
// while a zoom settles or the page moves; until it comes the page shows as white paper. A page can be
// drawn ahead, before it shows (a viewer's neighbouring pages), so that turning to it draws nothing on
// the main thread. Zoomed in, the part in view gets a second, sharper bitmap once the zoom or the
// scrolling ends. Both bitmaps are capped in pixels, so no zoom makes them larger than a few screens.
// Only the page views that exist draw, so a viewer keeping the shown page and its neighbours draws no
// more than those.
class PdfContentPage : public View {
public:
    // The most pixels of either bitmap.
    static constexpr double kMaxBitmapPixels = 4.0 * 1024 * 1024;

    static std::shared_ptr<PdfContentPage> create(const Rect& frame, std::shared_ptr<PdfFile> file, int page);
    ~PdfContentPage() override;
    std::string className() const override { return "PdfContentPage"; }
    std::string dumpText() const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    int page() const { return page_; }
    const std::shared_ptr<PdfFile>& file() const { return file_; }
    // The page's own area within the bounds.
    Rect pageRect() const;
    // How often the page was drawn on screen, and how often from the file (drawings finished).
    int drawCount() const { return drawCount_; }
    int renderCount() const { return renderCount_; }
    bool hasBitmap() const { return base_ != nullptr; }
    // Whether a bitmap is being drawn for it.
    bool isDrawing() const { return baseDrawing_ != nullptr || detailDrawing_ != nullptr; }
    // Draws the page's bitmap in the background now, at the screen's scale, after what waits already.
    void drawAhead();
    // The pixels the bitmaps hold now.
    double bitmapPixels() const;

    // The zoom has settled at zoom with visible (in bounds coordinates) in view: the next frame draws
    // that part sharp at the zoom's scale. Zoom 1 drops the zoomed bitmap.
    void showSettled(float zoom, const Rect& visible);
    // Called on the main loop after the page's bitmap is first made.
    void setOnFirstBitmap(std::function<void()> action) { onFirstBitmap_ = std::move(action); }

private:
    PdfContentPage(const Rect& frame, std::shared_ptr<PdfFile> file, int page);
    struct Bitmap;
    // Starts drawing the part (in bounds coordinates) at scale pixels per point, within the pixel cap:
    // the whole page (base) or the zoomed part in view. first: ahead of all that waits.
    std::shared_ptr<PdfPageDrawing> startDrawing(const Rect& part, float scale, bool base, bool first);
    void drawBitmap(GraphicsContext& context, const Bitmap& bitmap, const Rect& page) const;

    std::shared_ptr<PdfFile> file_;
    int page_;
    int drawCount_ = 0;
    int renderCount_ = 0;
    std::unique_ptr<Bitmap> base_;    // the whole page at zoom 1
    std::unique_ptr<Bitmap> detail_;  // the part in view at the settled zoom
    std::shared_ptr<PdfPageDrawing> baseDrawing_;
    std::shared_ptr<PdfPageDrawing> detailDrawing_;
    float baseAsked_ = 0;  // the scale the base drawing under way was asked at
    float zoom_ = 1;
    Rect visible_;
    bool detailWanted_ = false;
    std::function<void()> onFirstBitmap_;
};

// One page in a zoomable scroller; its tag is its page number. showPageThumb draws the page ahead;
// meanwhile a preview of the page the thumbnail cache holds in memory (one made for the page bar or
// the thumbnail grid) lies under it, stretched. No preview is made for a page about to be drawn.
class PdfContentView : public ScrollView, public ScrollViewDelegate {
public:
    static constexpr float kZoomFactor = 2.0f;
    static constexpr float kMaximumZoom = 8.0f;

    // Null when the file cannot be opened or has no such page.
    static std::shared_ptr<PdfContentView> create(const Rect& frame, const std::string& fileURL, int page,
                                                  const std::string& password);
    std::string className() const override { return "PdfContentView"; }

    void setMessage(std::weak_ptr<PdfContentViewDelegate> delegate) { message_ = std::move(delegate); }
    void showPageThumb(const std::string& fileURL, int page, const std::string& password, const std::string& guid);

    void zoomIncrement();
    void zoomDecrement();
    void zoomReset();
    // Zooms in or out a step about point (in this view's coordinates, content offset included): the
    // page point under it stays there, and the page fills the view where it is larger than the view.
    void zoomIncrementAtPoint(Point point);
    void zoomDecrementAtPoint(Point point);

    // point in this view's coordinates (content offset included).
    PdfLinkTarget processSingleTap(Point point) const;

    const std::shared_ptr<PdfContentPage>& contentPage() const { return page_; }
    const std::shared_ptr<PdfThumbView>& thumbView() const { return thumb_; }

    void setFrame(const Rect& frame) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) override { return container_; }
    void scrollViewDidZoom(ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ScrollView& scrollView, const std::shared_ptr<View>& view, float scale) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;

private:
    explicit PdfContentView(const Rect& frame);
    void layoutContainer();
    void zoomAtPoint(float scale, Point point);
    // The content offset that shows the page and no more where the page is larger than the view, and
    // centres it where it is smaller.
    Point pageOffset(Point offset) const;
    // Tells the page what is in view now that nothing moves.
    void settle();
    // Limits the scrolling to the page at the zoom now.
    void keepPageInView();

    std::shared_ptr<View> container_;
    std::shared_ptr<PdfContentPage> page_;
    std::shared_ptr<PdfThumbView> thumb_;
    std::weak_ptr<PdfContentViewDelegate> message_;
};

}  // namespace platform
