/*
 * Joins a pull-to-refresh view to a list. Scroll events are handed on to the view, which calls
 * back here to start a load, to ask whether one still runs and for the time to show. The binding
 * is held weakly, so once it is gone the header starts no load, reports none running and leaves
 * the view as it is.
 */
#include "core/screens/PullDownHeader.h"

#include "core/screens/ListBinding.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<PullDownHeader> PullDownHeader::create(const std::shared_ptr<ListBinding>& binding,
                                                       bool firstPageOnly) {
    auto header = std::shared_ptr<PullDownHeader>(new PullDownHeader(binding, firstPageOnly));
    ScrollView& list = binding->view();
    const Rect bounds = list.bounds();
    // The frame begins one list height above the content's origin: bounds of 320 by 480 give {0,
    // -480, 320, 480}, so the header's bottom edge meets the top of the content.
    header->view_ = PullRefreshTableHeaderView::initWithFrame({0, -bounds.height(), bounds.width(), bounds.height()});
    // This pointer shares the header's ownership but points at its delegate base, which is
    // inherited privately and so can be converted to only inside this class.
    header->view_->setDelegate(std::shared_ptr<PullRefreshTableHeaderDelegate>(header, header.get()));
    list.addSubview(header->view_);
    return header;
}

PullDownHeader::~PullDownHeader() = default;

void PullDownHeader::showRefreshing() {
    if (auto binding = binding_.lock(); binding && binding->isLoading())
        view_->startAnimatingWithScrollView(binding->view());
}

void PullDownHeader::showRefreshingSoon() {
    RunLoop::main().post([weak = weak_from_this()] {
        // The task holds the header weakly, so one destroyed before the next turn is skipped.
        auto header = weak.lock();
        auto binding = header ? header->binding_.lock() : nullptr;
        if (binding && binding->headerWaits()) header->view_->startAnimatingWithScrollView(binding->view());
    });
}

void PullDownHeader::scrolled(ScrollView& list) {
    view_->pullRefreshScrollViewDidScroll(list);
}

void PullDownHeader::endedDragging(ScrollView& list) {
    view_->pullRefreshScrollViewDidEndDragging(list);
}

void PullDownHeader::finished() {
    if (auto binding = binding_.lock()) view_->pullRefreshScrollViewDataSourceDidFinishedLoading(binding->view());
}

void PullDownHeader::finishedSoon() {
    RunLoop::main().post([weak = weak_from_this()] {
        if (auto header = weak.lock()) header->finished();
    });
}

void PullDownHeader::pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView&) {
    // A set handler replaces the refresh: the binding is then not asked to load from here.
    if (pulled_) {
        pulled_();
    } else if (auto binding = binding_.lock()) {
        binding->refresh();
    }
}

bool PullDownHeader::pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView&) {
    auto binding = binding_.lock();
    return binding && binding->headerWaits();
}

std::optional<double> PullDownHeader::pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) {
    if (lastUpdated_) return lastUpdated_();
    auto binding = binding_.lock();
    return binding && binding->source() ? binding->source()->lastUpdated() : std::nullopt;
}

}  // namespace paperlark
