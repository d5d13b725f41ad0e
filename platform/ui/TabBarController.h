#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace platform {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Only for a user's tap on a tab.
    virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& controller) { return true; }
    virtual void didSelectViewController(TabBarController& tabs, ViewController& controller) {}
};

// Screens side by side behind a tab bar (49 points high at the bottom); one is shown at a time. The
// bar hides while the selected navigation stack holds a screen that hides the bottom bar.
class TabBarController : public ViewController, public TabBarDelegate {
public:
    static std::shared_ptr<TabBarController> create();
    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    // Nulls and repeats are dropped; the selection stays on the same index where it can.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    // -1 when there are no screens.
    int selectedIndex() const { return selected_; }
    std::shared_ptr<ViewController> selectedViewController() const;
    std::shared_ptr<ViewController> childViewControllerForStatusBar() const override {
        return selectedViewController();
    }
    // Programmatic selection: the delegate is not asked or told. Out-of-range values are ignored.
    void setSelectedIndex(int index);
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<TabBar> tabBar();
    static constexpr float kTabBarHeight = 49;

    // Shows or hides the bar after the selected screen's stack changed.
    void updateBottomBar();

    bool shouldSelectItem(TabBar& bar, TabBarItem& item) override;
    void didSelectItem(TabBar& bar, TabBarItem& item) override;

protected:
    TabBarController() = default;
    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    void childTitleChanged(ViewController& child) override;
    // Hands the bar the tabs' current items again and redraws it.
    void refreshItems();

private:
    void select(int index, bool fromUser);
    int indexOfItem(const TabBarItem& item) const;
    bool bottomBarHidden() const;
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<TabBar> tabBar_;
    int selected_ = -1;
};

}  // namespace platform
