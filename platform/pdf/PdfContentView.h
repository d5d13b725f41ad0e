#pragma once

#include <memory>
#include <string>

#include "platform/pdf/PdfFile.h"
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

// The page itself: drawn straight from the file onto the renderer's cairo context, fitted into its
// bounds. Only the page views that exist draw, so a viewer keeping the shown page and its neighbours
// draws no more than those.
class PdfContentPage : public View {
public:
    static std::shared_ptr<PdfContentPage> create(const Rect& frame, std::shared_ptr<PdfFile> file, int page);
    std::string className() const override { return "PdfContentPage"; }
    std::string dumpText() const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    int page() const { return page_; }
    const std::shared_ptr<PdfFile>& file() const { return file_; }
    // The page's own area within the bounds.
    Rect pageRect() const;
    int drawCount() const { return drawCount_; }

private:
    PdfContentPage(const Rect& frame, std::shared_ptr<PdfFile> file, int page);
    std::shared_ptr<PdfFile> file_;
    int page_;
    int drawCount_ = 0;
};

// One page in a zoomable scroller; its tag is its page number. A preview from the thumbnail cache lies
// under the page until the page is drawn over it.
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

    // point in this view's coordinates (content offset included).
    PdfLinkTarget processSingleTap(Point point) const;

    const std::shared_ptr<PdfContentPage>& contentPage() const { return page_; }
    const std::shared_ptr<PdfThumbView>& thumbView() const { return thumb_; }

    void setFrame(const Rect& frame) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) override { return container_; }
    void scrollViewDidZoom(ScrollView& scrollView) override;

private:
    explicit PdfContentView(const Rect& frame);
    void layoutContainer();

    std::shared_ptr<View> container_;
    std::shared_ptr<PdfContentPage> page_;
    std::shared_ptr<PdfThumbView> thumb_;
    std::weak_ptr<PdfContentViewDelegate> message_;
};

}  // namespace platform
