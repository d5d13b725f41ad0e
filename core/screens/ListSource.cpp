#include "core/screens/ListSource.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/data/Services.h"
#include "core/net/ServletAddress.h"
#include "core/screens/OfflineCopy.h"
#include "platform/foundation/Hush.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

namespace {
constexpr std::string_view kListSourceThread = "a list source";
}  // namespace

using platform::Json;

std::shared_ptr<ListSource> ListSource::create(Parameters parameters) {
    platform::assertMainThread(kListSourceThread);
    return std::shared_ptr<ListSource>(new ListSource(std::move(parameters)));
}

ListSource::~ListSource() {
    stop();
}

Json ListSource::pageRowsOf(const Json& reply) const {
    if (rowsOfReply_) return rowsOfReply_(reply);
    if (!reply.is_object() || !reply.contains("obj") || !reply["obj"].is_array()) return nullptr;
    return reply["obj"];
}

void ListSource::tell(Change change) {
    if (change == Change::Failed || change == Change::Offline) failedLast_ = true;
    if (change == Change::Loaded) failedLast_ = false;
    if (listener_) listener_(change);
}

void ListSource::start() {
    platform::assertMainThread(kListSourceThread);
    Json copy = OfflineCopy::read(offlineCopyName_);
    // A copy without rows stands for nothing: the list is asked for (offline, that says why) rather than
    // shown as empty on the word of an earlier answer.
    if (OfflineCopy::isFromToday(copy) && !OfflineCopy::rows(copy).empty()) {
        // Today's copy stands in for the first pages; fetchMore goes on from where it ends.
        Json all = OfflineCopy::rows(copy);
        total_ = OfflineCopy::total(copy);
        totalKnown_ = copy.is_object() && copy.contains("num");
        keptRows_ = 0;
        if (total_ > pageSize_ && long(all.size()) > pageSize_) all.erase(all.begin() + pageSize_, all.end());
        setRows(std::move(all));
        answeredEmpty_ = rows_.empty();
        hasMore_ = total_ > pageSize_;
        nextPage_ = hasMore_ ? 1 : 0;
        tell(Change::Loaded);
        return;
    }
    if (const auto device = device_.lock(); device && !device->isConnect()) {
        keptRows_ = 0;
        setRows(OfflineCopy::rows(copy));
        failure_ = NTDataService::kOfflineMessage;
        answeredEmpty_ = false;
        tell(Change::Offline);
        return;
    }
    request(0);
}

void ListSource::refresh() {
    platform::assertMainThread(kListSourceThread);
    if (loading_) return;
    request(0);
}

void ListSource::reload() {
    platform::assertMainThread(kListSourceThread);
    request(0);
}

void ListSource::reloadShownPages() {
    platform::assertMainThread(kListSourceThread);
    // The pages shown (a next page under way is asked for again by the reader's next pull).
    const long pages = std::max<long>(1, nextPage_);
    request(0);
    if (pages > 1 && loading_ && !rowsOfReply_) refill_ = Refill{generation_, pages, Json::array()};
}

void ListSource::startOver() {
    platform::assertMainThread(kListSourceThread);
    request(0, std::nullopt, true);
}

void ListSource::setRow(std::size_t index, Json row) {
    platform::assertMainThread(kListSourceThread);
    if (index < rows_.size()) rows_[index] = std::move(row);
}

void ListSource::replaceRows(Json rows) {
    keptRows_ = 0;
    setRows(std::move(rows));
}

void ListSource::fetchMore() {
    platform::assertMainThread(kListSourceThread);
    if (!hasMore_ || loading_) return;
    request(nextPage_);
}

void ListSource::fetchNext() {
    platform::assertMainThread(kListSourceThread);
    request(nextPage_);
}

void ListSource::stop() {
    platform::assertMainThread(kListSourceThread);
    interrupted_ = false;
    if (!loading_) return;
    loading_ = false;
    ++generation_;
    auto cancel = std::move(cancel_);
    cancel_ = nullptr;
    if (cancel) cancel();
}

bool ListSource::interrupt() {
    platform::assertMainThread(kListSourceThread);
    if (!loading_) return false;
    stop();
    interrupted_ = true;
    return true;
}

void ListSource::resume() {
    platform::assertMainThread(kListSourceThread);
    if (!interrupted_) return;
    interrupted_ = false;
    request(requestedPage_, keptRows_);
}

void ListSource::request(long pageIndex, std::optional<std::size_t> keep, bool otherQuery) {
    stop();
    refill_.reset();
    rowsOfOtherQuery_ = otherQuery;
    requestedPage_ = pageIndex;
    keptRows_ = keep ? std::min(*keep, rows_.size()) : pageIndex == 0 ? 0 : rows_.size();
    loading_ = true;
    if (pageIndex == 0 && std::exchange(failedLast_, false)) {
        // The list is asked for again: what the last failure left drawn goes while it is on its way (a
        // list says why it failed or that it loads, never both).
        failure_.clear();
        tell(Change::Rows);
    }
    send(++generation_, pageIndex, true);
}

void ListSource::send(unsigned long id, long pageIndex, bool withStoredReply) {
    std::weak_ptr<ListSource> weak = weak_from_this();
    // Answers of a request that was stopped or replaced are dropped.
    auto done = [weak, id](const NTDataService::Outcome& outcome) {
        auto source = weak.lock();
        if (source && source->generation_ == id && source->loading_) source->answered(outcome);
    };
    auto cached = [weak, id, withStoredReply](const Json& reply) {
        auto source = weak.lock();
        if (withStoredReply && source && source->generation_ == id && source->loading_) source->cached(reply);
    };
    const Json params = parameters_ ? parameters_(pageIndex) : Json::object();
    std::function<void()> cancel;
    if (fetch_) {
        cancel = fetch_(params, done, cached);
    } else {
        auto service = NTDataService::initTheService();
        service->setListWhateverTheFlag(listWhateverTheFlag_);
        service->DataServiceWithParams(params, servletAddress_.empty() ? ServletAddress::literature() : servletAddress_,
                                       done, cached);
        cancel = [service] { service->requestCancel(); };
    }
    // It may have answered already.
    if (loading_ && generation_ == id) cancel_ = std::move(cancel);
}

void ListSource::cached(const Json& reply) {
    if (storedReplyOnlyWhileEmpty_ && !rows_.empty()) return;
    Json pageRows = pageRowsOf(reply);
    if (offlineCopyWhileWaiting_ && !pageRows.is_array() && rows_.empty()) {
        const Json copy = OfflineCopy::read(offlineCopyName_);
        if (!copy.is_null()) pageRows = pageRowsOf(Json{{"obj", OfflineCopy::rows(copy)}});
    }
    if (storedReplyAlwaysShows_ || (pageRows.is_array() && !pageRows.empty())) setRows(std::move(pageRows));
}

void ListSource::answered(const NTDataService::Outcome& answer) {
    auto keep = shared_from_this();
    loading_ = false;
    // The request's closure goes after this call: it may be what is answering.
    auto finished = std::move(cancel_);
    cancel_ = nullptr;
    std::optional<NTDataService::Outcome> pages;
    if (refill_ && refill_->generation == generation_) {
        if (answer.failure) {
            // The pages shown stay shown: a failure of any of them fails the reload as a whole.
            refill_.reset();
            requestedPage_ = 0;
        } else {
            auto all = refilled(answer.reply);
            if (!all) return;  // the next page is on its way
            pages = NTDataService::Outcome{std::move(*all), std::nullopt};
        }
    }
    const NTDataService::Outcome& outcome = pages ? *pages : answer;
    if (outcome.failure) {
        // A failure told already (a refusal of the reader's key, which the session tells) leaves no
        // words of the list's own: neither its short message nor its empty page says it again.
        failure_ = platform::Hush::active() ? std::string() : *outcome.failure;
        answeredEmpty_ = false;
        // A failed next page keeps the rows shown and the page to ask for: asking again retries it.
        if (requestedPage_ > 0) {
            if (rows_.size() > keptRows_) setRows(Json::array());  // a stored copy of that page goes too
            tell(Change::Failed);
            return;
        }
        showKeptRows();
        tell(Change::Failed);
        return;
    }
    failure_.clear();
    const Json& reply = outcome.reply;
    lastReply_ = reply;
    lastUpdated_ = platform::RunLoop::main().clock().wallTime();
    // The page's rows are moved out of the kept reply rather than held twice.
    Json pageRows = nullptr;
    if (!rowsOfReply_ && lastReply_.is_object() && lastReply_.contains("obj") && lastReply_["obj"].is_array()) {
        pageRows = std::move(lastReply_["obj"]);
        lastReply_.erase("obj");
    } else {
        pageRows = pageRowsOf(reply);
    }
    if (!pageRows.is_array()) {
        if (std::exchange(rowsOfOtherQuery_, false)) {
            // The rows shown answered another query: this one's answer has none.
            keptRows_ = 0;
            total_ = 0;
            totalKnown_ = false;
            hasMore_ = false;
            nextPage_ = 0;
            setRows(Json::array());
            answeredEmpty_ = true;
            tell(Change::Loaded);
            return;
        }
        // An acceptance without a list says nothing about the rows: those shown, the offline copy and the
        // kept list stay as they are (a list showing nothing yet shows what was kept), and a next page may
        // be asked for again.
        if (requestedPage_ == 0 && rows_.empty()) showKeptRows();
        tell(Change::Loaded);
        return;
    }
    rowsOfOtherQuery_ = false;
    const bool hasTotal = reply.is_object() && reply.contains("numRows");
    total_ = platform::jsonInt(reply, "numRows");
    totalKnown_ = hasTotal;
    nextPage_ = requestedPage_ + 1;
    const bool pageHasRows = !pageRows.empty();
    setRows(std::move(pageRows));
    answeredEmpty_ = rows_.empty();
    // A reply without rows or without a total ends paging.
    hasMore_ = pageHasRows && (long long)rows_.size() < total_;
    if (!offlineCopyName_.empty())
        OfflineCopy::write(offlineCopyName_, rows_, hasTotal ? std::optional<long long>(total_) : std::nullopt);
    if (keptWrite_) keptWrite_({rows_, hasTotal ? std::optional<long long>(total_) : std::nullopt});
    tell(Change::Loaded);
}

std::optional<Json> ListSource::refilled(const Json& reply) {
    Json pageRows = pageRowsOf(reply);
    const bool pageHasRows = pageRows.is_array() && !pageRows.empty();
    auto& collected = refill_->rows.get_ref<Json::array_t&>();
    if (pageHasRows)
        for (auto& row : pageRows) collected.push_back(std::move(row));
    const long next = requestedPage_ + 1;
    const long long total = platform::jsonInt(reply, "numRows");
    if (pageHasRows && next < refill_->pages && static_cast<long long>(collected.size()) < total) {
        requestedPage_ = next;
        loading_ = true;
        send(generation_, next, false);
        return std::nullopt;
    }
    // All the pages came: they answer as one, the rows shown replaced at once (the next page is the one
    // after the last that came). A page 0 without a list is told as it came.
    Json rows = std::move(refill_->rows);
    refill_.reset();
    if (!reply.is_object() || (requestedPage_ == 0 && !pageRows.is_array())) return reply;
    Json all = reply;
    all["obj"] = std::move(rows);
    return all;
}

void ListSource::showKeptRows() {
    if (!offlineCopyName_.empty()) {
        // The last rows written for this list, whatever their day.
        keptRows_ = 0;
        Json copy = OfflineCopy::read(offlineCopyName_);
        total_ = OfflineCopy::total(copy);
        totalKnown_ = copy.is_object() && copy.contains("num");
        setRows(OfflineCopy::rows(copy));
    } else if (keptRead_) {
        keptRows_ = 0;
        KeptList kept = keptRead_();
        // The total the rows were shown with numbers them as they were.
        if (kept.total) total_ = *kept.total;
        totalKnown_ = kept.total.has_value();
        setRows(std::move(kept.rows));
    }
}

std::optional<std::string> ListSource::rowKey(const Json& row) {
    // A row is known by its item's id; rows without one are never taken for each other.
    for (const char* key : {"itemID", "id"})
        if (auto id = platform::jsonText(row, key); id && !id->empty()) return std::string(key) + ":" + *id;
    return std::nullopt;
}

void ListSource::setRows(Json pageRows) {
    // The kept rows stay where they are and the page is appended in place: a next page costs what the page
    // holds, not what the list holds.
    if (!rows_.is_array()) rows_ = Json::array();
    if (keptRows_ < rows_.size()) {
        rows_.erase(rows_.begin() + std::ptrdiff_t(keptRows_), rows_.end());
        rowKeys_.clear();
        for (const auto& row : rows_)
            if (auto key = rowKey(row)) rowKeys_.insert(std::move(*key));
    }
    if (pageRows.is_array()) {
        rows_.get_ref<Json::array_t&>().reserve(rows_.size() + pageRows.size());
        for (auto& row : pageRows) {
            // A page that repeats rows already shown (the list moved on the server meanwhile) adds only
            // the rows that are new.
            if (auto key = rowKey(row); key && !rowKeys_.insert(std::move(*key)).second) continue;
            rows_.push_back(std::move(row));
        }
    }
    tell(Change::Rows);
}

}  // namespace paperlark
