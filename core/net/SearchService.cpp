#include "core/net/SearchService.h"

#include "core/net/ServletAddress.h"

namespace paperlark {

std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params,
                                                             std::weak_ptr<SearchDelegate> delegate) {
    return initWithParams(params, ServletAddress::literature(), std::move(delegate));
}

std::shared_ptr<SearchService> SearchService::initWithParams(const platform::Json& params, const std::string& appURL,
                                                             std::weak_ptr<SearchDelegate> delegate) {
    std::shared_ptr<SearchService> service(new SearchService());
    service->ddelegate_ = std::move(delegate);
    service->request_ = SyncConnection::initWithParams(params, appURL, service->weak_from_this());
    return service;
}

void SearchService::cancel() {
    if (request_) request_->requestCancel();
    request_.reset();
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

}  // namespace paperlark
