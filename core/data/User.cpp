/*
 * Converts an account to request parameters and builds one from a reply. The two directions are
 * not inverses: requests use mixed-case keys such as "TrueName" where replies use "truename", and
 * each side carries fields the other lacks. A user read from a reply and sent back therefore
 * doesn't reproduce that reply.
 */
#include "core/data/User.h"

#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

namespace {

// "(null)" is what formatting a missing string prints, so it is treated as no value. After this
// step an unset text and an empty one look the same to the receiver.
std::string sentText(const User::Text& text) {
    if (!text || *text == "(null)") return {};
    return platform::percentEscape(*text);
}

}  // namespace

Json User::getURLWithUser(const User& user) {
    // The integer fields are sent even when nobody set them, so a default Position goes out as 0.
    Json params = {
        {"ID", user.userId},
        {"UserName", sentText(user.userName)},
        {"Account", sentText(user.account)},
        {"UserPassword", sentText(user.userPassword)},
        {"oldUserPassword", sentText(user.userOldPassword)},
        {"newUserPassword", sentText(user.userNewPassword)},
        {"TrueName", sentText(user.trueName)},
        {"Position", user.position},
        {"Address", sentText(user.address)},
        {"Email", sentText(user.email)},
        {"MediacalSpeciality", user.mediacalSpecility},
        {"Hospital", sentText(user.hospital)},
        {"DoctorLicenceNum", sentText(user.doctorLicenceNum)},
        {"Mobile", sentText(user.mobile)},
        {"University", sentText(user.university)},
        {"UniversitySpeciality", user.universitySpeciality},
        {"UserType", user.userType},
        {"Degree", user.degree},
        {"IdCard", sentText(user.idCard)},
        {"verification", sentText(user.verification)},
        {"Status", user.status},
        {"AcceptNews", user.AcceptNews ? 1 : 0},
        {"InvitationCode", sentText(user.InvitationCode)},
    };
    // Only an unset optional leaves the key out. A province holding "(null)" passes this test and
    // is sent as an empty text.
    if (user.province) params["Province"] = sentText(user.province);
    if (user.city) params["City"] = sentText(user.city);
    return params;
}

User User::fromReply(const Json& obj) {
    auto text = [&](const char* key) { return platform::jsonText(obj, key); };
    auto number = [&](const char* key) { return platform::jsonInt(obj, key); };
    // Fields not assigned below keep their defaults, among them account, address and status. Fill
    // those in before passing the result to getURLWithUser, or they go out as empty texts and 0.
    User user;
    user.attentionTag = text("attentiontag");
    user.city = text("city");
    user.cityArea = text("cityarea");
    user.degree = number("degree");
    user.deviceId = text("deviceid");
    user.doctorLicenceNum = text("doctorlicencenum");
    user.email = text("email");
    user.hospital = text("hospital");
    user.userId = number("id");
    user.idCard = text("idcard");
    user.idCardFilePath = text("idcardfilepath");
    user.licenceFilePath = text("licencefilepath");
    user.mediacalSpecility = number("mediacalspeciality");
    user.mobile = text("mobile");
    user.position = number("position");
    user.province = text("province");
    user.trueName = text("truename");
    user.userName = text("username");
    user.university = text("university");
    user.universitySpeciality = number("universityspeciality");
    user.userPassword = text("userpassword");
    user.userType = number("usertype");
    // This key and the next differ only in the order of two letters, yet this one fills a number
    // and the other a text.
    user.authenticationTag = number("authenticateemial");
    user.authenticateEmail = text("authenticateemail");
    user.authenticateMobile = text("authenticatemobile");
    return user;
}

}  // namespace paperlark
