/*
 * Builds the items of a bar and turns each one into a view on demand. The factories only fill in
 * fields; no button exists until itemView() first needs one, and each later call copies the item's
 * current title, picture, font and size onto that same button. A tap comes back through the
 * button's handler into trigger(), which runs the item's own handler first and then sends its
 * action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"

namespace platform {

namespace {
std::string systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
            return "完成";
        case BarButtonSystemItem::Cancel:
            return "取消";
        case BarButtonSystemItem::Edit:
            return "编辑";
        case BarButtonSystemItem::Save:
            return "存储";
        case BarButtonSystemItem::Add:
            return "+";
        default:
            return {};
    }
}
}  // namespace

// The constructor is private, which rules out std::make_shared here. The target goes through
// setTarget() so that hasTarget_ is recorded along with the weak pointer.
std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const std::string& title, BarButtonItemStyle style,
                                                        const std::shared_ptr<Responder>& target,
                                                        const std::string& action) {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->title_ = title;
    item->style_ = style;
    item->setTarget(target);
    item->action_ = action;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<const Image> image, BarButtonItemStyle style,
                                                        const std::shared_ptr<Responder>& target,
                                                        const std::string& action) {
    auto item = withTitle("", style, target, action);
    item->image_ = std::move(image);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system,
                                                             const std::shared_ptr<Responder>& target,
                                                             const std::string& action) {
    auto item = withTitle(systemTitle(system), BarButtonItemStyle::Bordered, target, action);
    item->systemItem_ = system;
    // Replaces the Bordered style given above, which makes itemView() choose the bold font.
    if (system == BarButtonSystemItem::Done) item->style_ = BarButtonItemStyle::Done;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(const std::shared_ptr<View>& view) {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->customView_ = view;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(float width) {
    auto item = withSystemItem(BarButtonSystemItem::FixedSpace);
    item->width_ = width;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    return withSystemItem(BarButtonSystemItem::FlexibleSpace);
}

void BarButtonItem::setHandler(const std::weak_ptr<void>& owner, std::function<void(BarButtonItem&)> handler) {
    handlerOwner_ = owner;
    handler_ = std::move(handler);
}

std::shared_ptr<View> BarButtonItem::itemView() {
    if (customView_) return customView_;
    if (isSpace()) return nullptr;
    if (!button_) {
        auto button = Button::create();
        // The item owns the button and the button holds this closure, so a shared pointer here
        // would form a cycle.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button->addHandler(
            weak,
            [weak](Control& sender) {
                if (auto self = weak.lock()) self->trigger(sender.sharedView());
            },
            TouchUpInside);
        button_ = button;
    }
    auto button = std::static_pointer_cast<Button>(button_);
    button->setTitle(title_, StateNormal);
    button->setImage(image_, StateNormal);
    button->setEnabled(enabled_);
    button->setTag(tag_);
    button->titleLabel()->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(16)
                                                                     : Font::systemFontOfSize(16));
    // Measured only after title, picture and font are set, since all three count. With no explicit
    // width, a fit of 40 gives a button 60 wide. The origin is kept, so a bar's earlier placement
    // survives the update.
    Size fit = button->sizeThatFits({});
    button->setFrame({button->frame().origin, {width_ > 0 ? width_ : fit.width + 20, 30}});
    return button_;
}

void BarButtonItem::trigger(const std::shared_ptr<Responder>& sender) {
    if (!enabled_) return;
    // Keeps the item alive if the handler drops the last other reference to it, because action_
    // and the target are still read afterwards.
    auto keep = shared_from_this();
    if (handler_ && handlerOwner_.lock()) handler_(*this);
    if (action_.empty()) return;
    // A target that was set and has since died swallows the action; it is not sent up the
    // responder chain as it is for an item without a target.
    if (hasTarget_) {
        if (auto target = target_.lock()) Responder::sendAction(action_, target, sender);
    } else {
        Responder::sendAction(action_, nullptr, sender);
    }
}

}  // namespace platform
