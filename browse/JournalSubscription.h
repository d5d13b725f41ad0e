#pragma once

#include <cstddef>
#include <memory>

#include "account/ServiceWrite.h"
#include "core/data/AppContext.h"
#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

// A subscription to one journal ("subscibeJournal", "add") from the catalogue or the search page: a write
// the service acts on (ServiceWrite). It runs to its answer whatever the page that started it does
// meanwhile (leaves, or subscribes to another journal): the service may already have subscribed, so a
// success is always announced ("isJournalSubscibe") and the Journals tab shows the journal; the page
// hears the answer first, while it lives and listens.
class JournalSubscription : public std::enable_shared_from_this<JournalSubscription> {
public:
    // Sends the subscription of journalId with the login key of the page's context; answers run while
    // page lives.
    static std::shared_ptr<JournalSubscription> start(AppContext& context, const platform::Json& journalId,
                                                      std::weak_ptr<void> page, SyncAnswers answers);
    // The page stops listening; the subscription goes on, and a success is still announced.
    void leave();
    bool isRunning() const;
    // How many subscriptions are still waiting for their answer.
    static std::size_t pending();

private:
    JournalSubscription() = default;
    void answered(const platform::Json* reply, const platform::NetError* error);

    std::weak_ptr<void> page_;
    SyncAnswers answers_;
    std::shared_ptr<SetService> service_;
    std::shared_ptr<ServiceWrite> write_;
};

}  // namespace paperlark
