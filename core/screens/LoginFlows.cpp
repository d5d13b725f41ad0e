#include "core/screens/LoginFlows.h"

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/HeaderBar.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/NotificationCenter.h"

namespace paperlark {

namespace {
// The flows' factory of the context from was made in.
LoginFlows::Factory factoryOf(const std::shared_ptr<platform::ViewController>& from) {
    return contextOf(from)->loginFlows().factory;
}
}  // namespace

LoginFlowTable& AppContext::loginFlows() {
    return *part(loginFlows_, [] { return std::make_shared<LoginFlowTable>(); });
}

std::shared_ptr<platform::ViewController> LoginFlows::wrapper(Flow flow, Host host) {
    const auto made = AppContext::installed()->loginFlows().factory;
    return made ? made(flow, std::move(host)) : nullptr;
}

namespace {
std::shared_ptr<platform::ViewController> wrapperFrom(const std::shared_ptr<platform::ViewController>& from,
                                                      LoginFlows::Flow flow, LoginFlows::Host host) {
    const auto made = factoryOf(from);
    return made ? made(flow, std::move(host)) : nullptr;
}
}  // namespace

bool LoginFlows::present(const std::shared_ptr<platform::ViewController>& from, Flow flow, Host host) {
    auto flowScreen = wrapperFrom(from, flow, std::move(host));
    return from && flowScreen && contextOf(from)->navigator()->present(from, flowScreen, true);
}

bool LoginFlows::presentLogin(const std::shared_ptr<platform::ViewController>& from, Host host) {
    const bool sso = contextOf(from)->session().isCanSSO();
    return present(from, sso ? Flow::SSOLogin : Flow::Login, std::move(host));
}

bool LoginFlows::pushLogin(const std::shared_ptr<platform::ViewController>& from) {
    const auto context = contextOf(from);
    auto screen = context->screens().make(context->session().isCanSSO() ? ScreenKind::kSSOLogin : ScreenKind::kLogin);
    if (!screen) return false;
    screen->setTitle("登录");
    return context->navigator()->push(from, screen, true);
}

bool LoginFlows::mayWrite(const std::shared_ptr<platform::ViewController>& from, Host host) {
    auto& current = contextOf(from)->session();
    if (!current.isLoggedIn()) {
        NTPopLoginWarn::initOnTheWindowWithDelegate(from, std::move(host))->showTheLoginWarn();
        return false;
    }
    return !completeAccount(from, current.getUserStatus());
}

bool LoginFlows::completeAccount(const std::shared_ptr<platform::ViewController>& from, long long status) {
    // The account screens keep the bar they find and have white titles: give them the lists' dark
    // header over a light page (search, article); that page sets its own again when it shows.
    if ((status == -1 || status == 0) && from) useDarkBar(*from);
    const auto context = contextOf(from);
    if (status == -1) {
        context->navigator()->push(from, context->screens().make(kIdentityScreen, {{"isNeedBack", true}}), true);
        return true;
    }
    if (status == 0) {
        context->navigator()->push(from, context->screens().make(kActivationScreen), true);
        return true;
    }
    return false;
}

void LoginFlows::askLogout(std::weak_ptr<platform::AlertViewDelegate> delegate) {
    auto alert = platform::AlertView::create(kLogoutQuestion, "", std::move(delegate), "取消", {"退出"});
    alert->setTag(kLogoutTag);
    alert->show();
}

LoginFlows::Host LoginFlows::hostOf(const std::shared_ptr<platform::ViewController>& page) {
    return std::dynamic_pointer_cast<NUserDataServiceOutDelegate>(page);
}

}  // namespace paperlark
