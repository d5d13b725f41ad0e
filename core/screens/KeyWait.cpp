/*
 * Holds back what needs the login key until the session answers, in two forms. For a tap, the
 * screen goes on a shared waiting list under an overlay, unless the answer came during the call;
 * the answer takes it off the list, then runs go or shows the failure's words. For a list, the
 * fetch is wrapped: the key joins the parameters before the real fetch starts, and one stop
 * function covers both the wait and the request.
 */
#include "core/screens/KeyWait.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/data/Session.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Text.h"

namespace paperlark {

using platform::Json;

namespace {

constexpr const char* kWhat = "a screen's wait for the login key";

// The screens whose tap waits for the key.
WaitingScreens& waitingScreens() {
    static WaitingScreens screens;
    return screens;
}

// The words of a tap whose key could not be had: offline, or no way to the service.
std::string failureWords(ScreenBase& screen) {
    const auto context = screen.context();
    // Without a context nothing tells whether the device is offline, so the general failure words
    // are used.
    const bool offline = context && !context->device().isConnect();
    return offline ? NTDataService::kOfflineMessage : NTDataService::kFailureMessage;
}

}  // namespace

// Entries of screens that are gone are dropped first, so a null screen matches none.
bool WaitingScreens::contains(const std::shared_ptr<ScreenBase>& screen) {
    std::erase_if(screens_, [](const std::weak_ptr<ScreenBase>& one) { return one.expired(); });
    return std::any_of(screens_.begin(), screens_.end(), [&](const auto& one) { return one.lock() == screen; });
}

void WaitingScreens::add(const std::shared_ptr<ScreenBase>& screen) {
    std::erase_if(screens_, [](const std::weak_ptr<ScreenBase>& one) { return one.expired(); });
    screens_.push_back(screen);
}

bool WaitingScreens::remove(const std::shared_ptr<ScreenBase>& screen) {
    std::erase_if(screens_, [](const std::weak_ptr<ScreenBase>& one) { return one.expired(); });
    return std::erase_if(screens_, [&](const auto& one) { return one.lock() == screen; }) > 0;
}

void KeyWait::whenKeyReady(const std::shared_ptr<ScreenBase>& screen, std::function<void(const std::string&)> go) {
    platform::assertMainThread(kWhat);
    if (!screen || !go || waitingScreens().contains(screen)) return;
    std::weak_ptr<ScreenBase> weak = screen;
    auto answered = std::make_shared<bool>(false);
    screen->context()->session().whenSessionKeyReady(
        screen, [weak, go = std::move(go), answered](const std::optional<std::string>& key) {
            *answered = true;
            auto page = weak.lock();
            if (!page) return;
            const auto view = page->isViewLoaded() ? page->view() : nullptr;
            const bool shown = !page->isLeaving() && view && view->window();
            // True only when the wait was entered below: an answer given during the call hides no
            // overlay, and go runs even if the screen is in no window.
            if (waitingScreens().remove(page)) {
                page->hideWaitView();
                // Left meanwhile: the tap's effect is dropped.
                if (!shown) return;
            }
            // No key could be had: the tap ends in the failure's words, and nothing goes.
            if (!key) {
                if (shown) page->showEndText(failureWords(*page));
                return;
            }
            go(*key);
        });
    // An answer during the call has already done its work. Adding the screen now would leave it
    // listed with its overlay up, and contains() would turn away its later taps.
    if (*answered) return;
    waitingScreens().add(screen);
    screen->showWaitViewWith(kWaiting);
}

ListSource::Fetch KeyWait::keyedFetch(const std::shared_ptr<AppContext>& context, ListSource::Fetch fetch,
                                      bool escaped) {
    std::weak_ptr<AppContext> weakContext = context;
    return [weakContext, fetch = std::move(fetch), escaped](
               const Json& params, NTDataService::Completion done,
               NTDataService::CachedReply cached) -> std::function<void()> {
        platform::assertMainThread(kWhat);
        // Works on a copy: {"pageIndex": 2} with key k1 becomes {"pageIndex": 2, "sessionKey":
        // "k1"}. Parameters that are not an object are replaced by an empty one.
        const auto keyed = [params, escaped](const std::string& key) {
            Json withKey = params.is_object() ? params : Json::object();
            withKey["sessionKey"] = escaped ? platform::percentEscape(key) : key;
            return withKey;
        };
        auto owner = weakContext.lock();
        if (!owner) return [] {};
        // The wait lives as long as what stops it: a list that lets go of it drops the wait too.
        struct Waiting {
            std::shared_ptr<int> token = std::make_shared<int>(0);
            std::function<void()> stop;
        };
        // The returned stop function holds the lasting reference and the callback only a weak one.
        // During this call the local pointer keeps it alive for an immediate answer.
        auto waiting = std::make_shared<Waiting>();
        std::weak_ptr<Waiting> weakWaiting = waiting;
        std::weak_ptr<AppContext> device = owner;
        owner->session().whenSessionKeyReady(
            waiting->token, [weakWaiting, fetch, keyed, device, done = std::move(done),
                             cached = std::move(cached)](const std::optional<std::string>& key) {
                auto alive = weakWaiting.lock();
                if (!alive) return;
                // No key could be had: the list fails with its words and sends nothing.
                if (!key) {
                    auto context = device.lock();
                    const bool offline = context && !context->device().isConnect();
                    if (done)
                        done({Json(),
                              std::string(offline ? NTDataService::kOfflineMessage : NTDataService::kFailureMessage)});
                    return;
                }
                // Kept so that the same stop function reaches the request once the wait is over.
                alive->stop = fetch(keyed(*key), done, cached);
            });
        return [waiting] {
            waiting->token.reset();
            // Emptied before it is called, so a second stop finds nothing to run.
            if (auto stop = std::exchange(waiting->stop, {})) stop();
        };
    };
}

}  // namespace paperlark
