#pragma once

#include <cstddef>
#include <memory>

#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// A subscription to one journal ("subscibeJournal", "add") from the catalogue or the search page. It
// runs to its answer even when the page that started it is left meanwhile: the service may already have
// subscribed, so a success is always announced ("isJournalSubscibe") and the Journals tab shows the
// journal. While the page lives it hears the answer as the request's delegate (and announces it there).
class JournalSubscription : public std::enable_shared_from_this<JournalSubscription> {
public:
    // Sends the subscription of journalId with the login key; page hears the answer while it lives.
    static std::shared_ptr<JournalSubscription> start(const platform::Json& journalId, std::weak_ptr<SetDelegate> page);
    // Stops it: no answer reaches anybody (a newer subscription of the same page replaces it).
    void cancel();
    // The request that carries it (the first argument of the page's callbacks).
    const std::shared_ptr<SyncConnection>& request() const;
    bool isRunning() const { return running_; }
    // How many subscriptions are still waiting for their answer.
    static std::size_t pending();

private:
    JournalSubscription() = default;
    void answered(const platform::Json* reply, const platform::NetError* error);

    std::weak_ptr<SetDelegate> page_;
    std::shared_ptr<SetService> service_;
    bool running_ = false;
};

}  // namespace paperlark
