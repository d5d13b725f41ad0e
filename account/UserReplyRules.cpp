/*
 * Sorts a user reply's `obj` into a follow-up kind and its account by flags and a short code. Each
 * rule tests its fields in order and returns at the first match; a reply that fits none gives an
 * empty pair. Nothing is stored between calls.
 */
#include "account/UserReplyRules.h"

namespace paperlark {

using platform::Json;

namespace {

// The presence test comes first, so a missing or null flag never passes for an expected 0.
bool presentWith(const Json& obj, const char* key, long long expected) {
    return UserReplyRules::present(obj, key) && platform::jsonInt(obj, key) == expected;
}

UserReplyTypeValue typed(const char* type, const Json& obj, const char* valueKey) {
    return {std::string(type), platform::jsonText(obj, valueKey)};
}

// A missing code becomes "", which matches no branch below.
std::string respon(const Json& obj) {
    return platform::jsonText(obj, "respon").value_or("");
}

}  // namespace

bool UserReplyRules::present(const Json& obj, const char* key) {
    return obj.is_object() && obj.contains(key) && !obj[key].is_null();
}

UserReplyTypeValue UserReplyRules::accepted(const Json& obj) {
    // Only an explicit 0 goes on: authenticatemobile 0 with status 1 gives "BingMobile".
    if (!presentWith(obj, "authenticatemobile", 0)) return {};
    const long long status = platform::jsonInt(obj, "status");
    if (status == 1) return typed("BingMobile", obj, "mobile");
    if (status == 0) return typed("iBingMobile", obj, "mobile");
    return {};
}

UserReplyTypeValue UserReplyRules::refused(const Json& obj) {
    const std::string code = respon(obj);
    if (code == "SJJH" && presentWith(obj, "authenticatemobile", 0) && present(obj, "mobile"))
        return typed("mobile", obj, "mobile");
    if (code == "YXJH" && present(obj, "email")) return typed("email", obj, "email");
    return {};
}

UserReplyTypeValue UserReplyRules::otherRefused(const Json& obj) {
    const std::string code = respon(obj);
    if (code == "DL") {
        // Mobile wins when both accounts are verified; a null mobile falls through to the email.
        if (presentWith(obj, "authenticatemobile", 1) && present(obj, "mobile"))
            return typed("authenticatemobile", obj, "mobile");
        if (presentWith(obj, "authenticateemail", 1) && present(obj, "email"))
            return typed("authenticateemail", obj, "email");
        return {};
    }
    if (code == "SJJH" && presentWith(obj, "authenticatemobile", 0) && present(obj, "mobile"))
        return typed("mobile", obj, "mobile");
    return {};
}

}  // namespace paperlark
