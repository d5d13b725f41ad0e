#pragma once

#include <any>
#include <memory>

#include "core/data/Session.h"
#include "core/net/SyncConnection.h"

namespace paperlark {

// The caller of a deletion that belongs to a table row.
class DeleteDelegate {
public:
    virtual ~DeleteDelegate() = default;
    // The reply and the row position the caller set on the service.
    virtual void urlConnectionDidFinishLoadingDeleteSuccessWithDataWithIndex(
        const std::shared_ptr<SyncConnection>& request, const platform::Json& reply, const std::any& index) = 0;
    virtual void urlConnectionDidFinishLoadingDeleteFailWithErrro(const std::shared_ptr<SyncConnection>& request,
                                                                  const platform::NetError& error) = 0;
};

// A deleting request to the literature servlet; stored replies are never handed over. The row
// position (the caller's index path) comes back with the reply.
class DeleteService : public std::enable_shared_from_this<DeleteService> {
public:
    static std::shared_ptr<DeleteService> initWithParams(const platform::Json& params,
                                                         std::weak_ptr<DeleteDelegate> delegate);
    // The same with the answers of this one call (the cached part is never used), run while owner
    // lives; the answers hold the row themselves.
    static std::shared_ptr<DeleteService> initWithParams(const platform::Json& params, std::weak_ptr<void> owner,
                                                         SyncAnswers answers);
    // The same for the user: who's key goes with the parameters, once there is one (see SyncConnection).
    static std::shared_ptr<DeleteService> initWithParams(const platform::Json& params, Session& who,
                                                         std::weak_ptr<void> owner, SyncAnswers answers);

    void setIndex(std::any index) { index_ = std::move(index); }
    const std::any& index() const { return index_; }
    // Cancels the request and clears its delegate; the request object stays held.
    void cancel();
    std::shared_ptr<DeleteDelegate> ddelegate() const { return ddelegate_.lock(); }
    void setDdelegate(std::weak_ptr<DeleteDelegate> delegate) { ddelegate_ = std::move(delegate); }
    const std::shared_ptr<SyncConnection>& request() const { return request_; }

private:
    DeleteService() = default;

    std::weak_ptr<DeleteDelegate> ddelegate_;
    std::shared_ptr<SyncConnection> request_;
    std::any index_;
};

}  // namespace paperlark
