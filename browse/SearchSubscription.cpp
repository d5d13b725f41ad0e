/*
 * Takes a tap on a journal row's subscribe button through two gates and one request. A logged-out
 * reader gets the log-in prompt and the tap ends there; otherwise the account check calls back
 * into the second step, which starts the request. The reply then either marks the journal
 * subscribed or draws the rows again with a failure text. The running request is held in a member
 * until its answer arrives.
 */
#include "browse/SearchSubscription.h"

#include "core/data/Session.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/MainThread.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<SearchSubscription> SearchSubscription::create(const std::shared_ptr<ScreenBase>& screen, Page page) {
    assertMainThread("the search's subscriptions");
    // The constructor is private, so make_shared could not reach it; the shared owner is needed
    // for shared_from_this and weak_from_this later.
    return std::shared_ptr<SearchSubscription>(new SearchSubscription(screen, std::move(page)));
}

SearchSubscription::SearchSubscription(const std::shared_ptr<ScreenBase>& screen, Page page)
    : screen_(screen), page_(std::move(page)) {}

void SearchSubscription::subscriptionAction(long row) {
    auto screen = screen_.lock();
    const Json* item = page_.row(row);
    if (!screen || !item) return;
    auto keep = shared_from_this();
    auto context = screen->context();
    auto& current = context->session();
    if (!current.isLoggedIn()) {
        screen->navigator()->showLoginPrompt(screen);
        return;
    }
    // The tapped journal is subscribed once the account's status is known, if its row still holds it.
    const Json id = item->is_object() && item->contains("itemID") ? item->at("itemID") : Json();
    // Held weakly, so a gate still waiting does not keep this object alive after the page has let
    // it go.
    std::weak_ptr<SearchSubscription> weak = weak_from_this();
    LoginFlows::whenAccountComplete(screen, [weak, row, id] {
        if (auto self = weak.lock()) self->subscribe(row, id);
    });
}

void SearchSubscription::subscribe(long row, const Json& id) {
    auto screen = screen_.lock();
    const Json* item = page_.row(row);
    if (!screen || !item) return;
    const Json now = item->is_object() && item->contains("itemID") ? item->at("itemID") : Json();
    // The rows may have changed while the gate was open, so the same row number must still hold
    // the same journal.
    if (now != id) return;
    auto keep = shared_from_this();
    auto context = screen->context();
    if (jsonInt(*item, "isSubscibe") != 0) return;
    page_.wait(kSubscribingText);
    // One still waiting goes on (the service may have subscribed already): both are heard.
    currentIndex_ = row;
    setSer_ = JournalSubscription::start(*context, id, weak_from_this(),
                                         {.succeeded = [this, id](const Json& reply) { answered(id, reply); },
                                          .failed = [this](const NetError&) { failed(); }});
    // Shown as selected before the reply; a failure undoes it through redraw. A row that is not
    // drawn has no button.
    if (auto button = page_.button(row)) button->setSelected(true);
}

void SearchSubscription::answered(const Json& journal, const Json& reply) {
    auto keep = shared_from_this();
    auto keepSet = std::move(setSer_);  // the request object outlives this callback
    auto screen = screen_.lock();
    if (jsonInt(jsonObject(reply, "resultObj"), "result") != 1) {
        page_.redraw();
        if (screen) screen->showEndText(kFailed);
        return;
    }
    // Passes the id rather than currentIndex_, which may point at another journal by now.
    page_.subscribed(journal);
    if (screen) screen->hideWaitView();
}

void SearchSubscription::failed() {
    auto keep = shared_from_this();
    auto keepSet = std::move(setSer_);  // the request object outlives this callback
    page_.redraw();
    if (auto screen = screen_.lock()) screen->showEndText(kFailed);
}

}  // namespace paperlark
