/*
 * Sets up the table of a list and passes its scroll events first to the binding, then to the
 * screen's hooks.
 */
#include "core/screens/ListRows.h"

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/View.h"

namespace paperlark {

using namespace platform;

// ---- the table forms

TableRowsBase::TableRowsBase(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<TableView> table)
    : table_(std::move(table)) {
    // The table parameter has been moved from by now, so only table_ may be read here.
    auto view = screen->view();
    if (!table_) {
        table_ = TableView::initWithFrame(view->bounds());
        table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    if (!table_->superview()) view->addSubview(table_);
}

void TableRowsBase::scrollViewDidScroll(ScrollView& scrollView) {
    // The binding is held weakly: without one the screen's hook still runs, and a live one is kept
    // for the whole call.
    auto list = binding();
    if (list) list->scrolled(scrollView);
    if (hooks_.scrolled) hooks_.scrolled(scrollView);
}

void TableRowsBase::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    auto list = binding();
    if (list) list->endedDragging(scrollView);
    if (hooks_.endedDragging) hooks_.endedDragging(scrollView, willDecelerate);
}

void TableRowsBase::scrollViewWillBeginDragging(ScrollView& scrollView) {
    if (hooks_.willBeginDragging) hooks_.willBeginDragging(scrollView);
}

void TableRowsBase::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    // Goes through the drag handler, so both the binding and the endedDragging hook hear of it,
    // with no deceleration to follow.
    if (animationEndsDrag_) scrollViewDidEndDragging(scrollView, false);
}

}  // namespace paperlark
