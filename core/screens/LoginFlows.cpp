#include "core/screens/LoginFlows.h"

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/HeaderBar.h"
#include "core/screens/NTPopLoginWarn.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/NotificationCenter.h"

namespace paperlark {

namespace {
LoginFlows::Factory& factory() {
    return AppContext::installed()->loginFlows().factory;
}
// Hears of log-ins for pages that do not listen themselves.
class AnnouncingHost : public NUserDataServiceOutDelegate {
public:
    void UserInfoSucceedwithData(const platform::Json&, int type) override {
        if (type == 1024) LoginFlows::announceLogin();
    }
};
}  // namespace

void LoginFlows::setFactory(Factory made) {
    factory() = std::move(made);
}

void LoginFlows::reset() {
    factory() = {};
}

LoginFlowTable& AppContext::loginFlows() {
    return *part(loginFlows_, [] { return std::make_shared<LoginFlowTable>(); });
}

std::shared_ptr<platform::ViewController> LoginFlows::wrapper(Flow flow, Host host) {
    const auto made = factory();
    return made ? made(flow, std::move(host)) : nullptr;
}

bool LoginFlows::present(const std::shared_ptr<platform::ViewController>& from, Flow flow, Host host) {
    auto flowScreen = wrapper(flow, std::move(host));
    return from && flowScreen && Navigator::shared()->present(from, flowScreen, true);
}

bool LoginFlows::presentLogin(const std::shared_ptr<platform::ViewController>& from, Host host) {
    return present(from, session().isCanSSO() ? Flow::SSOLogin : Flow::Login, std::move(host));
}

bool LoginFlows::pushLogin(const std::shared_ptr<platform::ViewController>& from) {
    auto screen =
        session().isCanSSO() ? ScreenRegistry::make(ScreenKind::kSSOLogin) : ScreenRegistry::make(ScreenKind::kLogin);
    if (!screen) return false;
    screen->setTitle("登录");
    return Navigator::shared()->push(from, screen, true);
}

bool LoginFlows::mayWrite(const std::shared_ptr<platform::ViewController>& from, Host host) {
    if (!session().isLoggedIn()) {
        NTPopLoginWarn::initOnTheWindowWithDelegate(from, std::move(host))->showTheLoginWarn();
        return false;
    }
    return !completeAccount(from, session().getUserStatus());
}

bool LoginFlows::completeAccount(const std::shared_ptr<platform::ViewController>& from, long long status) {
    // The account screens keep the bar they find and have white titles: give them the lists' dark
    // header over a light page (search, article); that page sets its own again when it shows.
    if ((status == -1 || status == 0) && from) useDarkBar(*from);
    if (status == -1) {
        Navigator::shared()->push(from, ScreenRegistry::make(kIdentityScreen, {{"isNeedBack", true}}), true);
        return true;
    }
    if (status == 0) {
        Navigator::shared()->push(from, ScreenRegistry::make(kActivationScreen), true);
        return true;
    }
    return false;
}

void LoginFlows::announceLogin() {
    Session::announceLoginChanged();
    services::favorites()->NeedReloadFav();
    session().setLogin();
}

void LoginFlows::askLogout(std::weak_ptr<platform::AlertViewDelegate> delegate) {
    auto alert = platform::AlertView::create(kLogoutQuestion, "", std::move(delegate), "取消", {"退出"});
    alert->setTag(kLogoutTag);
    alert->show();
}

LoginFlows::Host LoginFlows::hostOf(const std::shared_ptr<platform::ViewController>& page) {
    if (auto own = std::dynamic_pointer_cast<NUserDataServiceOutDelegate>(page)) return own;
    static const auto fallback = std::make_shared<AnnouncingHost>();
    return fallback;
}

}  // namespace paperlark
