#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

class NSyncConnection;

// The owner of a user-centre request. All optional; every call arrives on the main loop.
class NSyncConnectionDelegate {
public:
    virtual ~NSyncConnectionDelegate() = default;
    // Declared for cached replies; the channel never sends it.
    virtual void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<NSyncConnection>& connection,
                                                               const std::string& data) {}
    // The parsed reply; null when the body was not JSON.
    virtual void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<NSyncConnection>& connection,
                                                                 const platform::Json& data) {}
    virtual void urlConnectionDidFinishLoadingDidFailWithData(const std::shared_ptr<NSyncConnection>& connection,
                                                              const platform::Json& data,
                                                              const platform::NetError& error) {}
};

}  // namespace paperlark
