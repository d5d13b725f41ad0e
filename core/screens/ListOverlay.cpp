/*
 * Puts a list's empty words, spinner and failure texts over its screen and takes them away as its
 * source changes. The label and the spinner are added to the screen's view hidden; later calls
 * toggle them and do nothing where none was set up. The screen is held weakly, so a call that
 * needs it after it is gone shows nothing. An end text said over the window is remembered with its
 * failure, so that the notice in the list can replace it.
 */
#include "core/screens/ListOverlay.h"

#include "core/screens/ListFailure.h"
#include "core/screens/ScreenBase.h"
#include "core/views/AlertView.h"
#include "core/views/ColorUtils.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/ViewDisplay.h"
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
    // Hidden until followEmpty() sees an answer without rows, or the words would show during the
    // first load.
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
    // ListSource leaves its failure empty when it was told already; without a failureText_ nothing
    // is said then.
    const std::string text = failureText_ ? failureText_(source.failure()) : source.failure();
    auto screen = screen_.lock();
    if (!screen || text.empty()) return;
    if (!overTheWindow_) return screen->showEndText(text);
    // Under a page opened from it, the list would speak over whatever that page says of its own.
    if (screen->isCovered() || !screen->context()) return;
    auto message = AlertView::initTheAlert(ViewDisplay::of(*screen->context()));
    message->showTheEndViewWithText(text);
    said_ = message;
    // The source's own words are kept, not the text shown: giveWayToNotice() compares them with
    // source.failure(), which a reworded text would not match.
    saidFailure_ = source.failure();
}

void ListOverlay::giveWayToNotice(const ListSource& source) {
    auto said = std::dynamic_pointer_cast<AlertView>(said_.lock());
    // An alert already gone, or one that tells of another failure, is left alone.
    if (!said || saidFailure_ != source.failure()) return;
    said->stopAction();
    said_.reset();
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
