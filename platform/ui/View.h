#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

namespace platform {

class GraphicsContext;  // drawing surface; made by the renderer
class GestureRecognizer;

// How a view follows its superview's size changes.
enum AutoresizingMask : std::uint32_t {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// A rectangle on the screen and the root of everything drawn and touched. Always made by a factory
// and held by shared_ptr; a view owns its subviews and knows its superview weakly.
class View : public Responder {
public:
    static std::shared_ptr<View> create(const Rect& frame = {});
    ~View() override;

    // The class name shown in text dumps.
    virtual std::string className() const { return "View"; }
    // The words this view shows (a label's text, a button's title); empty for plain views.
    virtual std::string dumpText() const { return {}; }
    // A short description of state for dumps ("selected", "disabled", "on"...); empty if none.
    virtual std::string dumpState() const { return {}; }
    // Hook for the window class.
    virtual bool isWindow() const { return false; }

    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }
    std::shared_ptr<const View> sharedView() const { return std::static_pointer_cast<const View>(shared_from_this()); }

    // Geometry. bounds.origin is the content offset (scroll views move it); bounds.size = frame.size.
    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    AffineTransform transform() const { return layer_->transform(); }
    void setTransform(const AffineTransform& t) { layer_->setTransform(t); }

    // Hierarchy.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
    bool isDescendantOfView(const std::shared_ptr<const View>& view) const;
    // The nearest enclosing view whose isWindow() is true (this view itself if it is a window).
    std::shared_ptr<View> window() const;
    // Self first, then depth-first through the subviews in order.
    std::shared_ptr<View> viewWithTag(long tag);

    virtual void willMoveToSuperview(const std::shared_ptr<View>& newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<View>& newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View>& subview) {}
    virtual void willRemoveSubview(const std::shared_ptr<View>& subview) {}

    // Appearance and flags.
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden) { hidden_ = hidden; }
    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    Color backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    std::uint32_t autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(std::uint32_t mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    const std::shared_ptr<Layer>& layer() const { return layer_; }
    // What a screen reader says for this view, as on the phone platform; empty unless the screen names
    // the view. Never drawn and not in text dumps; tests find views by it.
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // A view shown over the screen's own content (a panel, a list dropped under a field, an editor in
    // the bottom bar's place, a dialog) says once, when it is made, how it goes away; whether it is
    // on show and where it is drawn say the rest. The window knows from these which one is in front
    // (Window::frontMostShownOver) and closes that one first.
    void setShownOver(std::function<void()> close) { closeOver_ = std::move(close); }
    bool isShownOver() const { return closeOver_ != nullptr; }
    // The dismiss gesture: a view shown over the screen closes itself the way its own close or cancel
    // does and says so (the way set with setShownOver, unless a view class has its own).
    virtual bool accessibilityPerformEscape();

    // Layout pass.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view if marked, then its subviews, depth-first.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { return frame_.size; }
    void sizeToFit();

    // Drawing.
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }
    virtual void drawRect(GraphicsContext& context, const Rect& rect) {}

    // Coordinates. A null view stands for the window (the root of the hierarchy).
    Point convertPointToView(Point point, const std::shared_ptr<const View>& view) const;
    Point convertPointFromView(Point point, const std::shared_ptr<const View>& view) const;
    Rect convertRectToView(const Rect& rect, const std::shared_ptr<const View>& view) const;
    Rect convertRectFromView(const Rect& rect, const std::shared_ptr<const View>& view) const;

    // Hit testing: the deepest visible, interactive view (alpha above 0.01) containing point, which is
    // in this view's coordinates; the frontmost subview wins.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event = nullptr);
    virtual bool pointInside(Point point, const Event* event = nullptr) const;

    // Responder chain: a screen's root view hands on to its screen (set by the screen), others to the
    // superview.
    std::shared_ptr<Responder> nextResponder() const override;
    void setViewDelegateResponder(std::weak_ptr<Responder> responder) { delegateResponder_ = std::move(responder); }
    std::shared_ptr<Responder> viewDelegateResponder() const { return delegateResponder_.lock(); }

    // First responder. One per window, kept in the window's slot.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    // The current first responder of this view's window.
    std::shared_ptr<Responder> currentFirstResponder() const;
    // Resigns the first responder if it is this view or inside it; force ignores a refusal.
    bool endEditing(bool force);

    // Gesture recognisers attached to this view, in order of adding.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

protected:
    explicit View(const Rect& frame);
    // Called when this view gains or loses its window's first-responder slot.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // Window classes keep the slot; other views leave it empty.
    std::weak_ptr<Responder> firstResponderSlot_;

private:
    Point pointToSuperview(Point p) const;
    Point pointFromSuperview(Point p) const;
    std::shared_ptr<const View> root() const;
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    void notifyMovedToWindow(const std::shared_ptr<View>& oldWindow, const std::shared_ptr<View>& newWindow);
    void notifyWillMoveToWindow(const std::shared_ptr<View>& newWindow);
    void detachFromParent();

    Rect frame_;
    Rect bounds_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::shared_ptr<Layer> layer_;
    std::weak_ptr<Responder> delegateResponder_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::string accessibilityLabel_;
    Color backgroundColor_;
    float alpha_ = 1;
    long tag_ = 0;
    std::uint32_t autoresizingMask_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool hidden_ = false;
    std::function<void()> closeOver_;
    bool clipsToBounds_ = false;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool multipleTouchEnabled_ = false;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
};

}  // namespace platform
