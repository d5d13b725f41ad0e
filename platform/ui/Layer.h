/*
 * Holds the drawing state of one node in a tree of layers, together with the animations running on
 * it. The inline setters only store a value; they start no redraw and check no range. Ownership
 * runs downwards: a layer shares ownership of its sublayers and refers back to its superlayer
 * weakly. Animations sit in a map under their key, and a LayerAnimation that ends by itself
 * removes its own entry there.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {

class Image;
class LayerAnimation;

// The drawing attributes of a view (border, corners, shadow, transform, contents picture) and plain
// sublayers such as hairlines. A view owns its layer; the view's frame is the layer's frame.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    // The constructor is protected, so layers are made here and live in a shared_ptr, which
    // shared_from_this() and the weak back reference both depend on.
    static std::shared_ptr<Layer> create(const Rect& frame = {});
    virtual ~Layer() = default;

    // For a view's own layer the view keeps the frame; plain sublayers use this one.
    Rect frame() const { return frame_; }
    void setFrame(const Rect& r) { frame_ = r; }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& c) { backgroundColor_ = c; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    float opacity() const { return opacity_; }
    void setOpacity(float o) { opacity_ = o; }

    float borderWidth() const { return borderWidth_; }
    void setBorderWidth(float w) { borderWidth_ = w; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c) { borderColor_ = c; }
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r) { cornerRadius_ = r; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }

    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t) { transform_ = t; }
    float zPosition() const { return zPosition_; }
    void setZPosition(float z) { zPosition_ = z; }
    std::shared_ptr<const Image> contents() const { return contents_; }
    // The layer shares ownership of the image and sees it as const, so one picture can serve
    // several layers. Null means no contents.
    void setContents(std::shared_ptr<const Image> image) { contents_ = std::move(image); }

    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float o) { shadowOpacity_ = o; }
    float shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(float r) { shadowRadius_ = r; }

    // This is a reference to the live list, so adding or removing sublayers while looping over it
    // can invalidate the loop; copy it first.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // Null for a root layer, and also once the superlayer has been destroyed.
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();

    // Keyed animations (an endless rotation, a shake): running until removed or finished.
    void addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key);
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // The names come back as a copy, so animations can be removed while walking them.
    std::vector<std::string> animationKeys() const;

protected:
    explicit Layer(const Rect& frame) : frame_(frame) {}

private:
    Rect frame_;
    Color backgroundColor_;
    bool hidden_ = false;
    float opacity_ = 1;
    float borderWidth_ = 0;
    Color borderColor_ = Color::black();
    float cornerRadius_ = 0;
    bool masksToBounds_ = false;
    AffineTransform transform_;
    float zPosition_ = 0;
    std::shared_ptr<const Image> contents_;
    Color shadowColor_ = Color::black();
    Size shadowOffset_{0, -3};
    float shadowOpacity_ = 0;
    float shadowRadius_ = 3;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    // Weak because the superlayer already owns this layer; a strong pointer back would keep both
    // alive for good.
    std::weak_ptr<Layer> superlayer_;
    // One animation per key. Its run loop tasks hold it only weakly, so this entry is what keeps a
    // running animation alive when nobody else holds it.
    std::map<std::string, std::shared_ptr<LayerAnimation>> animations_;
    // LayerAnimation::finish() erases its entry from animations_ directly.
    friend class LayerAnimation;
};

}  // namespace platform
