#include "core/net/SetService.h"

#include "core/net/ServletAddress.h"

namespace paperlark {

std::shared_ptr<SetService> SetService::send(const platform::Json& params, const std::string& appURL,
                                             std::weak_ptr<SetDelegate> delegate) {
    std::shared_ptr<SetService> service(new SetService());
    service->ddelegate_ = std::move(delegate);
    service->request_ = SyncConnection::initWithParams(params, appURL, service->weak_from_this());
    return service;
}

std::shared_ptr<SetService> SetService::initWithParams(const platform::Json& params,
                                                       std::weak_ptr<SetDelegate> delegate) {
    return send(params, ServletAddress::literature(), std::move(delegate));
}

std::shared_ptr<SetService> SetService::initWithNewUserParams(const platform::Json& params,
                                                              std::weak_ptr<SetDelegate> delegate) {
    return send(params, ServletAddress::userNew(), std::move(delegate));
}

void SetService::cancel() {
    if (request_) request_->requestCancel();
    request_.reset();
    ddelegate_.reset();
}

void SetService::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                 const platform::Json& reply) {
    if (auto target = ddelegate_.lock()) target->urlConnectionDidFinishLoadingSetSuccessWithData(request, reply);
}

void SetService::urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                               const platform::NetError& error) {
    if (auto target = ddelegate_.lock()) target->urlConnectionDidFinishLoadingSetFailWithErrro(request, error);
}

}  // namespace paperlark
