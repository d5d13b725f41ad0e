#pragma once

#include "platform/foundation/Json.h"

namespace paperlark {

// The host's listener for user records written from a reply: type 1024 after a log-in or a completed
// account, 2046 for other user data (the single-sign-on screen sends 0 itself).
class NUserDataServiceOutDelegate {
public:
    virtual ~NUserDataServiceOutDelegate() = default;
    virtual void UserInfoSucceedwithData(const platform::Json& user, int type) {}
};

}  // namespace paperlark
