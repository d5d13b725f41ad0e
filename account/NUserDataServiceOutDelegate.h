#pragma once

#include "platform/foundation/Json.h"

namespace paperlark {

struct UserDataAnswer;

// The host's listener for user records written from a reply: type 1024 after a log-in or a completed
// account, 2046 for other user data (the single-sign-on screen sends 0 itself).
class NUserDataServiceOutDelegate {
public:
    virtual ~NUserDataServiceOutDelegate() = default;
    virtual void UserInfoSucceedwithData(const platform::Json& user, int type) {}
    // A request the service acts on (UserMethod::actsOn) was answered, whether or not its sender still
    // listens, before the sender hears it: what it changed beyond the user record is the listener's to
    // apply and announce. params are those it was sent with.
    virtual void WriteAnswered(const platform::Json& params, const UserDataAnswer& answer) {}
    // Such a request whose sender left before its answer (see NUserDataService::requestCancel) was answered:
    // the user it brought, if any, is written and was told above. What the sender would have told the
    // reader is the listener's.
    virtual void LeftRequestAnswered(const platform::Json& params, const UserDataAnswer& answer) {}
};

}  // namespace paperlark
