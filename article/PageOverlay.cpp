/*
 * Shows waiting boxes and timed messages through one shared overlay, created by whichever call
 * comes first. A waiting box gets no timer here, while a message schedules its own hiding.
 */
#include "article/PageOverlay.h"

namespace paperlark {

void PageOverlay::showWaitViewWith(const std::shared_ptr<platform::View>& host, const std::string& text) {
    if (!overlay_) overlay_ = platform::ProgressOverlay::create();
    overlay_->showWaiting(text, host);
}

void PageOverlay::showEndText(const std::shared_ptr<platform::View>& host, const std::string& text) {
    if (!overlay_) overlay_ = platform::ProgressOverlay::create();
    overlay_->showText(text, host);
    overlay_->hideAfterDelay(kMessageShown);
}

void PageOverlay::hide() {
    if (overlay_) overlay_->hide();
}

}  // namespace paperlark
