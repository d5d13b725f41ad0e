/*
 * Turns SyncConnection exchanges into the fetch functions a ListSource calls: each call starts one
 * request and returns a closure that stops it. make and keyed put a new SyncListRequest behind
 * that closure; it passes a reply through the judge, an error through the error text and a stored
 * copy through storedReply. through builds the same three answers as lambdas and gives them to
 * another's ask. In a SyncListRequest the first final answer or a cancel empties the callbacks, so
 * the list hears at most one completion and no stored reply after it.
 */
#include "core/screens/SyncListFetch.h"

#include <memory>

#include "core/net/SyncConnection.h"

namespace paperlark::SyncListFetch {

using platform::Json;

namespace {

// One request's listener: held by the source's stop closure while it runs, so it never outlives the list.
class SyncListRequest : public SyncConnectionDelegate, public std::enable_shared_from_this<SyncListRequest> {
public:
    SyncListRequest(JudgeReply judge, ErrorText errorText, StoredReply storedReply, NTDataService::Completion done,
                    NTDataService::CachedReply cached)
        : judge_(std::move(judge)),
          errorText_(std::move(errorText)),
          storedReply_(std::move(storedReply)),
          done_(std::move(done)),
          cached_(std::move(cached)) {}

    // Call only on a request already owned by a shared_ptr: in the constructor weak_from_this()
    // would still be empty and the connection would have no delegate.
    void send(const Json& params, const std::string& address) {
        connection_ = SyncConnection::initWithParams(params, address, weak_from_this());
    }
    // The same with who's login key added when it is sent; the stored reply comes before this returns.
    void sendFor(Session& who, const Json& params, const std::string& address, bool escapedKey) {
        SyncAnswers answers;
        // Run only while this request lives.
        answers.succeeded = [this](const Json& reply) {
            // The handlers ignore their connection argument, so null will do.
            urlConnectionDidFinishLoadingDidSuccessWithData(nullptr, reply);
        };
        answers.failed = [this](const platform::NetError& error) {
            urlConnectionDidFinishLoadingDidFailWithError(nullptr, error);
        };
        // On the heap and shared with the lambda, because the lambda can outlive this call and a
        // reference to a local would then dangle. A copy handed over during initWithParams sets it
        // to true, and the null reply below is skipped.
        auto handed = std::make_shared<bool>(false);
        answers.cached = [this, handed](const Json& stored) {
            *handed = true;
            urlConnectionDidFinishLoadingUseCatchWithData(nullptr, stored);
        };
        connection_ = SyncConnection::initWithParams(
            params, address, who, weak_from_this(), std::move(answers),
            escapedKey ? SyncConnection::KeyUse::Escaped : SyncConnection::KeyUse::Needed);
        // Without a stored reply of the query, what the list keeps of its own shows while it waits.
        if (!*handed) urlConnectionDidFinishLoadingUseCatchWithData(nullptr, Json());
    }
    // The callbacks go first, so whatever requestCancel sets off finds nobody to tell. After
    // finish the connection is already gone and this does nothing more.
    void cancel() {
        done_ = nullptr;
        cached_ = nullptr;
        if (connection_) connection_->requestCancel();
        connection_.reset();
    }

    void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>&,
                                                       const Json& stored) override {
        // cached_ is empty once the request has finished or been cancelled, so a late stored copy
        // cannot cover a newer reply.
        if (!storedReply_ || !cached_) return;
        const Json shown = storedReply_(stored);
        if (!shown.is_null()) cached_(shown);
    }
    void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>&,
                                                         const Json& reply) override {
        // Without a judge the whole reply is the outcome, with no error message, even when it is
        // null.
        finish(judge_ ? judge_(reply) : NTDataService::Outcome{reply, std::nullopt});
    }
    void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>&,
                                                       const platform::NetError& error) override {
        finish({Json(), errorText_ ? errorText_(error) : std::string(NTDataService::kFailureMessage)});
    }

private:
    // The one way to a completion: both final answers come here, and a second one finds done_
    // empty and tells nothing.
    void finish(const NTDataService::Outcome& outcome) {
        // The completion may drop the stop closure, which can be the last owner; this keeps the
        // members alive until the function returns.
        auto keep = shared_from_this();
        // Moved out before the call, so a completion that cancels or starts another fetch meets a
        // request already ended. A moved-from std::function has no specified state, hence the
        // explicit null after it.
        auto done = std::move(done_);
        done_ = nullptr;
        cached_ = nullptr;
        connection_.reset();
        if (done) done(outcome);
    }

    JudgeReply judge_;
    ErrorText errorText_;
    StoredReply storedReply_;
    // Empty once the request is over, by finish or by cancel, whichever came first.
    NTDataService::Completion done_;
    NTDataService::CachedReply cached_;
    std::shared_ptr<SyncConnection> connection_;
};

}  // namespace

ListSource::Fetch make(std::string address, JudgeReply judge, ErrorText errorText, StoredReply storedReply) {
    return [address = std::move(address), judge = std::move(judge), errorText = std::move(errorText),
            storedReply = std::move(storedReply)](const Json& params, NTDataService::Completion done,
                                                  NTDataService::CachedReply cached) -> std::function<void()> {
        // The judge and its companions are copied, not moved, since one Fetch serves many calls;
        // the two callbacks belong to this call and are moved.
        auto request =
            std::make_shared<SyncListRequest>(judge, errorText, storedReply, std::move(done), std::move(cached));
        request->send(params, address);
        return [request] { request->cancel(); };
    };
}

ListSource::Fetch keyed(const std::shared_ptr<AppContext>& context, std::string address, JudgeReply judge,
                        ErrorText errorText, StoredReply storedReply, bool escapedKey) {
    // Held weakly, so a list source does not keep the context alive.
    std::weak_ptr<AppContext> weakContext = context;
    return
        [weakContext, address = std::move(address), judge = std::move(judge), errorText = std::move(errorText),
         storedReply = std::move(storedReply), escapedKey](const Json& params, NTDataService::Completion done,
                                                           NTDataService::CachedReply cached) -> std::function<void()> {
            auto owner = weakContext.lock();
            // Neither callback is called on this path; the caller still gets a closure it can
            // call.
            if (!owner) return [] {};
            auto request =
                std::make_shared<SyncListRequest>(judge, errorText, storedReply, std::move(done), std::move(cached));
            request->sendFor(owner->session(), params, address, escapedKey);
            return [request] { request->cancel(); };
        };
}

// No SyncListRequest stands between here: the answers hold their own copies of the callbacks, so
// silence after a stop depends on the closure that ask returns.
ListSource::Fetch through(Ask ask, JudgeReply judge, ErrorText errorText, StoredReply storedReply) {
    return [ask = std::move(ask), judge = std::move(judge), errorText = std::move(errorText),
            storedReply = std::move(storedReply)](const Json&, const NTDataService::Completion& done,
                                                  const NTDataService::CachedReply& cached) -> std::function<void()> {
        if (!ask) return [] {};
        SyncAnswers answers;
        // With either function missing, answers.cached stays empty and ask has nothing to call for
        // a stored copy.
        if (storedReply && cached)
            answers.cached = [storedReply, cached](const Json& stored) {
                const Json shown = storedReply(stored);
                if (!shown.is_null()) cached(shown);
            };
        answers.succeeded = [judge, done](const Json& reply) {
            if (done) done(judge ? judge(reply) : NTDataService::Outcome{reply, std::nullopt});
        };
        answers.failed = [errorText, done](const platform::NetError& error) {
            if (done) done({Json(), errorText ? errorText(error) : std::string(NTDataService::kFailureMessage)});
        };
        auto stop = ask(std::move(answers));
        // Calling an empty std::function throws, so a missing stop is replaced by one that does
        // nothing.
        if (!stop) return [] {};
        return stop;
    };
}

}  // namespace paperlark::SyncListFetch
