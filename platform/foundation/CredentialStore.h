#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The protected credential store (login keys and the like): items by service and account, kept in
// an owner-only (0600) property list in Library under the sandbox and written atomically.
// Values are never logged.
class CredentialStore {
public:
    static CredentialStore& shared();

    bool set(const std::string& service, const std::string& account, const std::string& value);
    std::optional<std::string> get(const std::string& service, const std::string& account);
    bool remove(const std::string& service, const std::string& account);

    std::string path() const;

private:
    CredentialStore() = default;
    std::mutex mutex_;
};

}  // namespace platform
