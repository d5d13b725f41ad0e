#pragma once

#include <cstddef>
#include <memory>

#include "core/data/AppContext.h"
#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// A subscription to one journal ("subscibeJournal", "add") from the catalogue or the search page. It
// runs to its answer even when the page that started it is left meanwhile: the service may already have
// subscribed, so a success is always announced ("isJournalSubscibe"), after the page (while it lives)
// has heard the answer, and the Journals tab shows the journal.
class JournalSubscription : public std::enable_shared_from_this<JournalSubscription> {
public:
    // Sends the subscription of journalId with the login key of the page's context; answers run while
    // page lives.
    static std::shared_ptr<JournalSubscription> start(AppContext& context, const platform::Json& journalId,
                                                      std::weak_ptr<void> page, SyncAnswers answers);
    // Stops it: no answer reaches anybody (a newer subscription of the same page replaces it).
    void cancel();
    bool isRunning() const { return running_; }
    // How many subscriptions are still waiting for their answer.
    static std::size_t pending();

private:
    JournalSubscription() = default;
    void answered(const platform::Json* reply, const platform::NetError* error);

    std::weak_ptr<void> page_;
    SyncAnswers answers_;
    std::shared_ptr<SetService> service_;
    bool running_ = false;
};

}  // namespace paperlark
