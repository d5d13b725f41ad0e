#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

typedef struct _cairo cairo_t;

namespace platform {

class WebDocument;

// The content of a web view's scroll view: draws the page, scaled by zoom, and turns a tap into
// the address of the link under it. Touches also go on to the scroll view, which drags.
class WebPageView : public View {
public:
    static std::shared_ptr<WebPageView> create();
    std::string className() const override { return "WebPageView"; }
    std::string dumpText() const override;
    // The page's lines as drawn (see WebDocument::drawnLines).
    std::vector<std::string> drawnLines() const;

    void setDocument(std::shared_ptr<const WebDocument> document, float zoom);
    float zoom() const { return zoom_; }
    // Called with the link's absolute address when a tap lands on a link.
    void setLinkHandler(std::function<void(const std::string&)> handler) { onLink_ = std::move(handler); }
    // Called with the form's place among the page's forms when a tap lands on its submit button.
    void setSubmitHandler(std::function<void(int form)> handler) { onSubmit_ = std::move(handler); }
    // The link under a point in this view's coordinates; "" when none.
    std::string linkAt(Point point) const;

    // Draws rect (this view's coordinates) of the page into cr, whose origin is this view's.
    void drawPage(cairo_t* cr, const Rect& rect) const;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // A touch that moved further than this (in points) is a drag, not a tap.
    static constexpr float kTapSlop = 10;

private:
    WebPageView() : View(Rect{}) {}

    std::shared_ptr<const WebDocument> document_;
    float zoom_ = 1;
    std::function<void(const std::string&)> onLink_;
    std::function<void(int form)> onSubmit_;
    Point touchStart_;
    bool tapPossible_ = false;
};

}  // namespace platform
