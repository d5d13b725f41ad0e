#pragma once

#include <functional>
#include <memory>

#include "platform/ui/TabBarController.h"

namespace paperlark {

// The four-tab frame. Keeps the update marks of the Journals (1) and Collections (2) tabs: the next
// selection of a marked tab acknowledges the notice (badge removed, "已点击更新" updated, icon badge
// lowered by one). Switches tabs on "JumpAction"; marks are re-armed on every appearance and on
// "isupdata1" / "isupdata2". Its own tab-bar delegate.
class Bexo_UITabBar : public platform::TabBarController, public platform::TabBarControllerDelegate {
public:
    // jumpIndex answers the tab a jump asks for (the application delegate's JumpIndex).
    static std::shared_ptr<Bexo_UITabBar> init(std::function<long()> jumpIndex);
    std::string className() const override { return "Bexo_UITabBar"; }

    void viewDidAppear(bool animated) override;
    void didSelectViewController(platform::TabBarController& tabs, platform::ViewController& controller) override;
    void selectedTab(long index);
    // Sets (text) or removes (nullopt) the badge of a tab.
    void setBadge(long index, std::optional<std::string> text);

    bool isJournal() const { return isJournal_; }
    bool isArchives() const { return isArchives_; }
    long index() const { return index_; }

protected:
    Bexo_UITabBar() = default;

private:
    void acknowledge(long index);

    std::function<long()> jumpIndex_;
    bool isJournal_ = true;
    bool isArchives_ = true;
    long index_ = 0;
};

}  // namespace paperlark
