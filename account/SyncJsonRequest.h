#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// A blocking request on the calling thread whose reply is JSON, ignoring cached data.
class SyncJsonRequest {
public:
    struct Outcome {
        std::optional<platform::Json> reply;  // set when the body was non-empty JSON
        std::optional<platform::NetError> error;
    };
    static Outcome send(const std::string& url, const std::string& method, double timeoutSeconds);
};

}  // namespace paperlark
