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

std::shared_ptr<JournalSubscription> JournalSubscription::start(AppContext& context, const Json& journalId,
                                                                std::weak_ptr<void> page, SyncAnswers answers) {
    std::shared_ptr<JournalSubscription> subscription(new JournalSubscription());
    subscription->page_ = std::move(page);
    subscription->answers_ = std::move(answers);
    subscription->running_ = true;
    waiting().insert(subscription);
    const Json params{
        {"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", platform::jsonTextValue(journalId).value_or("")}};
    std::weak_ptr<JournalSubscription> weak = subscription;
    SyncAnswers mine;
    mine.succeeded = [weak](const Json& reply) {
        if (auto self = weak.lock()) self->answered(&reply, nullptr);
    };
    mine.failed = [weak](const platform::NetError& error) {
        if (auto self = weak.lock()) self->answered(nullptr, &error);
    };
    subscription->service_ = SetService::initWithParams(params, context.session(), subscription, std::move(mine));
    return subscription;
}

std::size_t JournalSubscription::pending() {
    return waiting().size();
}

void JournalSubscription::cancel() {
    auto keep = shared_from_this();
    running_ = false;
    page_.reset();
    answers_ = {};
    if (service_) service_->cancel();
    waiting().erase(keep);
}

void JournalSubscription::answered(const Json* reply, const platform::NetError* error) {
    auto keep = shared_from_this();
    running_ = false;
    waiting().erase(keep);
    const auto page = page_.lock();
    page_.reset();
    const auto answers = std::exchange(answers_, {});
    if (page) {
        if (reply && answers.succeeded)
            answers.succeeded(*reply);
        else if (error && answers.failed)
            answers.failed(*error);
    }
    // Whether or not the page is still there: the Journals tab hears of a journal the service subscribed.
    if (reply && platform::jsonInt(platform::jsonObject(*reply, "resultObj"), "result") == 1)
        platform::NotificationCenter::defaultCenter()->post(notifications::kJournalSubscribed);
}

}  // namespace paperlark
