#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

class SyncConnection;

// The caller of a SyncConnection. Every operation is sent whenever a delegate is set.
class SyncConnectionDelegate {
public:
    virtual ~SyncConnectionDelegate() = default;
    // The reply kept from an earlier request of the same query; sent while the request is created.
    virtual void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>& request,
                                                               const platform::Json& cached) = 0;
    // The parsed reply; null when the body is not JSON.
    virtual void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                 const platform::Json& reply) = 0;
    virtual void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                               const platform::NetError& error) = 0;
};

}  // namespace paperlark
