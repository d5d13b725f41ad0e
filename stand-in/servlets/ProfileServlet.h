#pragma once

#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace standin {

class AccountPost;

// The profile side of the user servlet: binding a phone number ("TieMobile2", with a code the
// activation method sent) and an e-mail address ("TieEmail2"), reading and saving the profile
// ("getUserInfo", "UpdateUserInfo": the phone and the address change only through binding), and the
// disciplines of interest per user ("GetSpecialtys", "dodefineSpeciality") and per device
// ("GetSpecialtyByDeviceID", "SaveSpecialtyByDeviceID", whose earlier handler it wraps).
class ProfileServlet {
public:
    // The groups offered, each {"medialName", "specialties": [{"id", "specialtyName"}]}.
    static const nlohmann::json& groups();
    static void install(Server& server, const std::shared_ptr<UserAccounts>& accounts,
                        const std::shared_ptr<AccountPost>& post);
};

}  // namespace standin
