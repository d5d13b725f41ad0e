#include "core/net/SearchService.h"

#include "core/net/ServletAddress.h"

namespace paperlark {

std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params,
                                                             std::weak_ptr<SearchDelegate> delegate) {
    return initWithParams(params, ServletAddress::literature(), std::move(delegate));
}

// The delegate form: the answers go to whoever is the delegate when they arrive.
std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params, const std::string& appURL,
                                                             std::weak_ptr<SearchDelegate> delegate) {
    std::shared_ptr<SearchService> service(new SearchService());
    service->ddelegate_ = std::move(delegate);
    SearchService* self = service.get();
    SyncAnswers answers;
    answers.cached = [self](const platform::Json& cached) {
        if (auto target = self->ddelegate_.lock())
            target->urlConnectionDidFinishLoadingSearchWithCatch(self->request_, cached);
    };
    answers.succeeded = [self](const platform::Json& reply) {
        if (auto target = self->ddelegate_.lock())
            target->urlConnectionDidFinishLoadingSearchSuccessWithData(self->request_, reply);
    };
    answers.failed = [self](const platform::NetError& error) {
        if (auto target = self->ddelegate_.lock())
            target->urlConnectionDidFinishLoadingSearchFailWithErrro(self->request_, error);
    };
    service->request_ = SyncConnection::initWithParams(params, appURL, service, std::move(answers));
    return service;
}

std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params, const std::string& appURL,
                                                             std::weak_ptr<void> owner, SyncAnswers answers) {
    std::shared_ptr<SearchService> service(new SearchService());
    service->request_ = SyncConnection::initWithParams(params, appURL, std::move(owner), std::move(answers));
    return service;
}

void SearchService::cancel() {
    if (request_) request_->requestCancel();
    request_.reset();
}

}  // namespace paperlark
