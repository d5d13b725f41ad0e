/*
 * Checks which type and value UserReplyRules picks from a server reply, with one table of replies
 * for each of its three functions. Every row is a reply body with the expected pair, and a
 * mismatch prints the row's name while the remaining rows still run. The same reply can give
 * different pairs in different functions, so a row holds only for the function its table is passed
 * to.
 */
#include <gtest/gtest.h>

#include "account/UserReplyRules.h"

using paperlark::UserReplyRules;
using paperlark::UserReplyTypeValue;
using platform::Json;

namespace {

struct Case {
    const char* name;
    Json obj;
    UserReplyTypeValue expected;
};

// A null pointer stands for an absent half, which is not the same as an empty text. The test for
// null is needed because a std::string must not be built from a null pointer.
UserReplyTypeValue tv(const char* type, const char* value) {
    return {type ? std::optional<std::string>(type) : std::nullopt,
            value ? std::optional<std::string>(value) : std::nullopt};
}

}  // namespace

// A pair comes out only when authenticatemobile is 0; missing or null does not count as 0. Then
// status 1 gives BingMobile, 0 gives iBingMobile and -1 gives nothing. A missing number empties
// only the value: status 1 without mobile is still BingMobile. Numbers sent as text, "1" and "0",
// count as numbers.
TEST(UserReplyRulesTest, AcceptedAccountRequest) {
    const Case cases[] = {
        {"complete without phone",
         {{"status", 1}, {"authenticatemobile", 0}, {"mobile", "138"}},
         tv("BingMobile", "138")},
        {"not activated without phone",
         {{"status", 0}, {"authenticatemobile", 0}, {"mobile", "139"}},
         tv("iBingMobile", "139")},
        {"no mobile number", {{"status", 1}, {"authenticatemobile", 0}}, tv("BingMobile", nullptr)},
        {"phone verified", {{"status", 1}, {"authenticatemobile", 1}, {"mobile", "138"}}, tv(nullptr, nullptr)},
        {"verification unknown", {{"status", 1}, {"mobile", "138"}}, tv(nullptr, nullptr)},
        {"verification null", {{"status", 1}, {"authenticatemobile", nullptr}}, tv(nullptr, nullptr)},
        {"identity not chosen", {{"status", -1}, {"authenticatemobile", 0}}, tv(nullptr, nullptr)},
        {"numbers as text", {{"status", "1"}, {"authenticatemobile", "0"}, {"mobile", "138"}}, tv("BingMobile", "138")},
        {"not an object", Json("text"), tv(nullptr, nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(UserReplyRules::accepted(c.obj), c.expected) << c.name;
}

// Unlike an accepted reply, a missing number or address here drops the type as well, so SJJH
// without mobile gives an empty pair. DL gives nothing even with a verified phone.
TEST(UserReplyRulesTest, RefusedAccountRequest) {
    const Case cases[] = {
        {"phone not activated",
         {{"respon", "SJJH"}, {"authenticatemobile", 0}, {"mobile", "138"}},
         tv("mobile", "138")},
        {"phone activated", {{"respon", "SJJH"}, {"authenticatemobile", 1}, {"mobile", "138"}}, tv(nullptr, nullptr)},
        {"phone missing", {{"respon", "SJJH"}, {"authenticatemobile", 0}}, tv(nullptr, nullptr)},
        {"mail not activated", {{"respon", "YXJH"}, {"email", "a@b.cn"}}, tv("email", "a@b.cn")},
        {"mail missing", {{"respon", "YXJH"}}, tv(nullptr, nullptr)},
        {"account exists", {{"respon", "DL"}, {"authenticatemobile", 1}, {"mobile", "138"}}, tv(nullptr, nullptr)},
        {"no reply", Json(), tv(nullptr, nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(UserReplyRules::refused(c.obj), c.expected) << c.name;
}

// For DL the verified phone wins over the verified mail: the first row has both at 1 and expects
// 138. Mail is taken when the phone is at 0. SJJH gives the same pair as in refused, but YXJH
// gives nothing here.
TEST(UserReplyRulesTest, RefusedOtherRequest) {
    const Case cases[] = {
        {"verified phone exists",
         {{"respon", "DL"},
          {"authenticatemobile", 1},
          {"mobile", "138"},
          {"authenticateemail", 1},
          {"email", "a@b.cn"}},
         tv("authenticatemobile", "138")},
        {"verified mail exists",
         {{"respon", "DL"}, {"authenticatemobile", 0}, {"authenticateemail", 1}, {"email", "a@b.cn"}},
         tv("authenticateemail", "a@b.cn")},
        {"nothing verified",
         {{"respon", "DL"}, {"authenticatemobile", 0}, {"authenticateemail", 0}, {"email", "a@b.cn"}},
         tv(nullptr, nullptr)},
        {"phone not activated",
         {{"respon", "SJJH"}, {"authenticatemobile", 0}, {"mobile", "138"}},
         tv("mobile", "138")},
        {"mail not activated is not routed here", {{"respon", "YXJH"}, {"email", "a@b.cn"}}, tv(nullptr, nullptr)},
        {"no reply", Json(), tv(nullptr, nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(UserReplyRules::otherRefused(c.obj), c.expected) << c.name;
}
