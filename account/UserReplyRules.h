#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// What a screen is told besides the message: a follow-up kind ("BingMobile", "mobile", ...) and the
// account it concerns.
struct UserReplyTypeValue {
    std::optional<std::string> type;
    std::optional<std::string> value;
    bool operator==(const UserReplyTypeValue&) const = default;
};

// The routing rules of the user servlet's replies, on the reply's `obj`. A field counts as present when
// its key exists with a non-null value.
class UserReplyRules {
public:
    // Accepted account request: must the user still bind a mobile number?
    static UserReplyTypeValue accepted(const platform::Json& obj);
    // Refused account request: which account waits for activation?
    static UserReplyTypeValue refused(const platform::Json& obj);
    // Refused request of the other channel: which verified account exists already?
    static UserReplyTypeValue otherRefused(const platform::Json& obj);

    static bool present(const platform::Json& obj, const char* key);
};

}  // namespace paperlark
