#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/net/NTDataService.h"
#include "core/net/SyncConnection.h"

namespace paperlark {

// The caller of a search. The first argument of every callback is the request that carried it.
class SearchDelegate {
public:
    virtual ~SearchDelegate() = default;
    // The stored reply of the same query; sent while the search is created.
    virtual void urlConnectionDidFinishLoadingSearchWithCatch(const std::shared_ptr<SyncConnection>& request,
                                                              const platform::Json& cached) = 0;
    virtual void urlConnectionDidFinishLoadingSearchSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                    const platform::Json& reply) = 0;
    virtual void urlConnectionDidFinishLoadingSearchFailWithErrro(const std::shared_ptr<SyncConnection>& request,
                                                                  const platform::NetError& error) = 0;
};

// A search request; the stored reply of an earlier identical search is handed over first. In the
// delegate form the search is its request's delegate (privately) and passes each callback on with that
// request; the search's own callers hear it only through SearchDelegate or their answers.
class SearchService : private SyncConnectionDelegate, public std::enable_shared_from_this<SearchService> {
public:
    // To the literature servlet.
    static std::shared_ptr<SearchService> initWithParams(const platform::Json& params,
                                                         std::weak_ptr<SearchDelegate> delegate);
    static std::shared_ptr<SearchService> initWithParams(const platform::Json& params, const std::string& appURL,
                                                         std::weak_ptr<SearchDelegate> delegate);
    // The same with the answers of this one call, run while owner lives.
    static std::shared_ptr<SearchService> initWithParams(const platform::Json& params, const std::string& appURL,
                                                         std::weak_ptr<void> owner, SyncAnswers answers);

    // What a search's reply means for a list: a refusal, or a body that is not the envelope, is a failure
    // (the refusal's reason, else the service's short message), not an empty result.
    static NTDataService::Outcome outcomeOf(const platform::Json& reply);
    // The short message of a transport error.
    static std::string failureText(const platform::NetError& error);
    // A list source's request as a search to appURL (the shape of ListSource::Fetch): the outcome of each
    // reply as outcomeOf says; no stored reply is shown. What it returns stops the search.
    using ListFetch = std::function<std::function<void()>(const platform::Json& params, NTDataService::Completion done,
                                                          NTDataService::CachedReply cached)>;
    static ListFetch listFetch(std::string appURL);

    // Cancels and drops the request; the delegate stays.
    void cancel();
    std::shared_ptr<SearchDelegate> ddelegate() const { return ddelegate_.lock(); }
    void setDdelegate(std::weak_ptr<SearchDelegate> delegate) { ddelegate_ = std::move(delegate); }
    const std::shared_ptr<SyncConnection>& request() const { return request_; }

private:
    SearchService() = default;

    void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::Json& cached) override;
    void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                         const platform::Json& reply) override;
    void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::NetError& error) override;

    std::weak_ptr<SearchDelegate> ddelegate_;
    std::shared_ptr<SyncConnection> request_;
};

}  // namespace paperlark
