#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

class NTSyncConnection;

// The data service's side of its request object. All optional.
class NTSyncConnectionDelegate {
public:
    virtual ~NTSyncConnectionDelegate() = default;
    // Asynchronous request: the parsed reply (null when the body is not JSON), or the transport error.
    virtual void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<NTSyncConnection>& request,
                                                                 const platform::Json& reply) {}
    virtual void urlConnectionDidFinishLoadingError(const std::shared_ptr<NTSyncConnection>& request,
                                                    const platform::NetError& error) {}
    // Synchronous request: the parsed body (null when it is not JSON), or no body at all.
    virtual void urlSyncConnectionDidFinishLoadingSuccessWithData(const platform::Json& reply) {}
    virtual void urlSyncConnectionDidFinishLoadingError() {}
};

}  // namespace paperlark
