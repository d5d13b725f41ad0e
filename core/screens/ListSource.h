#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/data/Services.h"
#include "core/net/NTDataService.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The rows of one paged list and how they are fetched, apart from any table: a screen holds one or two
// and draws what they tell it.
//
// start() is the first load: with an offline copy name, a copy written today with rows shows without a
// request, and an offline device shows the copy of any day with the offline failure (an empty copy is no
// answer that the list is empty); otherwise page 0 is asked for. The stored reply of the
// same query shows first, then the service's reply replaces it. refresh() asks for page 0 again;
// fetchMore() asks for the next page while the rows are fewer than the reply's "numRows". A failure keeps
// the service's short message in failure(), and with an offline copy name the rows fall back to the last
// copy written, whatever its day; a failed next page keeps the rows, and asking for the next page again
// retries it. A successful reply with its list is written as today's copy; one without a list changes
// nothing shown or kept. A page repeating rows already held adds only its new rows.
//
// Main thread only. The source may answer before a call that sends a request returns.
class ListSource : public std::enable_shared_from_this<ListSource> {
public:
    // What the source tells its listener.
    enum class Change {
        Rows,     // rows() changed: a stored reply, the service's page or an offline copy
        Loaded,   // a load ended with the service's page or today's copy; canFetchMore() says what follows
        Failed,   // a request failed; failure() says why
        Offline,  // the first load found the device offline: no request was sent; failure() says so
    };
    using Listener = std::function<void(Change)>;
    // The request parameters of a page.
    using Parameters = std::function<platform::Json(long pageIndex)>;
    // The rows of a reply; null when it has none.
    using RowsOfReply = std::function<platform::Json(const platform::Json& reply)>;
    // Sends one request: hands over the stored reply (if any) through cached, then the outcome through done,
    // either possibly before it returns. What it returns stops the request.
    using Fetch = std::function<std::function<void()>(const platform::Json& params, NTDataService::Completion done,
                                                      NTDataService::CachedReply cached)>;

    static std::shared_ptr<ListSource> create(Parameters parameters);
    ~ListSource();
    ListSource(const ListSource&) = delete;
    ListSource& operator=(const ListSource&) = delete;

    // Settings, before start().
    void setParameters(Parameters parameters) { parameters_ = std::move(parameters); }
    // Whose network state the first load asks (the binding hands over its screen's); without one the
    // first load is sent as if online.
    void setDevice(std::weak_ptr<DeviceState> device) { device_ = std::move(device); }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    void setServletAddress(std::string address) { servletAddress_ = std::move(address); }
    void setOfflineCopyName(std::string name) { offlineCopyName_ = std::move(name); }
    void setPageSize(long size) { pageSize_ = size; }
    void setRowsOfReply(RowsOfReply rowsOfReply) { rowsOfReply_ = std::move(rowsOfReply); }
    // While no rows show and the stored reply has none, the offline copy of any day shows until the reply
    // comes.
    void setOfflineCopyWhileWaiting(bool on) { offlineCopyWhileWaiting_ = on; }
    // The stored reply shows only while no rows show (a refresh keeps the rows until the reply).
    void setStoredReplyOnlyWhileEmpty(bool on) { storedReplyOnlyWhileEmpty_ = on; }
    // A stored reply without rows (or none at all) empties the list until the reply comes.
    void setStoredReplyAlwaysShows(bool on) { storedReplyAlwaysShows_ = on; }
    // Another request path than the data service at the servlet address (the service's reply shape stays).
    void setFetch(Fetch fetch) { fetch_ = std::move(fetch); }
    // The list is the reply's "obj" whatever its "result" says (through the data service; a fetch of the
    // screen's own judges the reply itself).
    void setListWhateverTheFlag(bool on) { listWhateverTheFlag_ = on; }
    // A list kept whole in a store of the screen's own instead of the day copy, with the total it was shown
    // with (null when the reply gave none): write hears all rows after each successful reply, read gives
    // what a failure shows.
    struct KeptList {
        platform::Json rows = platform::Json::array();
        std::optional<long long> total;
    };
    void setKeptList(std::function<KeptList()> read, std::function<void(const KeptList& kept)> write) {
        keptRead_ = std::move(read);
        keptWrite_ = std::move(write);
    }

    // State.
    const platform::Json& rows() const { return rows_; }
    // The same rows for a table to show without copying them: they change in place, and a table
    // sharing them reloads at each Change::Rows.
    std::shared_ptr<const platform::Json> sharedRows() const { return store_; }
    // The reply's "numRows" (or the copy's total); 0 when none came.
    long long total() const { return total_; }
    // The same when the reply (or the copy) gave one; nullopt when it did not.
    std::optional<long long> knownTotal() const {
        return totalKnown_ ? std::optional<long long>(total_) : std::nullopt;
    }
    // The page that fetchMore() asks for.
    long nextPage() const { return nextPage_; }
    bool isLoading() const { return loading_; }
    bool canFetchMore() const { return hasMore_; }
    // Whether interrupt() stopped a request that resume() sends again.
    bool isInterrupted() const { return interrupted_; }
    // The page of the running (or last) request.
    long requestedPage() const { return requestedPage_; }
    // Whether the last answer (the service's page or today's copy) left the list without rows: only then
    // is the list empty rather than not (yet) loaded. False before the first answer and after a failure.
    bool answeredEmpty() const { return answeredEmpty_ && rows_.empty(); }
    // The short message of the last failure; empty after a success.
    const std::string& failure() const { return failure_; }
    // The last successful reply (as the service delivered it, less the page's rows "obj", which rows()
    // holds); null before one.
    const platform::Json& lastReply() const { return lastReply_; }
    // The wall time of the last successful reply.
    std::optional<double> lastUpdated() const { return lastUpdated_; }

    // Actions.
    void start();
    // Page 0 again, unless a request is running.
    void refresh();
    // Page 0 again, replacing a running request (the parameters changed).
    void reload();
    // The pages shown, again from page 0 (the rows may have changed for another reader), replacing a running
    // request: the rows stay as they are until every page came, then are replaced at once; a failure of
    // any page fails the whole and leaves them.
    void reloadShownPages();
    // Page 0 of another query, replacing a running request: the rows shown answered the last one, so an
    // answer without a list leaves no rows (a failure keeps them as reload() does).
    void startOver();
    // The next page, while there is one and no request is running.
    void fetchMore();
    // The page after the rows held, whether or not the last reply promised one, replacing a running
    // request: for a list whose own footer decides when to ask (a failed page is asked for again).
    void fetchNext();
    // Stops the running request (its answer is never told).
    void stop();
    // Stops the running request and remembers it for resume(); false when none was running.
    bool interrupt();
    // Changes a shown row in place (a row's own state changed on the server); nothing is told.
    void setRow(std::size_t index, platform::Json row);
    // All rows at once, as an edit's answer gave the whole list; told as Change::Rows.
    void replaceRows(platform::Json rows);
    // Sends an interrupted request again: the same page after the same rows (a stored reply shown
    // meanwhile is replaced). Nothing when none was interrupted.
    void resume();

private:
    explicit ListSource(Parameters parameters) : parameters_(std::move(parameters)) {}
    // keep: how many rows stay before the page (default: none for page 0, all otherwise); otherQuery: the
    // rows shown answered other parameters.
    void request(long pageIndex, std::optional<std::size_t> keep = std::nullopt, bool otherQuery = false);
    // Sends the request of page pageIndex for the request numbered id (its stored reply shown only
    // withStoredReply).
    void send(unsigned long id, long pageIndex, bool withStoredReply);
    void cached(const platform::Json& reply);
    void answered(const NTDataService::Outcome& answer);
    // A page of reloadShownPages came: the next is asked for (nothing returned), or the pages that came
    // answer as one reply.
    std::optional<platform::Json> refilled(const platform::Json& reply);
    // The kept rows, then pageRows.
    void setRows(platform::Json pageRows);
    // The offline copy of any day, or the kept list, in place of the rows.
    void showKeptRows();
    // What tells two rows of one item apart from two items; none for a row without an id.
    static std::optional<std::string> rowKey(const platform::Json& row);
    void tell(Change change);
    platform::Json pageRowsOf(const platform::Json& reply) const;

    Parameters parameters_;
    std::weak_ptr<DeviceState> device_;
    Listener listener_;
    RowsOfReply rowsOfReply_;
    Fetch fetch_;
    std::function<KeptList()> keptRead_;
    std::function<void(const KeptList&)> keptWrite_;
    std::string servletAddress_;
    std::string offlineCopyName_;
    long pageSize_ = 20;
    bool offlineCopyWhileWaiting_ = false;
    bool storedReplyOnlyWhileEmpty_ = false;
    bool storedReplyAlwaysShows_ = false;
    bool listWhateverTheFlag_ = false;
    // The rows shown answered another query than the running request's.
    bool rowsOfOtherQuery_ = false;

    // The rows, in a store a table may share (sharedRows) instead of holding a copy.
    std::shared_ptr<platform::Json> store_ = std::make_shared<platform::Json>(platform::Json::array());
    platform::Json& rows_ = *store_;
    // The keys of rows_ (rowKey).
    std::unordered_set<std::string> rowKeys_;
    bool answeredEmpty_ = false;
    platform::Json lastReply_;
    std::string failure_;
    bool failedLast_ = false;  // the last load ended in a failure, whose words may still be drawn
    long long total_ = 0;
    bool totalKnown_ = false;
    long nextPage_ = 0;
    long requestedPage_ = 0;
    std::size_t keptRows_ = 0;
    bool hasMore_ = false;
    bool loading_ = false;
    bool interrupted_ = false;
    unsigned long generation_ = 0;
    std::function<void()> cancel_;
    // The pages reloadShownPages asks for, for the request numbered generation, and their rows so far.
    struct Refill {
        unsigned long generation = 0;
        long pages = 0;
        platform::Json rows;
    };
    std::optional<Refill> refill_;
    std::optional<double> lastUpdated_;
};

}  // namespace paperlark
