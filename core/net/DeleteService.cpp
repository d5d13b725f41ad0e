/*
 * Builds deletion requests to the literature servlet in three forms that differ in who hears the
 * answer. The delegate form makes its own answers, which look up the delegate and the row position
 * on the service when they arrive; the other two pass on the caller's answers and use neither.
 * Each form keeps its connection in request_, through which cancel reaches it.
 */
#include "core/net/DeleteService.h"

#include "core/net/ServletAddress.h"

namespace paperlark {

// The delegate form: the answers go to whoever is the delegate when they arrive, with the row set now.
std::shared_ptr<DeleteService> DeleteService::initWithParams(const platform::Json& params,
                                                             std::weak_ptr<DeleteDelegate> delegate) {
    std::shared_ptr<DeleteService> service(new DeleteService());
    service->ddelegate_ = std::move(delegate);
    // A plain pointer is enough because the service is itself the owner: the answers run only
    // while it lives, so the caller has to hold the returned object to hear anything. A shared
    // pointer here could let the service keep itself alive through request_.
    DeleteService* self = service.get();
    SyncAnswers answers;
    answers.succeeded = [self](const platform::Json& reply) {
        if (auto target = self->ddelegate_.lock())
            target->urlConnectionDidFinishLoadingDeleteSuccessWithDataWithIndex(self->request_, reply, self->index_);
    };
    answers.failed = [self](const platform::NetError& error) {
        if (auto target = self->ddelegate_.lock())
            target->urlConnectionDidFinishLoadingDeleteFailWithErrro(self->request_, error);
    };
    service->request_ =
        SyncConnection::initWithParams(params, ServletAddress::literature(), service, std::move(answers));
    return service;
}

std::shared_ptr<DeleteService> DeleteService::initWithParams(const platform::Json& params, std::weak_ptr<void> owner,
                                                             SyncAnswers answers) {
    std::shared_ptr<DeleteService> service(new DeleteService());
    // answers is this call's own copy, so clearing the cached part leaves the caller's untouched.
    answers.cached = nullptr;
    service->request_ =
        SyncConnection::initWithParams(params, ServletAddress::literature(), std::move(owner), std::move(answers));
    return service;
}

std::shared_ptr<DeleteService> DeleteService::initWithParams(const platform::Json& params, Session& who,
                                                             std::weak_ptr<void> owner, SyncAnswers answers) {
    std::shared_ptr<DeleteService> service(new DeleteService());
    answers.cached = nullptr;
    service->request_ =
        SyncConnection::initWithParams(params, ServletAddress::literature(), who, std::move(owner), std::move(answers));
    return service;
}

void DeleteService::cancel() {
    if (request_) request_->requestCancel();
}

}  // namespace paperlark
