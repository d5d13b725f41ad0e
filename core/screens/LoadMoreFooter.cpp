/*
 * Connects a table's pull-up footer view to the list that supplies its rows. Drags pass through a
 * gate to the view, whose trigger comes back here and asks either the screen's own paging or the
 * binding for the next page. When a load ends, the same paging source decides whether the footer
 * shows, and that visibility in turn feeds the gate for later drags.
 */
#include "core/screens/LoadMoreFooter.h"

#include "core/screens/ListBinding.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<LoadMoreFooter> LoadMoreFooter::create(const std::shared_ptr<ListBinding>& binding,
                                                       std::shared_ptr<TableView> table, const Rect& frame,
                                                       bool keepOnFailure) {
    auto footer =
        std::shared_ptr<LoadMoreFooter>(new LoadMoreFooter(binding, std::move(table), frame.height(), keepOnFailure));
    footer->view_ = LoadMoreTableFooterView::initWithFrame(frame);
    // The aliasing pointer shares the footer's own reference count, so no second owner is created
    // for the same object.
    footer->view_->setDelegate(std::shared_ptr<LoadMoreTableFooterDelegate>(footer, footer.get()));
    footer->view_->setHidden(true);
    footer->table_->addSubview(footer->view_);
    return footer;
}

LoadMoreFooter::~LoadMoreFooter() = default;

bool LoadMoreFooter::offersMore() const {
    if (offers_) return offers_();
    auto binding = binding_.lock();
    return binding && binding->source() && binding->source()->canFetchMore();
}

bool LoadMoreFooter::follows() const {
    if (follows_) return follows_();
    if (quietWhileLoading_ && view_->isLoading()) return false;
    return shown() || (offers_ && offers_());
}

void LoadMoreFooter::scrolled(ScrollView& table) {
    if (follows()) view_->pullRefreshScrollViewDidScroll(table);
}

void LoadMoreFooter::endedDragging(ScrollView& table) {
    if (follows()) view_->pullRefreshScrollViewDidEndDragging(table);
}

bool LoadMoreFooter::loadEnded(bool failed) {
    // With keepOnFailure_ false, a failed load hides the footer even if a page remains; drags then
    // pass only through follows_ or offers_.
    const bool show = offersMore() && (!failed || keepOnFailure_);
    view_->setHidden(!show);
    return show;
}

void LoadMoreFooter::finished(bool later) {
    if (!later) {
        view_->pullRefreshScrollViewDataSourceDidFinishedLoading(*table_);
        return;
    }
    // The weak capture lets the footer go before the turn runs; the nested call uses later =
    // false, so it finishes without posting again.
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto footer = weak.lock()) footer->finished();
    });
}

void LoadMoreFooter::place() {
    const float height = underRows_ ? underRows_() : height_;
    // Content 900 high puts the footer's top at y = 900, directly below the last row.
    view_->setFrame({0, table_->contentSize().height, table_->bounds().width(), height});
}

void LoadMoreFooter::rowsChanged() {
    if (underRows_) place();
}

void LoadMoreFooter::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    if (!follows()) return;
    auto binding = binding_.lock();
    if (ask_) {
        ask_();
        return;
    }
    if (binding) binding->more();
}

}  // namespace paperlark
