#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The protected credential store (login keys and the like): items by service and account, kept in
// an owner-only (0600) property list in Library under the sandbox and written atomically.
// Values are never logged. Items that could not be written (full or read-only storage) are kept in
// memory and answered from there; the next write that succeeds takes them along.
class CredentialStore {
public:
    static CredentialStore& shared();

    // False when the file could not be written; the value is then kept in memory.
    bool set(const std::string& service, const std::string& account, const std::string& value);
    std::optional<std::string> get(const std::string& service, const std::string& account);
    bool remove(const std::string& service, const std::string& account);

    std::string path() const;
    // Whether items wait in memory for a write.
    bool hasUnwrittenItems();
    // Tests: a new process's state (what waited in memory is gone).
    void forgetUnwrittenForTesting();

private:
    CredentialStore() = default;
    nlohmann::json currentItems();
    bool store(nlohmann::json items);

    std::mutex mutex_;
    std::optional<nlohmann::json> pending_;
    std::string pendingPath_;
};

}  // namespace platform
