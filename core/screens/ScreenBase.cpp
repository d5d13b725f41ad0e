#include "core/screens/ScreenBase.h"

#include "core/screens/Navigator.h"
#include "core/views/NTBarBtnView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ShortMessageSlot.h"

namespace paperlark {

void ScreenBase::addBackButton() {
    auto bar = NTBarBtnView::initWithFrame({0, 0, 44, 44}, kBackImage, kBackImagePressed);
    addAction(*bar->BarBtn(), &ScreenBase::backAction);
    navigationItem()->setLeftBarButtonItems(bar->items());
}

void ScreenBase::backAction() {
    leaving_ = true;
    navigator()->pop(self<platform::ViewController>(), true);
}

void ScreenBase::showWaitViewWith(const std::string& text) {
    if (!waitingView_) waitingView_ = platform::ProgressOverlay::create();
    waitingView_->showWaiting(text, overlayHost());
}

void ScreenBase::hideWaitView() {
    if (waitingView_) waitingView_->hide();
}

void ScreenBase::showEndText(const std::string& text, double seconds) {
    // A message already shown or waiting keeps its turn: the new one gets an overlay of its own.
    const bool holdsMessage = waitingView_ && waitingView_->mode() == platform::ProgressOverlay::Mode::Text &&
                              (waitingView_->isShowing() || platform::ShortMessageSlot::isWaiting(waitingView_.get()));
    if (!waitingView_ || holdsMessage) waitingView_ = platform::ProgressOverlay::create();
    if (waitingView_->showText(text, overlayHost())) waitingView_->hideAfterDelay(seconds);
}

void ScreenBase::showAlert(const std::string& title, const std::string& message) {
    platform::AlertView::create(title, message, {}, "确定")->show();
}

double ScreenBase::secondsSinceAppeared() const {
    return appearedAt_ < 0 ? 0 : platform::RunLoop::main().now() - appearedAt_;
}

ScreenBase::ScreenBase() : context_(AppContext::installed()) {}

std::shared_ptr<AppContext> ScreenBase::context() const {
    if (auto made = context_.lock()) return made;
    return AppContext::installed();
}

std::shared_ptr<AppContext> contextOf(const std::shared_ptr<platform::ViewController>& screen) {
    if (auto own = std::dynamic_pointer_cast<ScreenBase>(screen)) return own->context();
    return AppContext::installed();
}

std::shared_ptr<Navigator> ScreenBase::navigator() const {
    return context()->navigator();
}

void ScreenBase::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    leaving_ = false;
    appearedAt_ = platform::RunLoop::main().now();
    for (auto& name : pageNames_) platform::AnalyticsClient::shared().beginLogPageView(name);
}

void ScreenBase::viewWillDisappear(bool animated) {
    for (auto& name : pageNames_) platform::AnalyticsClient::shared().endLogPageView(name);
    ViewController::viewWillDisappear(animated);
}

}  // namespace paperlark
