#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/NUserDataService.h"
#include "platform/foundation/Json.h"
#include "usercenter/CodeCountdown.h"

namespace paperlark {

class AppContext;
class UMyViewController;

// The user-data requests of one user-centre screen: one request object per kind of request (created on
// first use and kept), the answers read the user centre's way, and the SMS-code requests with their
// countdowns. Every request is cancelled when the screen is left (cancelAll) or destroyed, so that no
// answer reaches a screen that is gone; a request that delivers the user and was already sent goes on
// (the service acts on it), and its answer is finished through the session where the reader is then.
class UserRequests {
public:
    // Said over the window when a change of password the reader left was made.
    static constexpr const char* kPasswordChanged = "密码修改成功";

    explicit UserRequests(UMyViewController& screen) : screen_(screen) {}
    ~UserRequests() { cancelAll(); }
    UserRequests(const UserRequests&) = delete;
    UserRequests& operator=(const UserRequests&) = delete;

    // A way in (log-in, registration, activation, reset) the service accepted, whose form was left before
    // the account's status came: the greeting over the window and, for an account of status still to
    // complete, its screen where the reader is now.
    static void finishWayIn(const std::shared_ptr<AppContext>& context, long long status);

    // Cancels every request of the screen (a user request already sent goes on) and stops hearing from them.
    void cancelAll();

    // A user-data request object of the screen (created on first use per slot, kept); its answers come
    // while the screen lives.
    std::shared_ptr<NUserDataService> service(std::shared_ptr<NUserDataService>& slot);
    // A request that delivers the user, by slot: the user it brings is written, a log-in finished in the
    // session (recorded and announced once) and told to the host (the screen's delegate(), when it has
    // one), before done hears the answer.
    void requestUser(std::shared_ptr<NUserDataService>& slot, platform::Json params, NUserDataService::Completion done);
    // The answer to the form's request: accepted goes to onAccepted; a refusal or a failure frees the form
    // (sendFinished) and shows the reason, or the failure (the transport text for seconds); a refusal the
    // session tells of (the user's key found dead, which logs out) leaves the user centre's screens.
    NUserDataService::Completion formAnswer(double seconds, std::function<void(const UserDataAnswer&)> onAccepted);

    // Asks for an SMS code for the number in the field of mobileKey (params hold the method and the
    // rest): the countdown is set to seconds; a number that is not eleven digits brings the dialog
    // kBadNumber and nothing is sent; else the get-code button is held and the request goes out by slot.
    void askForCode(std::shared_ptr<NUserDataService>& slot, CodeCountdown& countdown, int seconds,
                    const std::string& mobileKey, platform::Json params, NUserDataService::Completion done);
    // The answer to a code request: sent goes to onSent (by default the countdown starts, the screen
    // living until it ends); a refusal or failure frees the get-code button (codeRefused, codeFailed).
    NUserDataService::Completion codeAnswer(CodeCountdown& countdown, double seconds,
                                            std::function<void(const UserDataAnswer&)> onSent = {});
    // The code request was refused (a dialog with the reason) or failed: the get-code button works again.
    static void codeRefused(CodeCountdown& countdown, const OptionalText& message);
    void codeFailed(CodeCountdown& countdown, const OptionalText& message, double seconds);

private:
    UMyViewController& screen_;
    std::vector<std::weak_ptr<NUserDataService>> services_;
    // Hears the users the requests write (held here: the request objects hold it weakly).
    std::shared_ptr<NUserDataServiceOutDelegate> listener_;
    // The same for the requests that tell the host nothing.
    std::shared_ptr<NUserDataServiceOutDelegate> writes_;
};

}  // namespace paperlark
