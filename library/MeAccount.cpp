/*
 * Carries out the shared work of logging in and out, keeping the session, the stored sign-on
 * account and the favourites in step.
 */
#include "library/MeAccount.h"

#include "account/SSORequest.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"

namespace paperlark::MeAccount {

using platform::Json;

bool isConnect() {
    auto share = services::device();
    return share ? share->isConnect() : platform::Reachability::shared().isReachable();
}

void logout() {
    SSORequest::initCancelSSORequestwithDelegate({});
    const std::string path = SSORequest::path();
    if (platform::Sandbox::fileExists(path)) {
        const auto account = platform::PropertyList::read(path);
        // A file that cannot be read as an account is removed too. A readable one goes only if its
        // id equals the session's user id, so another user's account stays. The comparison needs
        // that id, hence it comes before logOutOfSession.
        bool remove = !account || !account->is_object();
        if (!remove) {
            const auto id = platform::jsonText(*account, "id");
            const auto user = session().getUserID();
            remove = id && user && *id == *user;
        }
        if (remove) SSORequest::removeAccount();
    }
    logOutOfSession();
}

void loggedIn() {
    Session::announceLoginChanged();
    if (auto share = services::favorites()) {
        // The favourites are marked for reloading because they belong to whoever was logged in
        // before.
        share->NeedReloadFav();
        session().setLogin();
    }
}

}  // namespace paperlark::MeAccount
