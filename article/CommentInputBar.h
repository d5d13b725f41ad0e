#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/data/AppContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace paperlark {

// The comment page's writing bar: the bottom bar with its "写评论..." button and, while a comment is
// written, the input bar in its place: the text in a box that grows with it up to 100 points and
// scrolls beyond, and the "发表" button. No keyboard is drawn here: the input bar sits at the bottom of
// the page.
class CommentInputBar : public platform::TextViewDelegate, public std::enable_shared_from_this<CommentInputBar> {
public:
    // write: the "写评论..." button; send: the "发表" button; context: whose screen the bar spans.
    static std::shared_ptr<CommentInputBar> create(std::function<void()> write, std::function<void()> send,
                                                   std::shared_ptr<AppContext> context);

    // The bottom bar along root's last 44 points, then the input bar, hidden.
    void build(const std::shared_ptr<platform::View>& root);
    // The input bar in the bottom bar's place, the text taking the input focus; close gives the focus up
    // and puts the bottom bar back.
    void open();
    void close();
    // The text gives up the input focus.
    void resign();
    std::string text() const;
    // The text emptied, the box back at one line.
    void clear();
    // The text set, the box grown to it.
    void setText(const std::string& text);

    const std::shared_ptr<platform::TextView>& textView() const { return comTextView_; }
    const std::shared_ptr<platform::View>& inputBar() const { return textBgView_; }

    void textViewDidChange(platform::TextView& textView) override;

private:
    CommentInputBar(std::function<void()> write, std::function<void()> send, std::shared_ptr<AppContext> context)
        : context_(std::move(context)), write_(std::move(write)), send_(std::move(send)) {}
    void buildBottomBar(const std::shared_ptr<platform::View>& root, float W, float V);
    void buildInputBar(const std::shared_ptr<platform::View>& root, float W);
    void layout();

    std::shared_ptr<AppContext> context_;
    std::function<void()> write_, send_;
    std::shared_ptr<platform::View> bottomBar_;
    std::shared_ptr<platform::View> textBgView_;
    std::shared_ptr<platform::ImageView> bgImg_;
    std::shared_ptr<platform::TextView> comTextView_;
};

}  // namespace paperlark
