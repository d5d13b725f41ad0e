#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace platform {

class PdfThumbFetch;

// A view that shows a page thumbnail in a picture view filling it. It takes no touches. reuse() drops
// the picture and cancels the fetch it waits for (unless another view waits for it too); so does
// the view's end.
class PdfThumbView : public View {
public:
    static std::shared_ptr<PdfThumbView> create(const Rect& frame);
    ~PdfThumbView() override;
    std::string className() const override { return "PdfThumbView"; }

    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    virtual void showImage(const std::shared_ptr<const Image>& image);
    virtual void showTouched(bool touched) {}
    virtual void reuse();

    // The cache key of the picture this view waits for or shows ("" when none).
    const std::string& targetKey() const { return targetKey_; }
    void setTargetKey(std::string key) { targetKey_ = std::move(key); }
    void setOperation(std::shared_ptr<PdfThumbFetch> operation) { operation_ = std::move(operation); }

protected:
    explicit PdfThumbView(const Rect& frame);
    // Adds the picture view; call right after making the shared object (subclasses too).
    void setUp();
    std::shared_ptr<ImageView> imageView_;

private:
    std::string targetKey_;
    std::shared_ptr<PdfThumbFetch> operation_;
};

}  // namespace platform
