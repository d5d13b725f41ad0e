/*
 * Runs log lines with account fields and percent-encoded pairs through the masker and compares the
 * whole result, so that the text around a secret is checked as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Log.h"

using platform::Log;

namespace {

struct Case {
    const char* line;
    const char* masked;
};

// In encoded text %3D acts as "=", %3A as ":" and %26 or %22 as the end of the value, while %40
// inside "p%40ss" belongs to it. A longer word that merely ends in "code", such as zipcode, keeps
// its value.
TEST(LogMaskMore, AccountFieldsAndPercentEncodedPairsAreMasked) {
    const Case cases[] = {
        {"m=ChangePassword&oldUserPassword=old1&newUserPassword=new2&x=1",
         "m=ChangePassword&oldUserPassword=***&newUserPassword=***&x=1"},
        {"verification=7788&InvitationCode=INV9&name=li", "verification=***&InvitationCode=***&name=li"},
        {R"({"invitationcode":"A1","Verification":123})", R"({"invitationcode":"***","Verification":***})"},
        {"errorMsg=a%26sessionKey%3DKEY123%26page%3D2", "errorMsg=a%26sessionKey%3D***%26page%3D2"},
        {"q=%3FsessionKey%3dKEY123 next", "q=%3FsessionKey%3d*** next"},
        {"log=%22password%22%3A%22p%40ss%22%2C%22name%22", "log=%22password%22%3A%22***%22%2C%22name%22"},
        {"log=%7B%22code%22%3A%209911%7D", "log=%7B%22code%22%3A%20***%7D"},
        {"a=1&newUserPassword%3Dsecret&b=2", "a=1&newUserPassword%3D***&b=2"},
        {"zipcode%3D100000&statuscode%3D200", "zipcode%3D100000&statuscode%3D200"},
        {"nothing%20secret%3D here", "nothing%20secret%3D here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Log::mask(c.line), c.masked);
    }
}

}  // namespace
