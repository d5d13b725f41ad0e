/*
 * Writes a parameter dictionary out as the address of a servlet request and as the key of its
 * stored reply, and reads the envelope of what comes back. Address and key share queryText; the
 * key leaves the login key out and, for a user's request, adds the user id. Nothing is kept
 * between calls: the session comes from the installed AppContext, which must exist before
 * requestContext, requestSession or a per-user cacheKey is called.
 */
#include "core/net/RequestForm.h"

#include "account/JsonRequest.h"
#include "core/data/AppContext.h"
#include "core/data/Session.h"
#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

std::string RequestForm::valueText(const Json& value) {
    if (value.is_null()) return {};
    if (auto text = platform::jsonTextValue(value)) return *text;
    return value.dump();
}

std::string RequestForm::queryText(const Json& params) {
    if (!params.is_object()) return {};
    std::string query;
    for (const auto& [name, value] : params.items()) {
        if (!query.empty()) query += '&';
        query += name;
        query += '=';
        query += valueText(value);
    }
    return query;
}

Json RequestForm::withoutSessionKey(const Json& params) {
    if (!params.is_object()) return Json::object();
    // The copy leaves the caller's params whole, since SyncConnection::send still needs the login
    // key in them.
    Json copy = params;
    copy.erase(kSessionKey);
    return copy;
}

std::string RequestForm::cacheKey(const Json& params, bool perUser) {
    if (!perUser) return queryText(withoutSessionKey(params));
    return userCacheKey(params, requestSession().getUserID().value_or(""));
}

std::string RequestForm::userCacheKey(const Json& params, const std::string& userID) {
    std::string key = queryText(withoutSessionKey(params));
    // For {"m":"Search"} the key is m=Search with an empty id and m=Search&userID=7 for user 7, so
    // the two never share a stored reply.
    if (!userID.empty()) key += "&userID=" + userID;
    return key;
}

AppContext& RequestForm::requestContext() {
    return *AppContext::installed();
}

Session& RequestForm::requestSession() {
    return requestContext().session();
}

std::string RequestForm::address(const std::string& appURL, const Json& params) {
    return appURL + "?" + queryText(params);
}

platform::URLRequest RequestForm::request(const std::string& url, const std::string& method, double timeoutSeconds) {
    return JsonRequest::form(url, method, timeoutSeconds);
}

Json RequestForm::parseReply(std::string_view bytes) {
    if (!platform::isValidUtf8(bytes)) return nullptr;
    auto parsed = platform::parseJson(bytes);
    return parsed ? std::move(*parsed) : Json(nullptr);
}

bool RequestForm::succeeded(const Json& reply) {
    return platform::jsonBool(platform::jsonObject(reply, "resultObj"), "result");
}

std::optional<std::string> RequestForm::reason(const Json& reply) {
    return platform::jsonText(platform::jsonObject(reply, "resultObj"), "reason");
}

std::string RequestForm::method(const Json& params) {
    return platform::jsonText(params, "m").value_or("");
}

}  // namespace paperlark
