#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

namespace paperlark {

class NSyncConnection;
class ServiceWrite;

// A user handed over with a login key by one of the service's own pages (its sign-in, its registration):
// a way in. Nothing is recorded before the user service confirms that the key is that user's (the user's
// data asked for with it). The service has made the account or signed the user in by then, so the check
// goes to its end whatever becomes of the page: the hand-over holds itself until the answer, and leaving
// the page only stops it listening. Until that answer the hand-over is a way in under way that replaces
// the key stored when it began (ServiceWrite::replaces): a refusal of that key heard meanwhile is judged
// only after the answer, and after what `accepted` recorded for it.
//
//   auto handOver = UserHandOver::start(userId, key, page, {.accepted = [weakContext](const Json& account,
//       bool listened) { ... record the log-in; tell the page, or the reader where they are now }});
//   ... the page is left: handOver->leave();
//
// Main thread.
class UserHandOver : public std::enable_shared_from_this<UserHandOver> {
public:
    struct Answers {
        // The service confirmed the key as the user's; account is its user object. Runs whether or not the
        // page still listens (listened: whether it does), so it holds what recording needs, not the page.
        // The log-in is recorded here: a refusal of the key it replaces is judged once this has run.
        std::function<void(const platform::Json& account, bool listened)> accepted = {};
        // The service did not confirm it (a refusal, another user, a reply that is not one); told only
        // while the page listens.
        std::function<void()> refused = {};
        // Told only while the page listens.
        std::function<void(const platform::NetError& error)> failed = {};
    };

    // Starts the check of key for userId; the page listens while owner lives and until leave().
    static std::shared_ptr<UserHandOver> start(const std::string& userId, const std::string& key,
                                               std::weak_ptr<void> owner, Answers answers);
    UserHandOver(const UserHandOver&) = delete;
    UserHandOver& operator=(const UserHandOver&) = delete;

    bool isUnderWay() const;
    // The page stops listening: the check goes on, and an accepted answer is still recorded.
    void leave();

private:
    UserHandOver() = default;
    void answered(const platform::Json& reply);
    void failed(const platform::NetError& error);

    std::string userId_;
    std::weak_ptr<void> owner_;
    Answers answers_;
    std::shared_ptr<ServiceWrite> write_;
    std::shared_ptr<NSyncConnection> check_;
};

}  // namespace paperlark
