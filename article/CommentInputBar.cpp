/*
 * Swaps two bars at the bottom of a page: a resting one with a single button, and a writing one
 * with a growing text box and a send button. build must come first, since the other methods use
 * the views it makes. open and close exchange the two bars and the input focus, while layout sizes
 * the writing bar from its text and runs on opening, on typing and on a text set by code. What the
 * two buttons do is left to the callbacks given to create.
 */
#include "article/CommentInputBar.h"

#include <utility>

#include "core/views/ColorUtils.h"
#include "core/views/MainButton.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<CommentInputBar> CommentInputBar::create(std::function<void()> write, std::function<void()> send,
                                                         std::shared_ptr<AppContext> context) {
    return std::shared_ptr<CommentInputBar>(new CommentInputBar(std::move(write), std::move(send), std::move(context)));
}

void CommentInputBar::build(const std::shared_ptr<View>& root) {
    const float W = root->bounds().width(), V = root->bounds().height();
    buildBottomBar(root, W, V);
    buildInputBar(root, W);
}

void CommentInputBar::buildBottomBar(const std::shared_ptr<View>& root, float W, float V) {
    // The bar is placed from the root's bottom, and the flexible top margin keeps it there when
    // the root changes height. layout relies on this, as it takes the bar's lower edge as its
    // base.
    bottomBar_ = View::create({0, V - 44, W, 44});
    bottomBar_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    bottomBar_->setBackgroundColor(colorWithHexString("FAFAFA"));
    root->addSubview(bottomBar_);
    auto write = Button::buttonWithType(ButtonType::Custom);
    write->setFrame({15, 5, W - 30, 35});
    write->setBackgroundColor(Color::clear());
    write->setTitle("写评论...", StateNormal);
    write->setTitleColor(colorWithHexString("CCCCCC"), StateNormal);
    if (auto box = ViewEnvironment::imageNamed("bg_inputbox_n.png"))
        write->setBackgroundImage(box->stretchableImage(2, 2), StateNormal);
    // Weak, because the bar owns the view that holds this button: a strong pointer in the handler
    // would close a circle and neither would be freed.
    std::weak_ptr<CommentInputBar> weak = shared_from_this();
    write->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->write_();
        },
        TouchUpInside);
    bottomBar_->addSubview(write);
}

void CommentInputBar::buildInputBar(const std::shared_ptr<View>& root, float W) {
    // The position at the top and the sizes below are provisional: layout sets the bar, box and
    // text frames when open is called.
    textBgView_ = View::create({0, 0, W, 49});
    textBgView_->setBackgroundColor(colorWithHexString("FAFAFA"));
    // The hairline sits half a point above the bar's own top edge, so it stays on that edge
    // whatever height layout gives the bar.
    auto line = View::create({0, -0.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#CCCCCC"));
    textBgView_->addSubview(line);
    bgImg_ = ImageView::create({5, 5, W - 70, 39});
    if (auto box = ViewEnvironment::imageNamed("bg_inputbox_n.png")) bgImg_->setImage(box->stretchableImage(2, 2));
    textBgView_->addSubview(bgImg_);
    comTextView_ = TextView::create({5, 5, W - 90, 39});
    comTextView_->setBackgroundColor(Color::clear());
    comTextView_->setFont(Font::systemFontOfSize(19));
    comTextView_->setScrollEnabled(false);
    // The text keeps off the box's edges as a text box's does (its 5-point margin).
    comTextView_->setTextContainerInset({8, 5, 8, 5});
    comTextView_->setDelegate(std::static_pointer_cast<TextViewDelegate>(shared_from_this()));
    textBgView_->addSubview(comTextView_);
    auto send = Button::buttonWithType(ButtonType::Custom);
    send->setFrame({W - 58, 10, 52, 31});
    applyMainButtonLook(*send);
    send->setTitle("发表", StateNormal);
    send->setTitleFont(Font::systemFontOfSize(13));
    std::weak_ptr<CommentInputBar> weak = shared_from_this();
    send->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->send_();
        },
        TouchUpInside);
    textBgView_->addSubview(send);
    textBgView_->setHidden(true);
    // The input bar lies in the bottom bar's place over the page; it goes away as a tap on the list
    // puts it away, and what was typed stays for the next time it opens.
    textBgView_->setShownOver([weak] {
        if (auto me = weak.lock()) me->close();
    });
    root->addSubview(textBgView_);
}

void CommentInputBar::open() {
    textBgView_->setHidden(false);
    bottomBar_->setHidden(true);
    // Needed before the bar is used: it moves it from its provisional place to the bottom, and
    // fits it to any text kept from the last time.
    layout();
    comTextView_->becomeFirstResponder();
}

// The text is not touched here; emptying it is left to clear.
void CommentInputBar::close() {
    comTextView_->resignFirstResponder();
    textBgView_->setHidden(true);
    bottomBar_->setHidden(false);
}

void CommentInputBar::resign() {
    comTextView_->resignFirstResponder();
}

std::string CommentInputBar::text() const {
    return comTextView_->text();
}

void CommentInputBar::clear() {
    comTextView_->setText("");
    layout();
}

void CommentInputBar::setText(const std::string& text) {
    comTextView_->setText(text);
    layout();
}

void CommentInputBar::textViewDidChange(TextView&) {
    layout();
}

void CommentInputBar::layout() {
    const float W = ViewDisplay::of(*context_).screenSize().width;
    const std::string text = comTextView_->text();
    // The 16 points are the text view's insets, 8 above and 8 below. The measuring width is 20
    // points less than the box: 10 for the side insets and 10 to spare.
    const float h = text.empty() ? 39 : TextMetrics::sizeWithFont(text, comTextView_->font(), {W - 90, 0}).height + 16;
    float barHeight = 49;
    if (text.empty()) {
        comTextView_->setFrame({5, 5, W - 70, 39});
        comTextView_->setScrollEnabled(false);
        bgImg_->setFrame({5, 5, W - 70, 39});
    } else if (h <= 100) {
        comTextView_->setFrame({5, 5, W - 70, h});
        comTextView_->setScrollEnabled(false);
        bgImg_->setFrame({5, 5, W - 70, h});
        barHeight = h + 10;
    } else {
        comTextView_->setFrame({5, 10, W - 70, 90});
        comTextView_->setScrollEnabled(true);
        bgImg_->setFrame({5, 5, W - 70, 100});
        barHeight = 110;
    }
    // The hidden bottom bar still has its frame, and its lower edge anchors the writing bar, which
    // therefore grows upwards: with the edge at 600 and a height of 72 it starts at 528.
    const float bottom = bottomBar_->frame().maxY();
    textBgView_->setFrame({0, bottom - barHeight, W, barHeight});
}

}  // namespace paperlark
