#pragma once

#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform {

enum class BarStyle { Default, Black, BlackTranslucent };

// A bar of items laid out left to right; flexible spaces share the room left over. The items' views
// are the toolbar's subviews.
class Toolbar : public View {
public:
    static std::shared_ptr<Toolbar> create(const Rect& frame = {});
    std::string className() const override { return "Toolbar"; }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s) { barStyle_ = s; }
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& c) { tint_ = c; }
    std::shared_ptr<const Image> backgroundImage() const { return background_; }
    void setBackgroundImage(std::shared_ptr<const Image> image) { background_ = std::move(image); }
    void layoutSubviews() override;

protected:
    explicit Toolbar(const Rect& frame) : View(frame) {}

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;
    BarStyle barStyle_ = BarStyle::Default;
    Color tint_;
    std::shared_ptr<const Image> background_;
};

}  // namespace platform
