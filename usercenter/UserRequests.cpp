#include "usercenter/UserRequests.h"

#include "core/data/AppContext.h"
#include "core/data/Session.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/UnsavedChanges.h"

namespace paperlark {

using namespace platform;

namespace {

// The screen the reader is on now: the first window's root, through what is presented over it, the
// selected tab and the top of a navigation stack.
std::shared_ptr<ViewController> screenOnTop(AppContext& context) {
    auto window = std::dynamic_pointer_cast<Window>(ViewDisplay::of(context).firstWindow());
    auto screen = window ? window->rootViewController() : nullptr;
    for (int depth = 0; screen && depth < 16; ++depth) {
        if (auto presented = screen->presentedViewController())
            screen = presented;
        else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(screen);
                 tabs && tabs->selectedViewController())
            screen = tabs->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<NavigationController>(screen); nav && nav->topViewController())
            screen = nav->topViewController();
        else
            break;
    }
    return screen;
}

void sayOverTheWindow(AppContext& context, const std::string& text) {
    AlertView::initTheAlert(ViewDisplay::of(context))->showTheEndViewWithText(text);
}

// What a form left before its answer would have done with it, done by the session where the reader is
// now: a way in (log-in, registration, activation) finished whole, a save of the user's data said.
void finishLeftRequest(const std::shared_ptr<AppContext>& context, const Json& params, const UserDataAnswer& answer) {
    const std::string m = jsonText(params, "m").value_or("");
    auto& session = context->session();
    // The account a log-in named is offered next time, as the form keeps it on any decided answer.
    if (m == "LoginV2" && !answer.failed()) session.setAccountName(jsonText(params, "Account"));
    if (!answer.accepted()) return;
    if (m == "UpdateUserInfo") return sayOverTheWindow(*context, UnsavedChanges::kSaved);
    // The identity form completes an account the session already has; the rest are ways in.
    if (m == "UpdateUserInfoOneV2") return;
    session.recordLogIn();
    session.finishLogIn();
    sayOverTheWindow(*context, UMyViewController::kWelcome);
    // An account still to complete gets its screen over wherever the reader is.
    std::weak_ptr<AppContext> weak = context;
    session.whenUserStatusKnown(context, [weak](long long status) {
        auto alive = weak.lock();
        if (!alive || !alive->session().isLoggedIn() || (status != -1 && status != 0)) return;
        // After the moves of this turn (the chooser giving way to the tabs).
        RunLoop::main().post([weak, status] {
            auto alive = weak.lock();
            if (!alive) return;
            auto top = screenOnTop(*alive);
            if (!top) return;
            if (top->navigationController()) {
                LoginFlows::completeAccount(top, status);
                return;
            }
            Navigator::of(*alive)->present(
                top, ScreenTable::of(*alive).make(status == -1 ? ScreenKind::kSelectIdentity : ScreenKind::kActivate,
                                                  {{"isPresent", true}}));
        });
    });
}

// A log-in a request wrote is the session's to finish, whoever opened the flow; the host (the page that
// opened it) then hears it for what the page itself shows. A change of the user's own fields is
// announced by the session to every page that shows them.
class SessionListener : public NUserDataServiceOutDelegate {
public:
    SessionListener(std::weak_ptr<AppContext> context, std::weak_ptr<NUserDataServiceOutDelegate> host)
        : context_(std::move(context)), host_(std::move(host)) {}
    void UserInfoSucceedwithData(const Json& user, int type) override {
        if (type == NUserDataService::kLoginType)
            if (auto context = context_.lock()) context->session().finishLogIn();
        if (type == NUserDataService::kUserDataType) Session::announceUserChanged();
        if (auto host = host_.lock()) host->UserInfoSucceedwithData(user, type);
    }
    void LeftRequestAnswered(const Json& params, const UserDataAnswer& answer) override {
        if (auto context = context_.lock()) finishLeftRequest(context, params, answer);
    }

private:
    std::weak_ptr<AppContext> context_;
    std::weak_ptr<NUserDataServiceOutDelegate> host_;
};

}  // namespace

void UserRequests::cancelAll() {
    for (auto& weak : services_) {
        if (auto service = weak.lock()) service->requestCancel();
    }
}

std::shared_ptr<NUserDataService> UserRequests::service(std::shared_ptr<NUserDataService>& slot) {
    if (!slot) {
        slot = NUserDataService::init(screen_.weak_from_this());
        services_.push_back(slot);
    }
    return slot;
}

void UserRequests::requestUser(std::shared_ptr<NUserDataService>& slot, Json params,
                               NUserDataService::Completion done) {
    auto request = service(slot);
    if (!listener_) listener_ = std::make_shared<SessionListener>(screen_.context(), screen_.delegate());
    request->setIOutDelegate(listener_);
    // The request layer encodes each value once.
    request->RequestWithData(std::move(params), std::move(done));
}

NUserDataService::Completion UserRequests::formAnswer(double seconds,
                                                      std::function<void(const UserDataAnswer&)> onAccepted) {
    return [this, seconds, onAccepted = std::move(onAccepted)](const UserDataAnswer& answer) {
        if (answer.accepted()) return onAccepted(answer);
        screen_.sendFinished();
        // The user's key found dead: the session says so and logs out; the form, which needs a log-in,
        // takes the reader back to where the user centre was opened from.
        if (answer.toldBySession) return screen_.leaveFlow();
        if (answer.refused()) return UMyViewController::showReason(answer.message);
        screen_.showFailure(answer.message, seconds);
    };
}

void UserRequests::askForCode(std::shared_ptr<NUserDataService>& slot, CodeCountdown& countdown, int seconds,
                              const std::string& mobileKey, Json params, NUserDataService::Completion done) {
    countdown.setLastTime(seconds);
    if (!screen_.checkField(mobileKey, AccountFields::phoneNumberRule())) return;
    countdown.hold();
    params["Mobile"] = screen_.value(mobileKey);
    service(slot)->otherRequestWithData(params, std::move(done));
}

NUserDataService::Completion UserRequests::codeAnswer(CodeCountdown& countdown, double seconds,
                                                      std::function<void(const UserDataAnswer&)> onSent) {
    return [this, &countdown, seconds, onSent = std::move(onSent)](const UserDataAnswer& answer) {
        if (answer.refused()) return codeRefused(countdown, answer.message);
        if (answer.failed()) return codeFailed(countdown, answer.message, seconds);
        if (onSent) return onSent(answer);
        countdown.start(screen_.shared_from_this());
    };
}

void UserRequests::codeRefused(CodeCountdown& countdown, const OptionalText& message) {
    UMyViewController::showReason(message);
    countdown.free();
}

void UserRequests::codeFailed(CodeCountdown& countdown, const OptionalText& message, double seconds) {
    screen_.showFailure(message, seconds);
    countdown.free();
}

}  // namespace paperlark
