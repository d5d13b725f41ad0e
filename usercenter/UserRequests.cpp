#include "usercenter/UserRequests.h"

#include "account/UserMethods.h"
#include "core/data/AppContext.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UForgetPassWordViewController.h"
#include "usercenter/UIdentityFormViewController.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/USelectIdentityViewController.h"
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
    if (text.empty()) return;
    AlertView::sayOverTheWindow(ViewDisplay::of(context), text);
}

// An account of status still to complete (-1 its identity, 0 its activation) gets its screen over
// wherever the reader is, after the moves of this turn (the chooser giving way to the tabs).
void completeWhereTheReaderIs(const std::shared_ptr<AppContext>& context, long long status) {
    if (!context->session().isLoggedIn() || (status != -1 && status != 0)) return;
    std::weak_ptr<AppContext> weak = context;
    RunLoop::main().post([weak, status, reader = Session::reader()] {
        auto alive = weak.lock();
        if (!alive || !alive->session().isLoggedIn() || Session::reader() != reader) return;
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
}

// Over wherever the reader is: the screen of kind pushed on the top screen's stack, else presented.
void openWhereTheReaderIs(AppContext& context, const char* kind, Json params) {
    auto top = screenOnTop(context);
    if (!top) return;
    const bool pushed = top->navigationController() != nullptr;
    params["isPresent"] = !pushed;
    auto screen = ScreenTable::of(context).make(kind, params);
    if (!screen) return;
    if (pushed)
        Navigator::of(context)->push(top, screen, true);
    else
        Navigator::of(context)->present(top, screen);
}

// The identity choice (and its form) the reader may still be on, once the account was completed: left.
void leaveTheIdentityChoice(AppContext& context) {
    for (int i = 0; i < 4; ++i) {
        auto screen = std::dynamic_pointer_cast<UMyViewController>(screenOnTop(context));
        if (!std::dynamic_pointer_cast<USelectIdentityViewController>(screen) &&
            !std::dynamic_pointer_cast<UIdentityFormViewController>(screen))
            return;
        screen->leaveFlow();
    }
}

// What an accepted request changes beyond the user record, applied and announced whether or not its
// screen still listens: a binding refreshes the user record and tells every screen that shows the account.
void applyAccepted(AppContext& context, const Json& params) {
    using Effect = UserMethod::Effect;
    const auto effect = userMethod(jsonText(params, "m").value_or("")).effect;
    if (effect != Effect::BindsMobile && effect != Effect::BindsEmail) return;
    const bool mobile = effect == Effect::BindsMobile;
    context.session().refreshUserData();
    NotificationCenter::defaultCenter()->post(
        notifications::kAccountBound, {},
        Json{{"field", mobile ? "mobile" : "email"},
             {"value", jsonText(params, mobile ? "Mobile" : "Email").value_or("")}});
}

// What a form left before its answer would have done with it, done by the session where the reader is
// now, by what the request is: a way in finished whole, a completed account taken off the screen, a save
// or a change of the account said (and the user record refreshed where it holds what changed).
void finishLeftRequest(const std::shared_ptr<AppContext>& context, const Json& params, const UserDataAnswer& answer) {
    using Effect = UserMethod::Effect;
    const UserMethod method = userMethod(jsonText(params, "m").value_or(""));
    auto& session = context->session();
    // The account a log-in named is offered next time, as the form keeps it on any decided answer; a
    // refusal that comes after another reader came in leaves that reader's name.
    if (method.effect == Effect::WayIn && params.contains("Account") && !answer.failed() &&
        (answer.accepted() || !session.isLoggedIn()))
        session.setAccountName(jsonText(params, "Account"));
    if (answer.refused() && method.effect != Effect::WayIn && answer.message && !answer.message->empty())
        return sayOverTheWindow(*context, *answer.message);
    if (!answer.accepted()) return;
    std::weak_ptr<AppContext> weak = context;
    switch (method.effect) {
        case Effect::None:
            return;
        case Effect::SavesUser:
            return UnsavedChanges::tellSaved(*context);
        case Effect::CompletesAccount:
            // The account the session has is complete: its choice is no longer the reader's to make.
            session.finishLogIn();
            leaveTheIdentityChoice(*context);
            return sayOverTheWindow(*context, UMyViewController::kWelcome);
        case Effect::ChangesPassword:
            return sayOverTheWindow(*context, UserRequests::kPasswordChanged);
        case Effect::BindsMobile:
        case Effect::BindsEmail:
            return sayOverTheWindow(*context, answer.message.value_or(""));
        case Effect::SendsResetMail:
            return sayOverTheWindow(*context, answer.message && !answer.message->empty()
                                                  ? *answer.message
                                                  : std::string(UForgetPassWordViewController::kMailSent));
        case Effect::SendsActivationMail:
            // The address is the one the next log-in offers, as on the screen that sent it.
            session.setAccountName(jsonText(params, "Email"));
            if (answer.message && !answer.message->empty()) sayOverTheWindow(*context, *answer.message);
            return;
        case Effect::WayIn:
            break;
    }
    session.recordLogIn();
    session.finishLogIn();
    // An account without a verified phone binds one first, as the log-in form would have it.
    if (answer.type == "BingMobile" || answer.type == "iBingMobile")
        return openWhereTheReaderIs(*context, ScreenKind::kBindPhone,
                                    {{"password", jsonText(params, "UserPassword").value_or("")},
                                     {"telNum", answer.value.value_or("")},
                                     {"isNeedBack", answer.type == "BingMobile"}});
    sayOverTheWindow(*context, UMyViewController::kWelcome);
    // An account still to complete gets its screen over wherever the reader is.
    session.whenUserStatusKnown(context, [weak, reader = Session::reader()](long long status) {
        // The status of a reader who has gone asks nothing of the one here now.
        if (auto alive = weak.lock(); alive && Session::reader() == reader) completeWhereTheReaderIs(alive, status);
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
    void WriteAnswered(const Json& params, const UserDataAnswer& answer) override {
        auto context = context_.lock();
        if (context && answer.accepted()) applyAccepted(*context, params);
    }
    void LeftRequestAnswered(const Json& params, const UserDataAnswer& answer) override {
        if (auto context = context_.lock()) finishLeftRequest(context, params, answer);
    }

private:
    std::weak_ptr<AppContext> context_;
    std::weak_ptr<NUserDataServiceOutDelegate> host_;
};

}  // namespace

void UserRequests::finishWayIn(const std::shared_ptr<AppContext>& context, long long status) {
    sayOverTheWindow(*context, UMyViewController::kWelcome);
    completeWhereTheReaderIs(context, status);
}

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
    // What a request the service acts on brings is the session's, whether or not the screen still listens;
    // the host hears only the users its requests deliver (requestUser).
    if (!writes_)
        writes_ = std::make_shared<SessionListener>(screen_.context(), std::weak_ptr<NUserDataServiceOutDelegate>());
    if (slot->iOutDelegate().expired()) slot->setIOutDelegate(writes_);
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
