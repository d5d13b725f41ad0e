#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// The account model of the dormant account client. Unset texts and dates are empty optionals.
struct User {
    using Text = std::optional<std::string>;

    long long userId = 0;
    Text userName, userPassword, userNewPassword, userOldPassword, deviceId, trueName;
    long long position = 0;
    Text address, email;
    long long mediacalSpecility = 0;
    Text hospital;
    std::optional<double> registerDate;  // seconds since 1970
    Text doctorLicenceNum, licenceFilePath, mobile, mobilePassword, idCard, idCardFilePath;
    long long authenticationTag = 0;
    long long userType = 0;
    long long status = 0;
    Text university;
    long long universitySpeciality = 0;
    long long degree = 0;
    Text province, city, cityArea, authenticateEmail, authenticateMobile, authenticateDoctorLicence;
    long long allScore = 0;
    std::optional<double> lastLoginTime;
    bool AcceptNews = false;
    Text InvitationCode, reason, verification, account, attentionTag;

    // The request parameters of the account fields. Texts are percent-encoded (they are typed by the
    // user); an unset text or "(null)" is sent empty, except Province and City, which are left out.
    static platform::Json getURLWithUser(const User& user);
    // A user filled from a reply's "obj" (lower-case keys); numbers for the integer fields.
    static User fromReply(const platform::Json& obj);
};

}  // namespace paperlark
