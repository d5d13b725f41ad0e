#pragma once

#include <memory>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace platform {

class ViewController;

constexpr float kWindowLevelNormal = 0;
constexpr float kWindowLevelStatusBar = 1000;
constexpr float kWindowLevelAlert = 2000;

// The root of a view tree on the screen. Holds the root screen (whose view fills the window below the
// status bar where the system puts content there), the first responder of its views, and hands
// touches to them. Hidden until shown; the application lists it once shown.
class Window : public View {
public:
    // frame defaults to the screen's bounds.
    static std::shared_ptr<Window> create();
    static std::shared_ptr<Window> create(const Rect& frame);
    std::string className() const override { return "Window"; }
    bool isWindow() const override { return true; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // On a window on show the old root disappears and the new one appears.
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Showing a window lists it with the application and lets its root screen appear.
    void setHidden(bool hidden) override;
    float windowLevel() const { return level_; }
    void setWindowLevel(float level) { level_ = level; }

    // The responder holding this window's first-responder slot.
    std::shared_ptr<Responder> firstResponder() const { return firstResponderSlot_.lock(); }

    // Where root and full-screen presented views go: the bounds, less the status bar on systems
    // before 7 (it does not lie over content there).
    Rect contentFrame() const;

    // The screen in front: the last one presented from the root, through tabs and navigation stacks.
    std::shared_ptr<ViewController> frontViewController() const;
    // What is shown over the front screen's own content, front-most first: the views on show that say
    // how they go away (View::setShownOver or a class's own accessibilityPerformEscape), in the order
    // they are drawn, on the window or inside the front screen's views (not those of screens behind).
    // Closes the front-most one; false when nothing lies over the screen.
    bool closeFrontMost();

    // Touch delivery into this window's views.
    void sendTouches(const TouchSet& touches, TouchPhase phase);

    // Up the chain from a window comes the application.
    std::shared_ptr<Responder> nextResponder() const override;
    void layoutSubviews() override;

protected:
    explicit Window(const Rect& frame);

private:
    std::shared_ptr<Window> sharedWindow() { return std::static_pointer_cast<Window>(shared_from_this()); }

    std::shared_ptr<ViewController> root_;
    float level_ = kWindowLevelNormal;
};

}  // namespace platform
