#include "browse/JournalSubscription.h"

#include <set>
#include <utility>

#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetError.h"

namespace paperlark {

using platform::Json;

namespace {

// The subscriptions waiting for their answer: each holds itself here until it is answered or cancelled,
// whatever becomes of the page that started it.
std::set<std::shared_ptr<JournalSubscription>>& waiting() {
    static std::set<std::shared_ptr<JournalSubscription>> subscriptions;
    return subscriptions;
}

}  // namespace

std::shared_ptr<JournalSubscription> JournalSubscription::start(const Json& journalId,
                                                                std::weak_ptr<SetDelegate> page) {
    std::shared_ptr<JournalSubscription> subscription(new JournalSubscription());
    subscription->page_ = std::move(page);
    subscription->running_ = true;
    waiting().insert(subscription);
    const Json params{{"sessionKey", session().ensureSessionKey()},
                      {"m", "subscibeJournal"},
                      {"doWhat", "add"},
                      {"idArr", platform::jsonTextValue(journalId).value_or("")}};
    std::weak_ptr<JournalSubscription> weak = subscription;
    SyncAnswers answers;
    answers.succeeded = [weak](const Json& reply) {
        if (auto self = weak.lock()) self->answered(&reply, nullptr);
    };
    answers.failed = [weak](const platform::NetError& error) {
        if (auto self = weak.lock()) self->answered(nullptr, &error);
    };
    subscription->service_ = SetService::initWithParams(params, subscription, std::move(answers));
    return subscription;
}

const std::shared_ptr<SyncConnection>& JournalSubscription::request() const {
    static const std::shared_ptr<SyncConnection> none;
    return service_ ? service_->request() : none;
}

std::size_t JournalSubscription::pending() {
    return waiting().size();
}

void JournalSubscription::cancel() {
    auto keep = shared_from_this();
    running_ = false;
    page_.reset();
    if (service_) service_->cancel();
    waiting().erase(keep);
}

void JournalSubscription::answered(const Json* reply, const platform::NetError* error) {
    auto keep = shared_from_this();
    running_ = false;
    waiting().erase(keep);
    auto page = page_.lock();
    page_.reset();
    const auto& carrier = request();
    if (page) {
        if (reply)
            page->urlConnectionDidFinishLoadingSetSuccessWithData(carrier, *reply);
        else if (error)
            page->urlConnectionDidFinishLoadingSetFailWithErrro(carrier, *error);
        return;
    }
    // The page is gone: the Journals tab still hears of a journal the service subscribed.
    if (reply && platform::jsonInt(platform::jsonObject(*reply, "resultObj"), "result") == 1)
        platform::NotificationCenter::defaultCenter()->post(notifications::kJournalSubscribed);
}

}  // namespace paperlark
