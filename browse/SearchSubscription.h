#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browse/JournalSubscription.h"
#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"
#include "platform/ui/Button.h"

namespace paperlark {

class ScreenBase;

// Subscribing to a journal from a journal row of the search page: the log-in and account gates, one
// subscription at a time, and its answer applied to the journal it was sent for, wherever its row is
// by then (the subscription announces a success itself). Main thread only.
class SearchSubscription : public std::enable_shared_from_this<SearchSubscription> {
public:
    static constexpr const char* kSubscribingText = "订阅中...";
    static constexpr const char* kFailed = "订阅失败";

    // What the page gives the subscription.
    struct Page {
        // The journal row at row, or null.
        std::function<const platform::Json*(long row)> row;
        // The drawn subscribe button of row, or null.
        std::function<std::shared_ptr<platform::Button>(long row)> button;
        // The journal of id was subscribed: its row changes and shows again.
        std::function<void(const platform::Json& id)> subscribed;
        // The journal rows show again (a failure leaves them as they were).
        std::function<void()> redraw;
        // The waiting overlay with a text.
        std::function<void(const std::string& text)> wait;
    };
    // On screen (the gates' pages push over it, the overlays show on it).
    static std::shared_ptr<SearchSubscription> create(const std::shared_ptr<ScreenBase>& screen, Page page);

    // The subscribe button of row.
    void subscriptionAction(long row);

    const std::shared_ptr<JournalSubscription>& setSer() const { return setSer_; }
    long currentIndex() const { return currentIndex_; }

private:
    SearchSubscription(const std::shared_ptr<ScreenBase>& screen, Page page);
    // The subscription of the journal id at row, once the writing gate let it through.
    void subscribe(long row, const platform::Json& id);
    // The answers of a subscription, the one of journal (by id: the rows may change before the reply).
    void answered(const platform::Json& journal, const platform::Json& reply);
    void failed();

    std::weak_ptr<ScreenBase> screen_;
    Page page_;
    std::shared_ptr<JournalSubscription> setSer_;
    long currentIndex_ = -1;
};

}  // namespace paperlark
