/*
 * Stands between a ListSource and the parts that show it. Changes of the main source go through
 * changed(), which updates the overlay, reloads the rows or ends the load in header and footer,
 * and calls the screen's hooks around that. Sources beside it go through otherChanged() and share
 * the header but not the footer. In the other direction, drags told by the row adapter reach
 * header and footer. Listeners hold the binding weakly; the handlers that may run hooks hold it
 * strongly until they end.
 */
#include "core/screens/ListBinding.h"

#include <string_view>

#include "core/screens/ScreenBase.h"
#include "platform/foundation/MainThread.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr std::string_view kListBindingThread = "a list binding";
}  // namespace

std::shared_ptr<ListBinding> ListBinding::create(const std::shared_ptr<ScreenBase>& screen,
                                                 std::shared_ptr<ListRows> rows) {
    assertMainThread(kListBindingThread);
    auto binding = std::shared_ptr<ListBinding>(new ListBinding(screen, std::move(rows)));
    // The adapter finds its way back through this link, which can be set only once a shared
    // pointer owns the binding.
    binding->rows_->binding_ = binding;
    return binding;
}

ListBinding::ListBinding(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<ListRows> rows)
    : rows_(std::move(rows)), overlay_(new ListOverlay(screen)), device_(screen->context()->stores().device) {}

ListBinding::~ListBinding() {
    // The source may be held elsewhere: it forgets this binding.
    if (source_) {
        source_->stop();
        source_->setListener({});
    }
}

void ListBinding::setSource(std::shared_ptr<ListSource> source) {
    assertMainThread(kListBindingThread);
    if (source_ == source) return;
    if (source_) {
        source_->stop();
        source_->setListener({});
    }
    source_ = std::move(source);
    if (!source_) return;
    source_->setDevice(device_);
    std::weak_ptr<ListBinding> weak = weak_from_this();
    source_->setListener([weak](ListSource::Change change) {
        if (auto binding = weak.lock()) binding->changed(change);
    });
    // The new source may already have rows, so they are drawn without waiting for it to report.
    changed(ListSource::Change::Rows);
}

void ListBinding::addSource(std::shared_ptr<ListSource> source, std::function<void(ListSource::Change)> changed) {
    assertMainThread(kListBindingThread);
    if (!source) return;
    source->setDevice(device_);
    // An index rather than a pointer: others_ may move its elements as it grows, but nothing is
    // taken out of it, so the index stays right.
    const std::size_t index = others_.size();
    std::weak_ptr<ListBinding> weak = weak_from_this();
    source->setListener([weak, index](ListSource::Change change) {
        if (auto binding = weak.lock()) binding->otherChanged(index, change);
    });
    others_.push_back({std::move(source), std::move(changed)});
}

PullDownHeader& ListBinding::pullDown(bool firstPageOnly) {
    header_ = PullDownHeader::create(shared_from_this(), firstPageOnly);
    return *header_;
}

LoadMoreFooter& ListBinding::loadMore(std::shared_ptr<TableView> table, const Rect& frame, bool keepOnFailure) {
    footer_ = LoadMoreFooter::create(shared_from_this(), std::move(table), frame, keepOnFailure);
    return *footer_;
}

const std::shared_ptr<PullRefreshTableHeaderView>& ListBinding::header() const {
    static const std::shared_ptr<PullRefreshTableHeaderView> none;
    return header_ ? header_->view() : none;
}

const std::shared_ptr<LoadMoreTableFooterView>& ListBinding::footer() const {
    static const std::shared_ptr<LoadMoreTableFooterView> none;
    return footer_ ? footer_->view() : none;
}

const Json& ListBinding::rows() const {
    static const Json none = Json::array();
    return source_ ? source_->rows() : none;
}

// With three rows, 0 to 2 give a row, while -1 and 3 give null. The pointer leads into the
// source's own array.
const Json* ListBinding::row(long index) const {
    return index >= 0 && std::size_t(index) < rows().size() ? &rows()[std::size_t(index)] : nullptr;
}

void ListBinding::start() {
    if (source_) source_->start();
}

// Unlike refresh(), this replaces a running request, skips the willRefresh_ hook and does not ask
// the sources beside the main one.
void ListBinding::load() {
    if (!source_) return;
    overlay_->startSpinner();
    source_->stop();
    source_->refresh();
}

void ListBinding::refresh() {
    // Asked even when the main source is busy or missing: the return below concerns the main one
    // alone.
    for (const auto& other : others_) other.source->refresh();
    if (!source_ || source_->isLoading()) return;
    if (willRefresh_) willRefresh_();
    source_->refresh();
}

void ListBinding::more() {
    if (!source_ || !source_->canFetchMore() || source_->isLoading()) return;
    if (willLoadMore_) willLoadMore_();
    source_->fetchMore();
}

void ListBinding::stop() {
    if (!source_ || !source_->isLoading()) return;
    source_->stop();
    stopped();
}

bool ListBinding::interrupt() {
    if (!source_ || !source_->interrupt()) return false;
    stopped();
    return true;
}

void ListBinding::stopped() {
    overlay_->stopSpinner();
    if (header_) header_->finished();
    if (footer_) footer_->finished();
}

// While page 2 loads, a plain header waits and one made with pullDown(true) does not; a loading
// source beside the main one makes either wait.
bool ListBinding::headerWaits() const {
    for (const auto& other : others_)
        if (other.source->isLoading()) return true;
    return isLoading() && (!header_ || !header_->firstPageOnly() || source_->requestedPage() == 0);
}

void ListBinding::scrolled(ScrollView& view) {
    // A pull may run a hook that lets go of the binding; keep holds it until both parts have been
    // told.
    auto keep = shared_from_this();
    if (header_) header_->scrolled(view);
    if (footer_) footer_->scrolled(view);
}

void ListBinding::endedDragging(ScrollView& view) {
    auto keep = shared_from_this();
    if (header_) header_->endedDragging(view);
    if (footer_) footer_->endedDragging(view);
}

void ListBinding::idleScrolled(ScrollView& view) {
    if (header_ && !headerWaits()) header_->scrolled(view);
}

void ListBinding::idleEndedDragging(ScrollView& view) {
    if (header_ && !headerWaits()) header_->endedDragging(view);
}

void ListBinding::changed(ListSource::Change change) {
    auto keep = shared_from_this();
    if (willChange_) willChange_(change);
    overlay_->followEmpty(*source_);
    if (change == ListSource::Change::Rows) {
        rows_->reload();
        if (footer_) footer_->rowsChanged();
    } else {
        overlay_->stopSpinner();
        if (change == ListSource::Change::Loaded) {
            loadEnded(false);
            // Runs after loadEnded(), so the hook finds header and footer already told.
            if (pageArrived_) pageArrived_();
        } else {
            // Words written where the rows would be are not said again in a short message over them, nor
            // left standing in one a source beside this one said before.
            if (overlay_->noticeSays(*source_, othersHaveRows()))
                overlay_->giveWayToNotice(*source_);
            else
                overlay_->sayFailure(*source_);
            if (change == ListSource::Change::Failed) loadEnded(true);
        }
    }
    overlay_->followFailure(view(), *source_, change, othersHaveRows());
    const bool firstPageOnly = header_ && header_->firstPageOnly();
    // With sources beside the main one, loadEnded() leaves the header alone, so its end is handled
    // here. A header for the first page only ignores a loaded page 2, but a failure of that page
    // still goes on to headerLoadEnded().
    if (!others_.empty() && change != ListSource::Change::Rows &&
        (change != ListSource::Change::Loaded || !firstPageOnly || source_->requestedPage() == 0))
        headerLoadEnded();
    if (changed_) changed_(change);
}

void ListBinding::loadEnded(bool failed) {
    // The header ends only a load it showed (page 0's, or one it spins for): ending a next page it did
    // not show would take the reader back to the first row.
    const bool headerShown =
        header_ && (source_->requestedPage() == 0 ||
                    (!header_->firstPageOnly() && header_->view()->state() == PullRefreshTableHeaderView::Loading));
    // When page 3 has loaded, a plain header in the Loading state ends and one at rest is left
    // alone. If page 3 failed and endsLater_ is set, the header ends either way.
    if (header_ && others_.empty() && (headerShown || (failed && endsLater_))) {
        if (endsLater_ || rows_->headerEndsLater())
            header_->finishedSoon();
        else
            header_->finished();
    }
    if (!footer_) return;
    const bool shown = footer_->loadEnded(failed);
    // The rows hear this only after a success, and before the footer finishes and is placed.
    if (!failed) rows_->pageEnded();
    footer_->finished(endsLater_);
    if (shown) footer_->place();
}

bool ListBinding::othersHaveRows() const {
    for (const auto& other : others_)
        if (!other.source->rows().empty()) return true;
    return false;
}

void ListBinding::otherChanged(std::size_t index, ListSource::Change change) {
    auto keep = shared_from_this();
    // A copy: the hook may add a source.
    const OtherSource other = others_[index];
    if (!other.source->rows().empty()) overlay_->otherHasRows(view());
    if (change == ListSource::Change::Rows) {
        rows_->reload();
    } else {
        headerLoadEnded();
        if (change != ListSource::Change::Loaded) {
            rows_->reload();
            // Nothing said over the main source's words where the rows would be when they tell the same.
            if (!overlay_->noticeSays(*source_, othersHaveRows()) || other.source->failure() != source_->failure())
                overlay_->sayFailure(*other.source);
        }
    }
    // Called last, so the screen's hook finds the rows and the header already handled.
    if (other.changed) other.changed(change);
}

// With two sources loading, the first to end returns here and the last one ends the header. This
// relies on a source no longer counting as loading when it reports its end.
void ListBinding::headerLoadEnded() {
    if (headerWaits()) return;
    if (header_) header_->finishedSoon();
}

}  // namespace paperlark
