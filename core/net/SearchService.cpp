/*
 * Runs a query over one SyncConnection and passes its answers on in one of two ways. In the
 * delegate form the service stands between the request and a SearchDelegate, held weakly and
 * looked up at each callback; in the answers form the request calls the given functions itself
 * while the owner lives. listFetch builds on the second form and turns replies and transport
 * errors into list outcomes through outcomeOf and failureText.
 */
#include "core/net/SearchService.h"

#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "platform/net/NetError.h"

namespace paperlark {

std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params,
                                                             std::weak_ptr<SearchDelegate> delegate) {
    return initWithParams(params, ServletAddress::literature(), std::move(delegate));
}

// The delegate form: the search is its request's delegate; the answers go to whoever is the search's
// delegate when they arrive, each with the request that carried it (the stored reply included, which
// comes while the request is being made).
std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params, const std::string& appURL,
                                                             std::weak_ptr<SearchDelegate> delegate) {
    std::shared_ptr<SearchService> service(new SearchService());
    // Set before the request is made: a stored reply is handed over inside
    // SyncConnection::initWithParams and would otherwise find no delegate.
    service->ddelegate_ = std::move(delegate);
    // SyncConnectionDelegate is a private base, which shared_ptr's own conversion cannot reach, so
    // the cast is made here, inside the class. The aliasing pointer shares the service's
    // ownership, so the weak pointer made from it expires with the service.
    const std::shared_ptr<SyncConnectionDelegate> asDelegate(service,
                                                             static_cast<SyncConnectionDelegate*>(service.get()));
    service->request_ =
        SyncConnection::initWithParams(params, appURL, std::weak_ptr<SyncConnectionDelegate>(asDelegate));
    return service;
}

void SearchService::urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>& request,
                                                                  const platform::Json& cached) {
    if (auto target = ddelegate_.lock()) target->urlConnectionDidFinishLoadingSearchWithCatch(request, cached);
}

void SearchService::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                    const platform::Json& reply) {
    if (auto target = ddelegate_.lock()) target->urlConnectionDidFinishLoadingSearchSuccessWithData(request, reply);
}

void SearchService::urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                                  const platform::NetError& error) {
    if (auto target = ddelegate_.lock()) target->urlConnectionDidFinishLoadingSearchFailWithErrro(request, error);
}

std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params, const std::string& appURL,
                                                             std::weak_ptr<void> owner, SyncAnswers answers) {
    std::shared_ptr<SearchService> service(new SearchService());
    service->request_ = SyncConnection::initWithParams(params, appURL, std::move(owner), std::move(answers));
    return service;
}

NTDataService::Outcome SearchService::outcomeOf(const platform::Json& reply) {
    // The shape is tested first because succeeded is false both for a refusal and for a body that
    // is no envelope. A proxy page parses to null and gets the general message here; an object
    // with "result" false goes on to refusalMessage.
    if (!reply.is_object() || !reply.contains("resultObj")) return {reply, NTDataService::kFailureMessage};
    if (!RequestForm::succeeded(reply)) return {reply, NTDataService::refusalMessage(reply)};
    return {reply, std::nullopt};
}

std::string SearchService::failureText(const platform::NetError& error) {
    return error.code == platform::NetError::NotConnectedToInternet ? NTDataService::kOfflineMessage
                                                                    : NTDataService::kFailureMessage;
}

SearchService::ListFetch SearchService::listFetch(std::string appURL) {
    return [appURL = std::move(appURL)](const platform::Json& params, const NTDataService::Completion& done,
                                        const NTDataService::CachedReply&) -> std::function<void()> {
        // The answers run while the stop closure (which the list keeps while it waits) lives.
        auto owner = std::make_shared<int>(0);
        // cached stays unset, and SyncConnection::prepare skips an unset answer, so a list built
        // on this sees only the network's reply.
        SyncAnswers answers;
        answers.succeeded = [done](const platform::Json& reply) { done(outcomeOf(reply)); };
        answers.failed = [done](const platform::NetError& error) { done({platform::Json(), failureText(error)}); };
        auto search = initWithParams(params, appURL, owner, std::move(answers));
        // Calling the closure cancels the request; merely dropping it releases owner, after which
        // the request finds its weak owner expired and runs neither answer.
        return [search, owner] { search->cancel(); };
    };
}

void SearchService::cancel() {
    if (request_) request_->requestCancel();
    request_.reset();
}

}  // namespace paperlark
