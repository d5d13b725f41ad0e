/*
 * Shows a box with a spinner or a short text over a host view. A wait goes on screen directly
 * through showIn, while a text is handed to ShortMessageSlot, whose callback calls showIn when its
 * turn comes. mode_ decides the layout and how delays are treated, and hideDelay_ carries a delay
 * asked for before the text shows. hide stops the timer, gives up the slot and, if the box was on
 * screen, calls onHidden_.
 */
#include "platform/ui/ProgressOverlay.h"

#include <algorithm>

#include "platform/foundation/Hush.h"
#include "platform/ui/PresentationHost.h"
#include "platform/ui/ShortMessageSlot.h"

namespace platform {

std::shared_ptr<ProgressOverlay> ProgressOverlay::create() {
    auto overlay = std::shared_ptr<ProgressOverlay>(new ProgressOverlay());
    overlay->addSubview(overlay->box_);
    overlay->box_->addSubview(overlay->indicator_);
    overlay->box_->addSubview(overlay->label_);
    return overlay;
}

ProgressOverlay::ProgressOverlay()
    : View({}),
      box_(View::create()),
      indicator_(ActivityIndicator::create(ActivityIndicatorStyle::WhiteLarge)),
      label_(Label::create()) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    box_->setBackgroundColor(Color::black().withAlpha(0.8f));
    box_->layer()->setCornerRadius(10);
    label_->setTextColor(Color::white());
    label_->setFont(Font::boldSystemFontOfSize(16));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
}

ProgressOverlay::~ProgressOverlay() {
    cancelPendingHide();
    ShortMessageSlot::releaseGone(this);
}

void ProgressOverlay::cancelPendingHide() {
    if (pendingHide_) RunLoop::main().cancel(pendingHide_);
    // Zero stands for no hide being scheduled.
    pendingHide_ = 0;
}

bool ProgressOverlay::showIn(const std::shared_ptr<View>& host) {
    cancelPendingHide();
    auto target = host ? host : presentationHost();
    if (!target) return false;
    setFrame(target->bounds());
    if (superview() != target) target->addSubview(sharedView());
    target->bringSubviewToFront(sharedView());
    // The text or mode may have changed while the frame stayed the same, so a layout is asked for
    // explicitly.
    setNeedsLayout();
    layoutIfNeeded();
    return true;
}

bool ProgressOverlay::showWaiting(const std::string& text, const std::shared_ptr<View>& host) {
    // A message still waiting for its turn is not shown after all.
    if (mode_ == Mode::Text) ShortMessageSlot::release(this);
    // A delay held for a dropped text must not carry over to a later one.
    hideDelay_ = -1;
    mode_ = Mode::Waiting;
    setUserInteractionEnabled(true);
    label_->setText(text);
    indicator_->startAnimating();
    return showIn(host);
}

// True means the message was requested, not that it is on screen yet.
bool ProgressOverlay::showText(const std::string& text, const std::shared_ptr<View>& host) {
    if (Hush::active()) {
        // Told already: the wait is over and nothing more is said.
        hide();
        return false;
    }
    cancelPendingHide();
    auto target = host ? host : presentationHost();
    if (!target) return false;
    // Read before mode_ changes, since afterwards a waiting box could not be told from a text.
    // Taking that box away below does not call onHidden_, unlike hide.
    const bool wasWaitingBox = mode_ == Mode::Waiting && isShowing();
    mode_ = Mode::Text;
    // A message is read, not waited for: the screen stays usable under it while it stays up.
    setUserInteractionEnabled(false);
    label_->setText(text);
    indicator_->stopAnimating();
    // The waiting box makes way: its message may have to wait for the ones on screen.
    if (wasWaitingBox) removeFromSuperview();
    // Held while it waits: the screen may have moved on to another overlay.
    auto self = std::static_pointer_cast<ProgressOverlay>(sharedView());
    // The host is held weakly, as it may go away while the message waits. If it has gone, has left
    // its window or the overlay is no longer in text mode, the callback gives the slot back
    // without showing anything.
    std::weak_ptr<View> weakHost = target;
    ShortMessageSlot::request(self, text, [self, weakHost] {
        auto on = weakHost.lock();
        if (!on || !on->window() || self->mode_ != Mode::Text || !self->showIn(on)) {
            ShortMessageSlot::release(self.get());
            return;
        }
        // hideAfterDelay stored this while the text was waiting; a negative value means no delay
        // was asked for.
        if (self->hideDelay_ >= 0) self->scheduleHide(self->hideDelay_);
    });
    return true;
}

void ProgressOverlay::hide() {
    cancelPendingHide();
    hideDelay_ = -1;
    const bool waited = ShortMessageSlot::isWaiting(this);
    if (!isShowing()) {
        // A text waiting for its turn has no superview yet, so its request is withdrawn here,
        // without calling onHidden_.
        if (waited) ShortMessageSlot::release(this);
        return;
    }
    // Removal may drop the last other reference, so this one keeps the overlay alive for the lines
    // after it.
    auto self = sharedView();
    indicator_->stopAnimating();
    removeFromSuperview();
    ShortMessageSlot::release(this);
    if (onHidden_) onHidden_();
}

void ProgressOverlay::hideAfterDelay(double seconds) {
    cancelPendingHide();
    // A message stays until it can be read; the delay counts from when it shows.
    if (mode_ == Mode::Text) seconds = std::max(seconds, ShortMessageSlot::readingSeconds(label_->text()));
    if (mode_ == Mode::Text && ShortMessageSlot::isWaiting(this)) {
        // Only stored here; the callback in showText starts the timer. Asking for 1 second with a
        // reading time of 3 stores 3.
        hideDelay_ = seconds;
        return;
    }
    scheduleHide(seconds);
}

void ProgressOverlay::scheduleHide(double seconds) {
    hideDelay_ = -1;
    // A weak pointer, so that a scheduled hide does not keep the overlay alive.
    std::weak_ptr<View> weak = sharedView();
    pendingHide_ = RunLoop::main().schedule(seconds, [weak] {
        if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock())) {
            // The task is already running, so its id is cleared before hide would try to cancel
            // it.
            self->pendingHide_ = 0;
            self->hide();
        }
    });
}

void ProgressOverlay::layoutSubviews() {
    // Bounds 320 wide give a maxWidth of 240 and a text limit of 208; at 100 wide the floor of 60
    // leaves 28 for the text.
    const float padding = 16, maxWidth = std::max(60.f, bounds().width() - 80);
    Size text = label_->text().empty() ? Size{} : label_->sizeThatFits({maxWidth - 2 * padding, 0});
    bool spinner = mode_ == Mode::Waiting;
    float indicatorSide = spinner ? indicator_->frame().width() : 0;
    float width = std::max({text.width, indicatorSide, spinner ? 70.f : 0.f}) + 2 * padding;
    // A spinner of side 40 and a text 20 high give 16 + 40 + 8 + 20 + 16 = 100. The spinner's
    // centre is then at 36 and the label starts at 64, 8 below the spinner.
    float height = padding + indicatorSide + (spinner && text.height > 0 ? 8 : 0) + text.height + padding;
    Rect b = bounds();
    box_->setFrame({(b.width() - width) / 2, (b.height() - height) / 2, width, height});
    indicator_->setCenter({width / 2, padding + indicatorSide / 2});
    label_->setFrame({padding, height - padding - text.height, width - 2 * padding, text.height});
}

}  // namespace platform
