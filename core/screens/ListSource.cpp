#include "core/screens/ListSource.h"

#include <algorithm>

#include "core/data/Services.h"
#include "core/net/ServletAddress.h"
#include "core/screens/OfflineCopy.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

using platform::Json;

namespace {

bool listSourceIsOnline() {
    auto device = services::device();
    return device ? device->isConnect() : true;
}

}  // namespace

std::shared_ptr<ListSource> ListSource::create(Parameters parameters) {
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
    if (listener_) listener_(change);
}

void ListSource::start() {
    Json copy = OfflineCopy::read(offlineCopyName_);
    if (OfflineCopy::isFromToday(copy)) {
        // Today's copy stands in for the first pages; fetchMore goes on from where it ends.
        Json all = OfflineCopy::rows(copy);
        total_ = OfflineCopy::total(copy);
        keptRows_ = 0;
        if (total_ > pageSize_ && long(all.size()) > pageSize_) all.erase(all.begin() + pageSize_, all.end());
        setRows(all);
        hasMore_ = total_ > pageSize_;
        nextPage_ = hasMore_ ? 1 : 0;
        tell(Change::Loaded);
        return;
    }
    if (!listSourceIsOnline()) {
        keptRows_ = 0;
        setRows(OfflineCopy::rows(copy));
        failure_ = NTDataService::kOfflineMessage;
        tell(Change::Offline);
        return;
    }
    request(0);
}

void ListSource::refresh() {
    if (loading_) return;
    request(0);
}

void ListSource::reload() {
    request(0);
}

void ListSource::setRow(std::size_t index, Json row) {
    if (index < rows_.size()) rows_[index] = std::move(row);
}

void ListSource::fetchMore() {
    if (!hasMore_ || loading_) return;
    request(nextPage_);
}

void ListSource::fetchNext() {
    request(nextPage_);
}

void ListSource::stop() {
    interrupted_ = false;
    if (!loading_) return;
    loading_ = false;
    ++generation_;
    auto cancel = std::move(cancel_);
    cancel_ = nullptr;
    if (cancel) cancel();
}

bool ListSource::interrupt() {
    if (!loading_) return false;
    stop();
    interrupted_ = true;
    return true;
}

void ListSource::resume() {
    if (!interrupted_) return;
    interrupted_ = false;
    request(requestedPage_, keptRows_);
}

void ListSource::request(long pageIndex, std::optional<std::size_t> keep) {
    stop();
    requestedPage_ = pageIndex;
    keptRows_ = keep ? std::min(*keep, rows_.size()) : pageIndex == 0 ? 0 : rows_.size();
    loading_ = true;
    const unsigned long id = ++generation_;
    std::weak_ptr<ListSource> weak = weak_from_this();
    // Answers of a request that was stopped or replaced are dropped.
    auto done = [weak, id](const NTDataService::Outcome& outcome) {
        auto source = weak.lock();
        if (source && source->generation_ == id && source->loading_) source->answered(outcome);
    };
    auto cached = [weak, id](const Json& reply) {
        auto source = weak.lock();
        if (source && source->generation_ == id && source->loading_) source->cached(reply);
    };
    const Json params = parameters_ ? parameters_(pageIndex) : Json::object();
    std::function<void()> cancel;
    if (fetch_) {
        cancel = fetch_(params, done, cached);
    } else {
        auto service = NTDataService::initTheService();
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
    if (storedReplyAlwaysShows_ || (pageRows.is_array() && !pageRows.empty())) setRows(pageRows);
}

void ListSource::answered(const NTDataService::Outcome& outcome) {
    auto keep = shared_from_this();
    loading_ = false;
    // The request's closure goes after this call: it may be what is answering.
    auto finished = std::move(cancel_);
    cancel_ = nullptr;
    if (!outcome.succeeded()) {
        failure_ = *outcome.failure;
        // The rows may no longer end where the next page starts.
        if (requestedPage_ > 0) hasMore_ = false;
        if (!offlineCopyName_.empty()) {
            // The last rows written for this list, whatever their day.
            keptRows_ = 0;
            Json copy = OfflineCopy::read(offlineCopyName_);
            total_ = OfflineCopy::total(copy);
            setRows(OfflineCopy::rows(copy));
        } else if (keptRead_) {
            keptRows_ = 0;
            setRows(keptRead_());
        }
        tell(Change::Failed);
        return;
    }
    failure_.clear();
    const Json& reply = outcome.reply;
    lastReply_ = reply;
    Json pageRows = pageRowsOf(reply);
    const bool hasTotal = reply.is_object() && reply.contains("numRows");
    total_ = platform::jsonInt(reply, "numRows");
    nextPage_ = requestedPage_ + 1;
    setRows(pageRows);
    // A reply without rows or without a total ends paging.
    hasMore_ = pageRows.is_array() && !pageRows.empty() && (long long)rows_.size() < total_;
    lastUpdated_ = platform::RunLoop::main().clock().wallTime();
    if (!offlineCopyName_.empty())
        OfflineCopy::write(offlineCopyName_, rows_, hasTotal ? std::optional<long long>(total_) : std::nullopt);
    if (keptWrite_) keptWrite_(rows_);
    tell(Change::Loaded);
}

void ListSource::setRows(const Json& pageRows) {
    Json out = Json::array();
    for (std::size_t i = 0; i < keptRows_ && i < rows_.size(); ++i) out.push_back(rows_[i]);
    if (pageRows.is_array())
        for (const auto& row : pageRows) out.push_back(row);
    rows_ = std::move(out);
    tell(Change::Rows);
}

}  // namespace paperlark
