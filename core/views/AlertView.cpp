/*
 * Lays a clear overlay on a window and takes it through a waiting box, a message, or one after the
 * other. showEndViewWithText ends the wait and queues showMessage with ShortMessageSlot;
 * showMessage shows the bar and times its fade, and stopAction then removes the overlay and gives
 * the slot back. The window is held weakly, and so is the overlay by its own timer, so neither is
 * kept alive by a message that is running out.
 */
#include "core/views/AlertView.h"

#include "core/views/ViewDisplay.h"
#include "platform/foundation/Hush.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ShortMessageSlot.h"

namespace paperlark {

using namespace platform;

namespace {
std::shared_ptr<Label> whiteCentredLabel(const Rect& frame) {
    auto label = Label::create(frame);
    label->setFont(Font::systemFontOfSize(12));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setOpaque(false);
    return label;
}
}  // namespace

std::shared_ptr<AlertView> AlertView::initWithFrame(const ViewDisplay& display, const Rect&) {
    auto view = std::shared_ptr<AlertView>(new AlertView(display.firstWindow()));
    view->buildWaitingBox();
    view->buildMessageBar();
    return view;
}

std::shared_ptr<AlertView> AlertView::initTheAlert(const ViewDisplay& display) {
    auto view = std::shared_ptr<AlertView>(new AlertView(display.firstWindow()));
    view->buildMessageBar();
    return view;
}

// Nothing here keeps the overlay: the callback queued in showEndViewWithText holds it until its
// turn, and the window after that.
void AlertView::sayOverTheWindow(const ViewDisplay& display, const std::string& text) {
    initTheAlert(display)->showTheEndViewWithText(text);
}

// Without a window the frame is empty and putOnWindow does nothing, so the overlay never appears.
AlertView::AlertView(const std::shared_ptr<View>& window) : View(window ? window->frame() : Rect{}), window_(window) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

void AlertView::buildWaitingBox() {
    // Centres the 110 by 110 box: in a 320 by 480 window it starts at x = 105, y = 185.
    float W = frame().width(), H = frame().height();
    waitingView_ = View::create({(W - 110) / 2, (H - 110) / 2, 110, 110});
    waitingView_->setBackgroundColor(Color::black());
    waitingView_->setAlpha(0.7f);
    waitingView_->layer()->setCornerRadius(8);
    waitingView_->setClipsToBounds(true);
    addSubview(waitingView_);

    activityView_ = ActivityIndicator::create(ActivityIndicatorStyle::WhiteLarge);
    activityView_->setFrame({25, 10, 60, 60});
    activityView_->setAccessibilityLabel("等待中");
    activityView_->startAnimating();
    waitingView_->addSubview(activityView_);

    waitingLabel_ = whiteCentredLabel({0, 75, 110, 30});
    waitingLabel_->setAccessibilityLabel("等待文字");
    waitingView_->addSubview(waitingLabel_);
}

void AlertView::buildMessageBar() {
    float W = frame().width(), H = frame().height();
    // In a 320 by 480 window the bar is 200 wide and starts at x = 60, y = 340; its label, inset
    // by 10 on each side, is 180 wide.
    endView_ = View::create({60, H - 140, W - 120, 30});
    endView_->setBackgroundColor(Color::black());
    endView_->setAlpha(0.7f);
    endView_->layer()->setCornerRadius(6);
    endView_->setAccessibilityLabel("提示框");
    endView_->setClipsToBounds(true);
    // Stays hidden until showMessage, so an overlay that is only waiting shows no empty bar.
    endView_->setHidden(true);
    addSubview(endView_);

    endLabel_ = whiteCentredLabel({10, 0, endView_->frame().width() - 20, 30});
    endLabel_->setAccessibilityLabel("提示文字");
    endView_->addSubview(endLabel_);
}

void AlertView::putOnWindow() {
    if (auto window = window_.lock()) window->addSubview(sharedView());
}

void AlertView::showWaitingViewWithText(const std::string& text) {
    // showMessage turns touches off; an overlay that waits after a message has to take them again.
    setUserInteractionEnabled(true);
    putOnWindow();
    // An overlay from initTheAlert has no waiting box, and then there is nothing to show or start
    // here.
    if (waitingView_) {
        waitingView_->setHidden(false);
        waitingLabel_->setText(text);
        activityView_->startAnimating();
    }
    endView_->setHidden(true);
}

void AlertView::showEndViewWithText(const std::string& text) {
    // Removing the overlay below may drop its last other owner; keep holds it until this method
    // returns.
    auto keep = sharedView();
    putOnWindow();
    if (waitingView_) {
        Animation::animate(kFade, 0, AnimationCurve::EaseInOut, [&] { waitingView_->setAlpha(0.1f); });
        // Hidden at once, so no fade of the box is seen.
        waitingView_->setHidden(true);
        activityView_->stopAnimating();
    }
    // Nothing to say, or told already by whoever opened the hush.
    if (text.empty() || Hush::active()) {
        // This call has not asked for a slot yet, so there is none to give back.
        removeFromSuperview();
        return;
    }
    endLabel_->setText(text);
    // The message takes its turn after those on screen; meanwhile the overlay does not cover them.
    removeFromSuperview();
    // Off the window, the overlay needs another owner while it waits, so the callback captures it
    // strongly.
    auto self = std::static_pointer_cast<AlertView>(sharedView());
    ShortMessageSlot::request(self, text, [self] { self->showMessage(); });
}

void AlertView::showMessage() {
    // A message is read, not waited for: a tap meant for the screen under it reaches the screen.
    setUserInteractionEnabled(false);
    putOnWindow();
    endView_->setHidden(false);
    // An earlier fade leaves the bar at 0.1, so full strength is set again for each message.
    endView_->setAlpha(0.7f);
    // The timer and the fade's end hold the overlay weakly, so a pending one does not prolong its
    // life.
    std::weak_ptr<View> weakSelf = sharedView();
    // The bar stays at full strength while it is read; only then does it fade.
    RunLoop::main().schedule(ShortMessageSlot::readingSeconds(endLabel_->text()), [weakSelf] {
        auto self = std::static_pointer_cast<AlertView>(weakSelf.lock());
        // An overlay that is gone or already off its window has nothing left to fade. Otherwise,
        // with a reading time of 1.5 s and a fade of 0.5 s, stopAction runs after about 2 s.
        if (!self || !self->superview()) return;
        Animation::animate(
            kFade, 0, AnimationCurve::EaseInOut, [&] { self->endView_->setAlpha(0.1f); },
            [weakSelf](bool) {
                if (auto alive = std::static_pointer_cast<AlertView>(weakSelf.lock())) alive->stopAction();
            });
    });
}

void AlertView::showTheEndViewWithText(const std::string& text) {
    putOnWindow();
    showEndViewWithText(text);
}

void AlertView::stopAction() {
    // The window may be the last owner, and release still needs this after the removal. The slot
    // is given back second, so the next message starts with this overlay already gone.
    auto keep = sharedView();
    removeFromSuperview();
    ShortMessageSlot::release(this);
}

}  // namespace paperlark
