#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationController;
class TabBarController;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// One screen: owns its root view (made on first use by loadView, then viewDidLoad), hears when it
// appears and disappears, and can present another screen modally. Its root view hands the
// responder chain on to it, and it hands on to the view's superview.
class ViewController : public Responder {
public:
    using Completion = std::function<void()>;

    static std::shared_ptr<ViewController> create();
    ~ViewController() override;
    // For dumps and logs.
    virtual std::string className() const { return "ViewController"; }

    // The root view, loaded on first use.
    std::shared_ptr<View> view();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return view_ != nullptr; }
    std::shared_ptr<View> viewIfLoaded() const { return view_; }

    const std::string& title() const { return title_; }
    // Also the navigation item's title; a bar showing it is refreshed.
    virtual void setTitle(const std::string& title);
    std::shared_ptr<NavigationItem> navigationItem();
    // Made from the title on first use.
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // Containment. The parent is held weakly, children strongly.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {}
    // The nearest enclosing navigation (tab bar) controller, if any.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal presentation. A screen inside a container presents from its outermost container; one
    // that already presents something refuses. Dismissing from any screen of a presented stack
    // dismisses everything above the screen that presented the stack's first member (or, called on a
    // presenting screen, everything it presents).
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
    // Returns false if the screen cannot be presented now (then completion is not called).
    bool presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               Completion completion = {});
    bool dismissViewController(bool animated, Completion completion = {});
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // The status bar while this screen is on top; no style keeps the application's. Containers name
    // the child on show, whose preferences count instead of theirs.
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual std::optional<StatusBarStyle> preferredStatusBarStyle() const { return std::nullopt; }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBar() const { return nullptr; }

    // The escape gesture (the desktop's Escape key) on the screen on top: a screen whose way back is
    // not its bar's back or left button goes back its own way and answers true.
    virtual bool accessibilityPerformEscape() { return false; }

    // Life cycle hooks for subclasses.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Appearance bookkeeping, used by containers and windows. Calls that do not change the state
    // are ignored, so every screen hears will/did in pairs.
    AppearanceState appearanceState() const { return appearance_; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // didReceiveMemoryWarning here, in the children and in the presented screen.
    void receiveMemoryWarning();

    // The outermost container of this screen (itself if it has no parent).
    std::shared_ptr<ViewController> rootAncestor();

    std::shared_ptr<Responder> nextResponder() const override;

protected:
    ViewController() = default;
    std::shared_ptr<ViewController> sharedController() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }
    // Makes the root view; the default is an empty view of the screen's size.
    virtual void loadView();
    // The children whose appearance follows this screen's: by default those whose views are shown
    // inside this screen's view.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;
    // The frame a presented screen's view gets in window.
    Rect presentationFrame(const std::shared_ptr<View>& window) const;
    // A child's title changed (containers refresh their bars).
    virtual void childTitleChanged(ViewController& child) {}

private:
    void dismissPresentedStack(bool animated, Completion completion);
    bool coversPresenter() const;

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // Where this screen's view was before a full-screen presentation covered it.
    std::weak_ptr<View> coveredSuperview_;
    std::size_t coveredIndex_ = 0;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
    bool hidesBottomBarWhenPushed_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool loadingView_ = false;
};

}  // namespace platform
