/*
 * Holds two shared, read-only pictures and a flag; currentImage derives the one to draw from these
 * three on each call, so no separate choice is stored that could go stale.
 */
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

// Shows a picture (the highlighted one while highlighted). Not interactive by default.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    // Sized to the picture.
    static std::shared_ptr<ImageView> createWithImage(std::shared_ptr<const Image> image);
    std::string className() const override { return "ImageView"; }

    std::shared_ptr<const Image> image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    std::shared_ptr<const Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<const Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    // The picture drawn now.
    std::shared_ptr<const Image> currentImage() const;
    Size sizeThatFits(Size size) const override;

protected:
    // Reached through create, which puts the view in a shared_ptr at once; subclasses can still
    // call it.
    explicit ImageView(const Rect& frame);

private:
    // Null means no picture, and sizeThatFits then gives a default Size.
    std::shared_ptr<const Image> image_;
    // Optional: null falls back to image_.
    std::shared_ptr<const Image> highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace platform
