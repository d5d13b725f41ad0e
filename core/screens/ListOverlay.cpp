#include "core/screens/ListOverlay.h"

#include "core/screens/ListFailure.h"
#include "core/screens/ScreenBase.h"
#include "core/views/ColorUtils.h"
#include "core/views/ListFailureNotice.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace paperlark {

using namespace platform;

void ListOverlay::emptyText(const std::string& text) {
    // A list whose words change with what it lists keeps its one label.
    if (empty_) {
        empty_->setText(text);
        return;
    }
    auto screen = screen_.lock();
    if (!screen) return;
    auto view = screen->view();
    empty_ = Label::create({20, 120, view->bounds().width() - 40, 60});
    empty_->setText(text);
    empty_->setNumberOfLines(0);
    empty_->setTextAlignment(TextAlignment::Center);
    empty_->setFont(Font::systemFontOfSize(15));
    empty_->setTextColor(colorWithHexString("#AAAAAA"));
    empty_->setHidden(true);
    view->addSubview(empty_);
}

void ListOverlay::spinner() {
    auto screen = screen_.lock();
    if (!screen) return;
    auto view = screen->view();
    spinner_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    spinner_->setCenter({view->bounds().width() / 2, 60});
    spinner_->setHidden(true);
    view->addSubview(spinner_);
}

void ListOverlay::followEmpty(const ListSource& source) {
    // Only an answer without rows makes the list empty: not the wait for the first one, nor a failure.
    if (empty_) empty_->setHidden(!source.answeredEmpty());
}

void ListOverlay::startSpinner() {
    if (!spinner_) return;
    spinner_->setHidden(false);
    spinner_->startAnimating();
}

void ListOverlay::stopSpinner() {
    if (!spinner_) return;
    spinner_->stopAnimating();
    spinner_->setHidden(true);
}

void ListOverlay::sayFailure(const ListSource& source) {
    const std::string text = failureText_ ? failureText_(source.failure()) : source.failure();
    if (auto screen = screen_.lock(); screen && !text.empty()) screen->showEndText(text);
}

void ListOverlay::followFailure(ScrollView& list, const ListSource& source, ListSource::Change change,
                                bool othersHaveRows) {
    if (!failureNotice_) return;
    if (othersHaveRows)
        ListFailureNotice::hide(list);
    else
        followLoadFailure(list, source, change, noticeTop_);
}

void ListOverlay::otherHasRows(ScrollView& list) {
    if (failureNotice_) ListFailureNotice::hide(list);
}

}  // namespace paperlark
