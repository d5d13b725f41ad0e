/*
 * Sends one subscribe request and routes its answer. start builds the object, files it with a
 * ServiceWrite and gives SetService two callbacks that both end in answered, which first calls the
 * page's handlers and then, on a result of 1, posts the notification. A counter shared by the
 * whole program rises in start and falls in answered; pending reads it.
 */
#include "browse/JournalSubscription.h"

#include <utility>

#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetError.h"

namespace paperlark {

using platform::Json;

namespace {

std::size_t& subscriptionsUnderWay() {
    static std::size_t count = 0;
    return count;
}

}  // namespace

std::shared_ptr<JournalSubscription> JournalSubscription::start(AppContext& context, const Json& journalId,
                                                                std::weak_ptr<void> page, SyncAnswers answers) {
    std::shared_ptr<JournalSubscription> subscription(new JournalSubscription());
    subscription->page_ = std::move(page);
    subscription->answers_ = std::move(answers);
    // Held among the writes under way until its answer, whatever becomes of the page.
    subscription->write_ = ServiceWrite::begin();
    subscription->write_->keep(subscription);
    ++subscriptionsUnderWay();
    const Json params{
        {"m", "subscibeJournal"}, {"doWhat", "add"}, {"idArr", platform::jsonTextValue(journalId).value_or("")}};
    // The subscription holds service_, so a strong pointer captured in these callbacks could close
    // an ownership cycle.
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
    return subscriptionsUnderWay();
}

bool JournalSubscription::isRunning() const {
    return write_ && write_->isUnderWay();
}

// The counter stays as it is here; only answered lowers it.
void JournalSubscription::leave() {
    page_.reset();
    answers_ = {};
    if (write_) write_->leave();
}

void JournalSubscription::answered(const Json* reply, const platform::NetError* error) {
    auto keep = shared_from_this();
    // This test comes before the decrement because the count is unsigned: one step below zero
    // would wrap to a huge number.
    if (!isRunning()) return;
    --subscriptionsUnderWay();
    // Both members are emptied before a handler runs, so a handler that calls leave changes
    // nothing here, and the local page pointer keeps the page alive until the handlers return.
    const auto page = std::exchange(page_, {}).lock();
    const auto answers = std::exchange(answers_, {});
    write_->answered(
        // Whether or not the page is still there: the Journals tab hears of a journal the service subscribed.
        [&] {
            if (page) {
                if (reply && answers.succeeded)
                    answers.succeeded(*reply);
                else if (error && answers.failed)
                    answers.failed(*error);
            }
            if (reply && platform::jsonInt(platform::jsonObject(*reply, "resultObj"), "result") == 1)
                platform::NotificationCenter::defaultCenter()->post(notifications::kJournalSubscribed);
        });
}

}  // namespace paperlark
