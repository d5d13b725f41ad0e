/*
 * Lays out four equal buttons and turns their presses into calls on a weakly held delegate. With
 * the delegate gone, the first three do nothing, while the more button still works, as it handles
 * the share panel itself. The panel is made on the first press, kept in ToolBarMoreView_ and from
 * then on only hidden or shown.
 */
#include "article/ToolBarView.h"

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<ToolBarView> ToolBarView::initWithFrame(const Rect& frame, Size screen) {
    auto bar = std::shared_ptr<ToolBarView>(new ToolBarView(frame, screen));
    // Run after the constructor, since build needs a shared pointer to the bar for the button
    // actions.
    bar->build();
    return bar;
}

ToolBarView::~ToolBarView() {
    // The panel is not a subview of the bar, so it would stay on screen if it were not removed
    // here.
    if (ToolBarMoreView_) ToolBarMoreView_->removeFromSuperview();
}

void ToolBarView::build() {
    setBackgroundColor(colorWithHexString("#FFFFFF"));
    const float w = screen_.width;
    // Four 64-point buttons take 256 points and the rest is split into three gaps. A width of 320
    // gives 21.33, so the buttons start at 0, 85.33, 170.67 and 256, and the last ends exactly at
    // 320. Below 256 the gap turns negative and the buttons overlap.
    const float gap = (w - 256) / 3;
    std::weak_ptr<ToolBarView> weak = std::static_pointer_cast<ToolBarView>(sharedView());
    auto make = [&](int i, const char* normal, const char* highlighted, const char* selected,
                    void (ToolBarView::*action)()) {
        auto button = Button::create({i * (64 + gap), 0, 64, 44});
        button->setImage(ViewEnvironment::imageNamed(normal), StateNormal);
        button->setImage(ViewEnvironment::imageNamed(highlighted), StateHighlighted);
        // Only the favourite button has a selected picture; the others pass null.
        if (selected) button->setImage(ViewEnvironment::imageNamed(selected), StateSelected);
        button->addAction(weak, action);
        addSubview(button);
        return button;
    };
    favoritesView_ = make(0, "icon_footer_collect_n_2.png", "icon_footer_collect_p_2.png", "icon_footer_collect_s.png",
                          &ToolBarView::favoriteAction);
    bestView_ = make(1, "icon_footer_text_n.png", "icon_footer_text_p.png", nullptr, &ToolBarView::linkAction);
    bestView_->setAccessibilityLabel("原文链接");
    commentView_ = make(2, "icon_footer_talk_n.png", "icon_footer_talk_p.png", nullptr, &ToolBarView::commentAction);
    commentView_->setTitleFont(Font::systemFontOfSize(12));
    commentView_->setTitleColor(colorWithHexString("#AAAAAA"), StateNormal);
    commentView_->setTitleColor(colorWithHexString("#F5A38D"), StateHighlighted);
    // The negative left inset pulls the count back to the left, over the icon.
    commentView_->setTitleEdgeInsets({0, -56, 2, 0});
    moreView_ = make(3, "icon_footer_more_n.png", "icon_footer_more_p.png", nullptr, &ToolBarView::moreAction);
    moreView_->setAccessibilityLabel("更多");
}

void ToolBarView::favoriteAction() {
    if (auto d = tbDelegate()) d->favoriteAction();
}

void ToolBarView::linkAction() {
    if (auto d = tbDelegate()) d->linkAction();
}

void ToolBarView::commentAction() {
    if (auto d = tbDelegate()) d->commentListAction();
}

void ToolBarView::moreAction() {
    if (!ToolBarMoreView_) {
        auto d = tbDelegate();
        ToolBarMoreView_ = NTNavMoreView::initOnTheWindowForToolBarWithDelegate(window(), screen_, tbDelegate_,
                                                                                d ? d->getCommentNum() : "");
        ToolBarMoreView_->setAccessibilityLabel("工具栏更多");
        ToolBarMoreView_->showTheToolBarMoreView();
        // Leaves here, or the toggle below would hide the panel that was just shown.
        return;
    }
    ToolBarMoreView_->setHidden(!ToolBarMoreView_->isHidden());
}

}  // namespace paperlark
