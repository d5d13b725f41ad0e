/*
 * Sends writing requests through SyncConnection::initWriteWithParams, which gives them the longer
 * write timeout, and returns a service holding the request. The public functions choose a servlet
 * and hand on to one of the two send forms, except the one taking a Session, which starts a keyed
 * write directly. In the delegate form the service owns the answers and looks its delegate up when
 * they arrive; otherwise the caller's owner decides whether they still run.
 */
#include "core/net/SetService.h"

#include "core/net/ServletAddress.h"

namespace paperlark {

std::shared_ptr<SetService> SetService::send(const platform::Json& params, const std::string& appURL,
                                             std::weak_ptr<void> owner, SyncAnswers answers) {
    std::shared_ptr<SetService> service(new SetService());
    // With this unset, SyncConnection::prepare hands over no stored reply, which could be mistaken
    // for the outcome of this write.
    answers.cached = nullptr;
    service->request_ = SyncConnection::initWriteWithParams(params, appURL, std::move(owner), std::move(answers));
    return service;
}

// The delegate form: the answers go to whoever is the delegate when they arrive.
std::shared_ptr<SetService> SetService::send(const platform::Json& params, const std::string& appURL,
                                             std::weak_ptr<SetDelegate> delegate) {
    std::shared_ptr<SetService> service(new SetService());
    service->ddelegate_ = std::move(delegate);
    SyncAnswers answers;
    // A raw pointer is enough, since SyncConnection locks the owner, here the service itself,
    // while an answer runs. A shared pointer would close a ring of service, request and answers
    // that lasts until the request ends or is cancelled.
    SetService* self = service.get();
    answers.succeeded = [self](const platform::Json& reply) {
        if (auto target = self->ddelegate_.lock())
            target->urlConnectionDidFinishLoadingSetSuccessWithData(self->request_, reply);
    };
    answers.failed = [self](const platform::NetError& error) {
        if (auto target = self->ddelegate_.lock())
            target->urlConnectionDidFinishLoadingSetFailWithErrro(self->request_, error);
    };
    service->request_ = SyncConnection::initWriteWithParams(params, appURL, service, std::move(answers));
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

std::shared_ptr<SetService> SetService::initWithParams(const platform::Json& params, std::weak_ptr<void> owner,
                                                       SyncAnswers answers) {
    return send(params, ServletAddress::literature(), std::move(owner), std::move(answers));
}

std::shared_ptr<SetService> SetService::initWithNewUserParams(const platform::Json& params, std::weak_ptr<void> owner,
                                                              SyncAnswers answers) {
    return send(params, ServletAddress::userNew(), std::move(owner), std::move(answers));
}

std::shared_ptr<SetService> SetService::initWithParams(const platform::Json& params, Session& who,
                                                       std::weak_ptr<void> owner, SyncAnswers answers) {
    std::shared_ptr<SetService> service(new SetService());
    answers.cached = nullptr;
    // The write waits for a key of who before it goes out. If none can be had, nothing is sent and
    // answers.failed runs.
    service->request_ = SyncConnection::initWriteWithParams(params, ServletAddress::literature(), who, std::move(owner),
                                                            std::move(answers));
    return service;
}

void SetService::cancel() {
    // requestCancel also clears the request's owner and answers, so no further answer starts; the
    // test lets cancel be called twice.
    if (request_) request_->requestCancel();
    request_.reset();
    ddelegate_.reset();
}

}  // namespace paperlark
