/*
 * Plain data for one tab, shared between its owner and the bar that shows it. The setters only
 * store: they don't notify a bar, so a change shows after TabBar::refresh copies it to the button.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace platform {

// One tab: title, picture, picture when selected, and an optional badge text.
class TabBarItem {
public:
    static std::shared_ptr<TabBarItem> create(const std::string& title, std::shared_ptr<const Image> image,
                                              long tag = 0);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    std::shared_ptr<const Image> image() const { return image_; }
    void setImage(std::shared_ptr<const Image> i) { image_ = std::move(i); }
    // Falls back to the normal picture, so a tab without a selected one looks the same in both
    // states.
    std::shared_ptr<const Image> selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
    void setSelectedImage(std::shared_ptr<const Image> i) { selectedImage_ = std::move(i); }
    // No value: no badge.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge) { badge_ = std::move(badge); }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    // A disabled item ignores taps but can still be selected from code.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

private:
    TabBarItem() = default;
    std::string title_;
    std::shared_ptr<const Image> image_, selectedImage_;
    std::optional<std::string> badge_;
    long tag_ = 0;
    bool enabled_ = true;
};

}  // namespace platform
