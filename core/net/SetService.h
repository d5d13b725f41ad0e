#pragma once

#include <memory>

#include "core/data/Session.h"
#include "core/net/SyncConnection.h"

namespace paperlark {

// The caller of a writing request (favourites, subscriptions, keywords). The first argument of every
// callback is the request that carried it.
class SetDelegate {
public:
    virtual ~SetDelegate() = default;
    virtual void urlConnectionDidFinishLoadingSetSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                 const platform::Json& reply) = 0;
    virtual void urlConnectionDidFinishLoadingSetFailWithErrro(const std::shared_ptr<SyncConnection>& request,
                                                               const platform::NetError& error) = 0;
};

// A writing request to the literature servlet; stored replies are never handed over. It runs to its
// answer (SyncConnection::initWriteWithParams).
class SetService : public std::enable_shared_from_this<SetService> {
public:
    static std::shared_ptr<SetService> initWithParams(const platform::Json& params,
                                                      std::weak_ptr<SetDelegate> delegate);
    // The same to the user servlet.
    static std::shared_ptr<SetService> initWithNewUserParams(const platform::Json& params,
                                                             std::weak_ptr<SetDelegate> delegate);
    // The same with the answers of this one call (the cached part is never used), run while owner lives.
    static std::shared_ptr<SetService> initWithParams(const platform::Json& params, std::weak_ptr<void> owner,
                                                      SyncAnswers answers);
    static std::shared_ptr<SetService> initWithNewUserParams(const platform::Json& params, std::weak_ptr<void> owner,
                                                             SyncAnswers answers);
    // To the literature servlet for the user: who's key goes with the parameters, once there is one (see
    // SyncConnection).
    static std::shared_ptr<SetService> initWithParams(const platform::Json& params, Session& who,
                                                      std::weak_ptr<void> owner, SyncAnswers answers);

    // Cancels and drops the request and forgets the delegate.
    void cancel();
    std::shared_ptr<SetDelegate> ddelegate() const { return ddelegate_.lock(); }
    void setDdelegate(std::weak_ptr<SetDelegate> delegate) { ddelegate_ = std::move(delegate); }
    const std::shared_ptr<SyncConnection>& request() const { return request_; }

private:
    SetService() = default;
    static std::shared_ptr<SetService> send(const platform::Json& params, const std::string& appURL,
                                            std::weak_ptr<SetDelegate> delegate);
    static std::shared_ptr<SetService> send(const platform::Json& params, const std::string& appURL,
                                            std::weak_ptr<void> owner, SyncAnswers answers);

    std::weak_ptr<SetDelegate> ddelegate_;
    std::shared_ptr<SyncConnection> request_;
};

}  // namespace paperlark
