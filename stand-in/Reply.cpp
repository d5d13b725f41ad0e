/*
 * Builds replies around one JSON envelope: success and failure fill it through envelope, json
 * serialises it, and text bypasses it for bodies of other types.
 */
#include "stand-in/Reply.h"

namespace standin {

nlohmann::json Reply::envelope(bool result, const std::string& reason, const nlohmann::json& obj,
                               std::optional<long long> numRows) {
    nlohmann::json out;
    out["resultObj"] = {{"result", result}, {"reason", reason}};
    out["obj"] = obj;
    // Without a count the key is left out, not sent as null; a count of 0 is still sent.
    if (numRows) out["numRows"] = *numRows;
    return out;
}

Reply Reply::success(const nlohmann::json& obj, std::optional<long long> numRows) {
    return json(envelope(true, "", obj, numRows));
}

Reply Reply::failure(const std::string& reason) {
    // nullptr becomes JSON null, so the obj key is present in a failure too.
    return json(envelope(false, reason, nullptr));
}

Reply Reply::json(const nlohmann::json& value, int status) {
    Reply reply;
    reply.status = status;
    // Replace bad UTF-8 rather than throw: a handler never takes the server down.
    reply.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply;
}

Reply Reply::text(const std::string& body, int status, const std::string& contentType) {
    Reply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

}  // namespace standin
