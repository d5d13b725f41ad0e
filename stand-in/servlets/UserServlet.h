#pragma once

#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>

namespace standin {

// The user service: device registration on the device servlet and the account methods of the user
// servlet. Every request but a registration must carry a key the service issued; every reply that
// carries a user carries its key, enciphered with the shared cipher.
class UserServlet {
public:
    // Registers the methods on a fresh set of seeded accounts and returns them (tests reach in).
    static std::shared_ptr<UserAccounts> install(Server& server);
};

}  // namespace standin
