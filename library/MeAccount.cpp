#include "library/MeAccount.h"

#include "core/data/SharedShare.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "account/SSORequest.h"

namespace paperlark::MeAccount {

using platform::Json;

bool isLogin() {
    auto share = sharedShare();
    return share && share->isLogin();
}

bool isConnect() {
    auto share = sharedShare();
    return share ? share->isConnect() : platform::Reachability::shared().isReachable();
}

std::string sessionKeyText() {
    auto share = sharedShare();
    const std::string key = share ? share->getSessionKey() : std::string();
    return key.empty() ? "null" : key;
}

void logout() {
    SSORequest::initCancelSSORequestwithDelegate({});
    auto share = sharedShare();
    const std::string path = SSORequest::path();
    if (platform::Sandbox::fileExists(path)) {
        const auto account = platform::PropertyList::read(path);
        bool remove = !account || !account->is_object();
        if (!remove) {
            const auto id = platform::jsonText(*account, "id");
            const auto user = share ? share->getUserID() : std::nullopt;
            remove = id && user && *id == *user;
        }
        if (remove) SSORequest::removeAccount();
    }
    if (share) share->logout();
}

void loggedIn() {
    platform::NotificationCenter::defaultCenter()->post("isLoginOrOutSuccess");
    if (auto share = sharedShare()) {
        share->NeedReloadFav();
        share->setLogin();
    }
}

}  // namespace paperlark::MeAccount
