/*
 * Finds what a user servlet method does by an exact search of a fixed table built at compile time.
 */
#include "account/UserMethods.h"

#include <array>
#include <utility>

namespace paperlark {

UserMethod userMethod(std::string_view m) {
    using Effect = UserMethod::Effect;
    // The count is part of the type: an added method needs it raised as well.
    static constexpr std::array<std::pair<std::string_view, UserMethod>, 11> methods = {{
        {"LoginV2", {Effect::WayIn, true}},
        {"ConfirmationVerificationV2", {Effect::WayIn, true}},
        {"SubmitUserInfoByReceiptCode", {Effect::WayIn, true}},
        {"SubmitUserInfo", {Effect::WayIn, false}},
        {"UpdateUserInfoOneV2", {Effect::CompletesAccount, true}},
        {"UpdateUserInfo", {Effect::SavesUser, false}},
        {"UpdatePassword", {Effect::ChangesPassword, false}},
        {"TieMobile2", {Effect::BindsMobile, false}},
        {"TieEmail2", {Effect::BindsEmail, false}},
        {"SubmitForgetPasswordV2", {Effect::SendsResetMail, false}},
        {"SendEmailAgainForGui", {Effect::SendsActivationMail, false}},
    }};
    // The comparison minds case: "LoginV2" gives WayIn with logsIn true, "loginv2" falls through.
    for (const auto& [name, method] : methods)
        if (name == m) return method;
    // The defaults, None and false, so actsOn() is false for an unknown method.
    return {};
}

}  // namespace paperlark
