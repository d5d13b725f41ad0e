#pragma once

#include <memory>

#include "article/ArticleDelegates.h"
#include "article/NTNavMoreView.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace paperlark {

// The article page's bottom bar: favourite, full-text link, comments (titled with the comment count)
// and more, 64 x 44 each, spread over the screen's width. Presses go to the page; the more button
// opens and closes the share panel, which it makes on first use and removes when the bar goes.
class ToolBarView : public platform::View {
public:
    // screen: the size of the screen the page is on (the share panel covers it).
    static std::shared_ptr<ToolBarView> initWithFrame(const platform::Rect& frame, platform::Size screen);
    ~ToolBarView() override;
    std::string className() const override { return "ToolBarView"; }

    const std::shared_ptr<platform::Button>& favoritesView() const { return favoritesView_; }
    const std::shared_ptr<platform::Button>& commentView() const { return commentView_; }
    std::shared_ptr<ToolBarViewDelegate> tbDelegate() const { return tbDelegate_.lock(); }
    void setTbDelegate(std::weak_ptr<ToolBarViewDelegate> d) { tbDelegate_ = std::move(d); }

    void favoriteAction();
    void linkAction();
    void commentAction();
    void moreAction();

private:
    ToolBarView(const platform::Rect& frame, platform::Size screen) : View(frame), screen_(screen) {}
    void build();

    std::shared_ptr<platform::Button> favoritesView_, bestView_, commentView_, moreView_;
    platform::Size screen_;
    std::weak_ptr<ToolBarViewDelegate> tbDelegate_;
    std::shared_ptr<NTNavMoreView> ToolBarMoreView_;
};

}  // namespace paperlark
