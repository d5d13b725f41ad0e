#include "core/net/DeleteService.h"

#include "core/net/ServletAddress.h"

namespace paperlark {

std::shared_ptr<DeleteService> DeleteService::initWithParams(const platform::Json& params,
                                                             std::weak_ptr<DeleteDelegate> delegate) {
    std::shared_ptr<DeleteService> service(new DeleteService());
    service->ddelegate_ = std::move(delegate);
    service->request_ = SyncConnection::initWithParams(params, ServletAddress::literature(), service->weak_from_this());
    return service;
}

void DeleteService::cancel() {
    if (request_) request_->requestCancel();
}

void DeleteService::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                    const platform::Json& reply) {
    if (auto target = ddelegate_.lock())
        target->urlConnectionDidFinishLoadingDeleteSuccessWithDataWithIndex(request, reply, index_);
}

void DeleteService::urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                                  const platform::NetError& error) {
    if (auto target = ddelegate_.lock()) target->urlConnectionDidFinishLoadingDeleteFailWithErrro(request, error);
}

}  // namespace paperlark
