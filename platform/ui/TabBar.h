#pragma once

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform {

class TabBar;

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    // Asked before a user's tap selects item; a tab bar controller answers for its screens.
    virtual bool shouldSelectItem(TabBar& bar, TabBarItem& item) { return true; }
    // Only for a user's tap.
    virtual void didSelectItem(TabBar& bar, TabBarItem& item) {}
};

// The bar of tabs at the bottom: one equally wide button per item (its subviews, in order).
class TabBar : public View {
public:
    static std::shared_ptr<TabBar> create(const Rect& frame = {});
    std::string className() const override { return "TabBar"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_.lock(); }
    // Programmatic: no delegate call.
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    int selectedIndex() const;
    std::shared_ptr<TabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<const Image> backgroundImage() const { return background_; }
    void setBackgroundImage(std::shared_ptr<const Image> image) { background_ = std::move(image); }
    // The selected item's colour and the bar's own colour; clear means the toolkit's dark bar.
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color) { tint_ = color; }
    Color barTintColor() const { return barTint_; }
    void setBarTintColor(const Color& color) { barTint_ = color; }
    // Re-reads titles, pictures and badges from the items.
    void refresh();
    // The button of item i (null if out of range).
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    void layoutSubviews() override;

protected:
    explicit TabBar(const Rect& frame) : View(frame) {}

private:
    void tapped(int index);
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::weak_ptr<TabBarItem> selected_;
    std::weak_ptr<TabBarDelegate> delegate_;
    std::shared_ptr<const Image> background_;
    Color tint_ = Color::clear();
    Color barTint_ = Color::clear();
};

}  // namespace platform
