#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The protected credential store (login keys and the like): items by service and account, kept in
// an owner-only (0600) property list in Library under the sandbox and written atomically.
// Values are never logged. Items that could not be written (full or read-only storage) are kept in
// memory and answered from there; the next write that succeeds takes them along. The file never keeps
// what they replaced: a write the disk refuses (at once, or later on the writer's thread when the main
// thread queued it) removes the file, which needs no room, so a later start finds no item rather than a
// former one (a login key the service has retired); a caller for whom the loss matters to the reader (a
// log-in's key) has it told (StorageFailure::reportLoss), and one whose other files must follow the loss
// hears of it (`LossHeard`, once the file is gone).
class CredentialStore {
public:
    // Hears the errno of a write whose file was removed, on the thread that saw the failure (the writer's
    // thread for a queued write): it must not wait for the store or for the writer.
    using LossHeard = std::function<void(int error)>;

    static CredentialStore& shared();

    // False when the file could not be written; the value is then kept in memory. A write the main
    // thread queues is true here; its failure is handled on the writer's thread as above.
    bool set(const std::string& service, const std::string& account, const std::string& value, bool tellLoss = false,
             const LossHeard& lost = {});
    std::optional<std::string> get(const std::string& service, const std::string& account);
    bool remove(const std::string& service, const std::string& account, bool tellLoss = false,
                const LossHeard& lost = {});

    std::string path() const;
    // Whether items wait in memory for a write.
    bool hasUnwrittenItems();
    // Tests: a new process's state (what waited in memory is gone).
    void forgetUnwrittenForTesting();

private:
    CredentialStore() = default;
    nlohmann::json currentItems();
    bool store(nlohmann::json items, bool tellLoss, const LossHeard& lost);
    // The file no longer holds what the store holds: it goes, the loss is told when asked, and lost hears it.
    static void lose(const std::string& file, int error, bool tellLoss, const LossHeard& lost);

    std::mutex mutex_;
    std::optional<nlohmann::json> pending_;
    std::string pendingPath_;
    // Each store's number; a queued write that failed is kept in memory only while it is the latest.
    std::atomic<std::uint64_t> writes_{0};
    // Set by the writer's thread, which never takes mutex_ (a thread holding it may wait for the writer).
    struct Lost {
        nlohmann::json items;
        std::string path;
        std::uint64_t write;
    };
    std::mutex lostMutex_;
    std::optional<Lost> lost_;
};

}  // namespace platform
