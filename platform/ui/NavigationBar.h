#pragma once

#include <map>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationBar;

class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    // A tap on the back button asks this; a navigation controller pops its screen and answers false.
    virtual bool shouldPopItem(NavigationBar& bar, NavigationItem& item) { return true; }
    virtual void didPopItem(NavigationBar& bar, NavigationItem& item) {}
};

enum class BarMetrics { Default, LandscapePhone };

// The bar at the top of a navigation stack: a stack of items, showing the top item's title (or title
// view) in the middle, its left item (or a back button titled after the item below) and right item.
class NavigationBar : public View {
public:
    static std::shared_ptr<NavigationBar> create(const Rect& frame = {});
    std::string className() const override { return "NavigationBar"; }

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s) { barStyle_ = s; }
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& c) { tint_ = c; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on) { translucent_ = on; }
    void setBackgroundImage(std::shared_ptr<const Image> image, BarMetrics metrics);
    std::shared_ptr<const Image> backgroundImageForBarMetrics(BarMetrics metrics) const;
    std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationBarDelegate> d) { delegate_ = std::move(d); }

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool animated = false);
    std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;
    // Rebuilds the bar's views from the top item (after changing the item's title or buttons).
    void refresh();

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // The back button while one shows, else null.
    std::shared_ptr<Button> backButton() const { return backVisible_ ? backButton_ : nullptr; }
    // The shown button drawn nearest the bar's left (or right) end, whichever item or back button it
    // belongs to: what a person finds at that end.
    std::shared_ptr<Button> buttonAtEnd(bool right) const;
    void layoutSubviews() override;

protected:
    explicit NavigationBar(const Rect& frame);

private:
    // Redraws the bar when the top item's buttons change while it is on show.
    void watch(const std::shared_ptr<NavigationItem>& item);
    void backTapped();
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<View>> shown_;
    std::map<BarMetrics, std::shared_ptr<const Image>> backgrounds_;
    std::weak_ptr<NavigationBarDelegate> delegate_;
    BarStyle barStyle_ = BarStyle::Default;
    Color tint_;
    bool translucent_ = false;
    bool backVisible_ = false;
    bool built_ = false;
};

}  // namespace platform
