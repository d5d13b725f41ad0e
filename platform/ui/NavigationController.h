#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    // When the top screen changes: at once, and when the change has ended.
    virtual void willShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
    virtual void didShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
};

// A stack of screens under a navigation bar (and over an optional toolbar). Only the top screen's
// view is shown; the bar shows the top screen's navigation item, with a back button that pops.
class NavigationController : public ViewController, public NavigationBarDelegate {
public:
    static std::shared_ptr<NavigationController> create();
    static std::shared_ptr<NavigationController> initWithRootViewController(
        const std::shared_ptr<ViewController>& root);
    std::string className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top screen, or what is presented over this controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A screen already in a stack, or null, is ignored. The stack operations are virtual so that a
    // subclass can hold them back while a change runs.
    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The root is never popped: these return null / nothing then.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    // Nulls and repeats are dropped.
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

    // The bar, made by makeNavigationBar when the view loads; it can be replaced.
    std::shared_ptr<NavigationBar> navigationBar();
    void setNavigationBar(const std::shared_ptr<NavigationBar>& bar);
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The toolbar shows the top screen's toolbar items; hidden at first.
    std::shared_ptr<Toolbar> toolbar();
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);

    // 64 points with the status bar under it (system 7 and later), else 44.
    static float navigationBarHeight();
    static constexpr float kToolbarHeight = 44;

    bool shouldPopItem(NavigationBar& bar, NavigationItem& item) override;
    std::shared_ptr<ViewController> childViewControllerForStatusBar() const override { return topViewController(); }

protected:
    NavigationController() = default;
    void loadView() override;
    // Subclasses return their own bar class to draw the bar their way.
    virtual std::shared_ptr<NavigationBar> makeNavigationBar();
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    void childTitleChanged(ViewController& child) override;

private:
    void changeStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void refreshBars();
    void layoutBars();
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
};

}  // namespace platform
