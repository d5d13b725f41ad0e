/*
 * Holds the data a navigation bar draws for one screen and calls a handler when the buttons
 * change. Each side is a list; the single-item setters replace that list and the single-item
 * getters read its front. Changing either side calls the handler, while the title, title view,
 * prompt and back button setters only store their value. Objects come from create, since the
 * constructor is private.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"

namespace platform {

// A declaration is enough here, as the item just holds a shared pointer to it.
class View;

// What a screen shows in the navigation bar: title or title view, left and right items, and the
// back button the next screen will show.
class NavigationItem {
public:
    static std::shared_ptr<NavigationItem> create(const std::string& title = {});

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> v) { titleView_ = std::move(v); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& p) { prompt_ = p; }
    // Null when the side is empty; with several items only the first is returned.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    // Takes the list as it is, nulls included; setLeftBarButtonItem with null empties the side
    // instead.
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
        left_ = std::move(items);
        itemsChanged();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
        right_ = std::move(items);
        itemsChanged();
    }
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { back_ = std::move(item); }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hide, bool animated = false) { hidesBackButton_ = hide; }

    // Set by the bar that shows this item: items changed while on show appear at once.
    void setItemsChangedHandler(std::function<void()> handler) { itemsChanged_ = std::move(handler); }

private:
    NavigationItem() = default;
    // Does nothing until a handler is set, so an item can be filled before a bar shows it.
    void itemsChanged() {
        if (itemsChanged_) itemsChanged_();
    }
    std::function<void()> itemsChanged_;
    std::string title_, prompt_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_, right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
};

}  // namespace platform
