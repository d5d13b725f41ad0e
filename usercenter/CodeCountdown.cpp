/*
 * Drives the button and number field through a code request: hold blocks taps while the request
 * runs, start sets a repeating timer going, and each tick lowers the count until the last one
 * restores both. The starting number comes from setLastTime, which has to be called before start,
 * because start leaves the count untouched.
 */
#include "usercenter/CodeCountdown.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<CodeCountdown> CodeCountdown::create(std::shared_ptr<Button> button, std::string format) {
    return std::shared_ptr<CodeCountdown>(new CodeCountdown(std::move(button), std::move(format)));
}

CodeCountdown::~CodeCountdown() {
    stop();
}

void CodeCountdown::hold() {
    button_->setUserInteractionEnabled(false);
    if (disablesButton_) button_->setEnabled(false);
}

void CodeCountdown::start(std::shared_ptr<void> keepAlive) {
    // A timer still running is ended first; two together would take two seconds off per second.
    stop();
    if (auto code = codeField_.lock(); code && code->isEnabled() && code->window()) code->becomeFirstResponder();
    std::weak_ptr<CodeCountdown> weak = shared_from_this();
    // The closure holds the countdown weakly, so the timer alone can't keep it alive, but it owns
    // keepAlive.
    timer_ = Timer::scheduledTimer(1.0, true, [weak, keepAlive = std::move(keepAlive)] {
        if (auto self = weak.lock()) self->timerFired();
    });
}

bool CodeCountdown::isRunning() const {
    auto timer = timer_.lock();
    return timer && timer->isValid();
}

void CodeCountdown::timerFired() {
    --lastTime_;
    auto field = field_.lock();
    // From 3, the ticks show 2 and 1, and the third restores the button.
    if (lastTime_ >= 1) {
        std::string title = format_;
        if (auto at = title.find("%d"); at != std::string::npos) title.replace(at, 2, std::to_string(lastTime_));
        button_->setTitle(title, StateNormal);
        button_->setTitleColor(Color::gray(), StateNormal);
        button_->setUserInteractionEnabled(false);
        if (field) field->setEnabled(false);
        return;
    }
    free();
    if (field) field->setEnabled(true);
    button_->setTitle(kCodeTitle, StateNormal);
    button_->setTitleColor(Color::white(), StateNormal);
    stop();
}

void CodeCountdown::free() {
    button_->setEnabled(true);
    button_->setUserInteractionEnabled(true);
}

void CodeCountdown::stop() {
    if (auto timer = timer_.lock()) timer->invalidate();
    timer_.reset();
}

}  // namespace paperlark
