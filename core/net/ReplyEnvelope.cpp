#include "core/net/ReplyEnvelope.h"

#include "core/net/RequestForm.h"

namespace paperlark {

bool isReplyEnvelope(const platform::Json& reply) {
    if (!reply.is_object()) return false;
    const auto it = reply.find("resultObj");
    return it != reply.end() && it->is_object();
}

bool isAcceptedWithData(const platform::Json& reply) {
    if (!isReplyEnvelope(reply) || !RequestForm::succeeded(reply)) return false;
    const auto data = reply.find("obj");
    return data != reply.end() && (data->is_array() || data->is_object());
}

}  // namespace paperlark
