#include "core/net/ReplyEnvelope.h"

namespace paperlark {

bool isReplyEnvelope(const platform::Json& reply) {
    if (!reply.is_object()) return false;
    const auto it = reply.find("resultObj");
    return it != reply.end() && it->is_object();
}

}  // namespace paperlark
