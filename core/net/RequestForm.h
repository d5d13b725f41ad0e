#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"
#include "platform/net/URLRequest.h"

namespace paperlark {

class AppContext;
class Session;

// The one form of a request to the servlets: a parameter dictionary written as a query text after the
// servlet address, and a JSON reply in the envelope {"resultObj":{"result","reason"},"obj","numRows"}.
// Values are written as the caller hands them: callers percent-encode free text themselves.
class RequestForm {
public:
    static constexpr double kTimeoutSeconds = 15.0;
    // A request the service acts on (a write, a vote) runs to its answer, as the device's registration
    // does: the service may act on it after the questions' time, and a reader told it failed would see
    // the device disagree with the service. This is only the limit of a line that never answers.
    static constexpr double kWriteTimeoutSeconds = 60.0;
    static constexpr const char* kSessionKey = "sessionKey";

    // "name=value" pairs joined by "&" in the dictionary's (sorted) key order; texts as they are,
    // numbers in decimal, booleans as 1 or 0. Anything but an object gives "".
    static std::string queryText(const platform::Json& params);
    static std::string valueText(const platform::Json& value);
    static platform::Json withoutSessionKey(const platform::Json& params);

    // The key under which the reply of params is kept. A login key never becomes part of it. When the
    // request speaks for a user (perUser), the logged-in user's id joins the key, so that one user's
    // stored replies are never handed to another.
    static std::string cacheKey(const platform::Json& params, bool perUser);
    // The same for a request of the user whose id is given ("" for nobody's).
    static std::string userCacheKey(const platform::Json& params, const std::string& userID);

    // The context whose session, stores and device the application's requests use: the application's
    // (the installed one). The request kit's one way to it.
    static AppContext& requestContext();
    // The session whose key and user id the application's requests carry: the request context's.
    // Nothing else below the screens asks the context for the key.
    static Session& requestSession();

    // servlet address, "?", query text of every parameter.
    static std::string address(const std::string& appURL, const platform::Json& params);
    // A request with an empty body that always goes to the network.
    static platform::URLRequest request(const std::string& url, const std::string& method,
                                        double timeoutSeconds = kTimeoutSeconds);

    // The reply as JSON; null when the bytes are not UTF-8 text or not JSON.
    static platform::Json parseReply(std::string_view bytes);
    // "resultObj"."result" read as a boolean; false for any other shape.
    static bool succeeded(const platform::Json& reply);
    static std::optional<std::string> reason(const platform::Json& reply);
    // The server method "m" of a parameter dictionary ("" when absent).
    static std::string method(const platform::Json& params);
};

}  // namespace paperlark
