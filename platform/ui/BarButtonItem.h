#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Responder.h"

namespace platform {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
    None,
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward
};

// An item of a toolbar or navigation bar: a title or picture button, a custom view, or space. Its
// action goes to its target (held weakly) or, with none, up the responder chain from its button.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    static std::shared_ptr<BarButtonItem> withTitle(const std::string& title, BarButtonItemStyle style,
                                                    const std::shared_ptr<Responder>& target,
                                                    const std::string& action);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<const Image> image, BarButtonItemStyle style,
                                                    const std::shared_ptr<Responder>& target,
                                                    const std::string& action);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item,
                                                         const std::shared_ptr<Responder>& target = nullptr,
                                                         const std::string& action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(const std::shared_ptr<View>& view);
    static std::shared_ptr<BarButtonItem> fixedSpace(float width);
    static std::shared_ptr<BarButtonItem> flexibleSpace();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    std::shared_ptr<const Image> image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle s) { style_ = s; }
    BarButtonSystemItem systemItem() const { return systemItem_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    float width() const { return width_; }
    void setWidth(float w) { width_ = w; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    void setTarget(const std::shared_ptr<Responder>& target) {
        target_ = target;
        hasTarget_ = target != nullptr;
    }
    const std::string& action() const { return action_; }
    void setAction(const std::string& action) { action_ = action; }
    // A handler runs while owner is alive, besides the action.
    void setHandler(const std::weak_ptr<void>& owner, std::function<void(BarButtonItem&)> handler);
    bool isSpace() const {
        return systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace;
    }

    // The view a bar shows for this item: the custom view, or a button made once; null for space.
    std::shared_ptr<View> itemView();
    // What a tap on the item's button does.
    void trigger(const std::shared_ptr<Responder>& sender);

private:
    BarButtonItem() = default;
    std::string title_;
    std::shared_ptr<const Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::None;
    std::shared_ptr<View> customView_;
    std::shared_ptr<View> button_;
    std::weak_ptr<Responder> target_;
    bool hasTarget_ = false;
    std::string action_;
    std::weak_ptr<void> handlerOwner_;
    std::function<void(BarButtonItem&)> handler_;
    float width_ = 0;
    bool enabled_ = true;
    long tag_ = 0;
};

}  // namespace platform
