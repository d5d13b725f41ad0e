/*
 * Carries a connection's progress to its listener: the response head, body data, then completion
 * or an error. Each handler has an empty default body, so a receiver overrides just the events it
 * needs.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/net/NetError.h"
#include "platform/net/URLResponse.h"

namespace platform {

// Handlers take the connection as a reference to a shared_ptr, so this header needs no full
// definition.
class URLConnection;

// Receives an asynchronous connection's progress on the main loop. All optional.
class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(const std::shared_ptr<URLConnection>& connection,
                                              const URLResponse& response) {}
    virtual void connectionDidReceiveData(const std::shared_ptr<URLConnection>& connection, const std::string& data) {}
    virtual void connectionDidFinishLoading(const std::shared_ptr<URLConnection>& connection) {}
    virtual void connectionDidFailWithError(const std::shared_ptr<URLConnection>& connection, const NetError& error) {}
};

}  // namespace platform
