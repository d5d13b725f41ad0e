#include "account/ProtectedKeys.h"

#include "platform/foundation/CredentialStore.h"

namespace paperlark {

std::optional<std::string> ProtectedKeys::get(const std::string& account) {
    return platform::CredentialStore::shared().get(kService, account);
}

bool ProtectedKeys::set(const std::string& account, const std::optional<std::string>& value, bool tellLoss,
                        const std::function<void(int error)>& lost) {
    auto& store = platform::CredentialStore::shared();
    return value ? store.set(kService, account, *value, tellLoss, lost)
                 : store.remove(kService, account, tellLoss, lost);
}

}  // namespace paperlark
