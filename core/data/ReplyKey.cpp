/*
 * Drops the login-key pairs from a query text and keeps the others unchanged and in order.
 */
#include "core/data/ReplyKey.h"

#include <vector>

#include "platform/foundation/Text.h"

namespace paperlark {

std::string queryWithoutSessionKey(std::string_view query) {
    std::vector<std::string> kept;
    for (auto& pair : platform::split(query, "&")) {
        auto name = pair.substr(0, pair.find('='));
        // Only the compared name loses its '?': "?sessionKey=K&a=1" becomes "a=1".
        if (kept.empty() && !name.empty() && name.front() == '?') name.erase(0, 1);
        if (name == "sessionKey" || platform::percentUnescape(name) == "sessionKey") continue;
        kept.push_back(std::move(pair));
    }
    return platform::join(kept, "&");
}

}  // namespace paperlark
