#include "account/ProtectedKeys.h"

#include "account/UserRecord.h"
#include "platform/foundation/CredentialStore.h"

namespace paperlark {

std::optional<std::string> ProtectedKeys::get(const std::string& account) {
    return platform::CredentialStore::shared().get(kService, account);
}

bool ProtectedKeys::set(const std::string& account, const std::optional<std::string>& value, bool tellLoss,
                        const std::function<void(int error)>& lost) {
    auto& store = platform::CredentialStore::shared();
    // The file holds the login key whatever item is written: a write that loses it takes the user record on
    // the disk along, so that no start comes up as a user without their key.
    const auto recordFollows = [lost](int error) {
        UserRecord::keyFileLost(error);
        if (lost) lost(error);
    };
    return value ? store.set(kService, account, *value, tellLoss, recordFollows)
                 : store.remove(kService, account, tellLoss, recordFollows);
}

}  // namespace paperlark
