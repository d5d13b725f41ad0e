#pragma once

#include <functional>
#include <memory>

#include "account/NUserDataServiceOutDelegate.h"
#include "core/data/AppContext.h"
#include "core/screens/Navigator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

class ScreenBase;

// The user centre's log-in flows as other screen folders open them. A flow is presented modally in a
// navigation wrapper. A finished log-in is the session's (Session::finishLogIn: recorded and announced
// once, whoever opened the flow); the host object, when the page gives one, hears it too
// (UserInfoSucceedwithData: 1024 logged in or account completed, 0 single sign-on) for what the page
// itself shows.
// usercenter/ sets the wrappers' factory in the context at start (registerUserCentreScreens); without it
// the calls do nothing and return false.
class LoginFlows {
public:
    enum class Flow { Login, SSOLogin, Register };
    // The screens that complete an account: choosing the identity, activating it.
    static constexpr const char* kIdentityScreen = ScreenKind::kSelectIdentity;
    static constexpr const char* kActivationScreen = ScreenKind::kActivate;
    // The log-out the me and settings pages offer: the question, its dialog's tag, the message after.
    static constexpr const char* kLogoutQuestion = "确定要退出吗？";
    static constexpr int kLogoutTag = -10000;
    static constexpr const char* kLoggedOut = "退出成功";
    using Host = std::weak_ptr<NUserDataServiceOutDelegate>;
    using Factory = std::function<std::shared_ptr<platform::ViewController>(AppContext& context, Flow, Host)>;

    // The flow's wrapper made in context, ready to be presented; null when its context has no factory.
    static std::shared_ptr<platform::ViewController> wrapper(AppContext& context, Flow flow, Host host);

    // Presents flow over from, animated.
    static bool present(const std::shared_ptr<platform::ViewController>& from, Flow flow, Host host);
    // The log-in: the single-sign-on flow when an account is on file, else the log-in flow.
    static bool presentLogin(const std::shared_ptr<platform::ViewController>& from, Host host);
    // Pushes the log-in screen (the single-sign-on one when an account is on file) without a host;
    // it returns to the root of from's stack once the account is complete.
    static bool pushLogin(const std::shared_ptr<platform::ViewController>& from);

    // The gate of a writing action that needs a complete account, without holding the main thread.
    // Logged out: the log-in prompt over the first window, its flows presented from screen, and false.
    // Logged in: true, and go once the account is complete (whenAccountComplete: identity selection or
    // activation is pushed instead when it is not).
    static bool whenMayWrite(const std::shared_ptr<ScreenBase>& screen, std::function<void()> go);
    // Pushes over from the screen that completes an account of status: identity selection (-1) or
    // activation (0). False, doing nothing, for a complete account.
    static bool completeAccount(const std::shared_ptr<platform::ViewController>& from, long long status);
    // Shown over a screen while it waits for the account's status or type.
    static constexpr const char* kCheckingAccount = "请稍候...";
    // The status part of a writing gate, for a logged-in user, without holding the main thread. When the
    // device cannot answer itself the session asks the user centre, and meanwhile screen shows its waiting
    // overlay (kCheckingAccount) and stays usable: Back leaves it. The answer, for a screen still shown and
    // a user still logged in: completeAccount, else go. An answer that comes after the screen was left is
    // dropped, and a second gate of a screen whose gate waits is not asked. A device that can answer
    // itself (a final status stored, offline) goes on at once, before this returns.
    static void whenAccountComplete(const std::shared_ptr<ScreenBase>& screen, std::function<void()> go);
    // The user's type for what a logged-in user's tap opens (Session::whenUserTypeQueried), asked the same way:
    // go hears it at once or, with screen waiting meanwhile, once the user centre answered.
    static void whenUserTypeKnown(const std::shared_ptr<ScreenBase>& screen, std::function<void(long long type)> go);
    // What finishes, for the reader wherever they are, a question the screen that asked it no longer hears.
    using Left = std::function<void(const std::shared_ptr<AppContext>& context, long long answer)>;
    // The account's status after a log-in (Session::whenUserStatusKnown), asked the same way. The log-in
    // has happened whatever the screen does: an answer that comes after screen was left goes to left
    // (while the user is still logged in) instead of being dropped.
    static void whenUserStatusKnown(const std::shared_ptr<ScreenBase>& screen, std::function<void(long long status)> go,
                                    Left left = {});
    // Asks kLogoutQuestion ("取消", "退出") in a dialog tagged kLogoutTag, answered to delegate; on "退出"
    // (index 1) the page signs out (signOutOfSession, announced by the session) and shows kLoggedOut.
    static void askLogout(std::weak_ptr<platform::AlertViewDelegate> delegate);
    // The host of a flow opened from page: the page when it takes the user centre's delegate role, else
    // none (the session announces the log-in either way).
    static Host hostOf(const std::shared_ptr<platform::ViewController>& page);
};

// The log-in flows of a context (LoginFlowTable::of): the wrappers' factory usercenter/ sets at start.
class LoginFlowTable {
public:
    // The log-in flows of context, made on first use.
    static LoginFlowTable& of(AppContext& context);

    LoginFlows::Factory factory;
};

}  // namespace paperlark
