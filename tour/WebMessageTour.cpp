#include "tour/TourSteps.h"

#include "platform/foundation/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/web/WebView.h"
#include "usercenter/UForgetPassWordViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/URegisterViewController.h"
#include "usercenter/WebMessageViewController.h"

namespace paperlark {

namespace web_message_tour {

constexpr const char* kTermsPage = "/static/public/privacy.html";
constexpr const char* kContactPage = "/static/public/contact.html";

void setOffline(bool offline) {
    platform::Reachability::shared().setStatus(offline ? platform::NetworkStatus::NotReachable
                                                       : platform::NetworkStatus::ViaWiFi);
}

// The me page's 登录 (nobody logged in): the log-in screen; false (told) when it does not show.
bool openLogIn(TourDriver& d) {
    logOutOnMe(d);
    openMe(d);
    if (!d.tapText("登录")) {
        d.missing("登录 on the me page");
        return false;
    }
    d.advance(1);
    if (!d.visibleAs<ULoginViewController>()) {
        d.missing("the log-in screen");
        return false;
    }
    return true;
}

// Taps button (on the screen shown) and waits until the page it opens has loaded and its waiting is over;
// then pictures it as name.
void openPage(TourDriver& d, const std::string& button, const std::string& name, const std::string& caption) {
    if (!d.tapText(button)) return;
    d.advance(1);
    auto page = d.visibleAs<WebMessageViewController>();
    auto web = page ? labelledView<platform::WebView>(page, "网页") : nullptr;
    if (!web) return d.missing("the page of " + button);
    if (!d.waitForState("the page of " + button + " loaded", [&] {
            return !web->isLoading() && web->document() && (!page->waitingView() || !page->waitingView()->isShowing());
        }))
        return;
    d.advance(1);
    d.snap(name, caption);
    d.tapBack();
    d.advance(1);
}

// Taps button with the page it opens at path dropped by the service (or the phone offline) and pictures the
// words the screen then shows (words); closes the dialog they are in and comes back to the screen the button is on.
void openFailingPage(TourDriver& d, const std::string& button, const std::string& path, bool offline,
                     const std::string& words, const std::string& name, const std::string& caption) {
    const auto from = d.visibleScreen();
    if (offline)
        setOffline(true);
    else
        standinControl("m=setFailure&mode=drop&targetPath=" + std::string(path) + "&targetM=");
    const bool tapped = d.tapText(button);
    const bool said = tapped && d.waitForText(words, 20);
    setOffline(false);
    standinControl("m=clearFailures");
    if (!tapped) return;
    if (!said) return d.missing("the words " + words + " after " + button);
    // A short message lasts half a second.
    d.advance(0.1);
    d.snap(name, caption);
    if (d.dialogShown()) d.tapDialog();
    // A message that is not a dialog fades by itself.
    d.advance(3);
    if (d.visibleScreen() != from) d.tapBack();
    d.advance(1);
}

}  // namespace web_message_tour

void addWebMessageTour(ScreenTour& tour) {
    using namespace web_message_tour;
    // The terms: 登录, 免费注册, 服务条款; the page shown, then the page dropped by the service and the phone
    // offline.
    tour.add("uc-terms", [](TourDriver& d) {
        if (!openLogIn(d)) return;
        if (!d.tapText("免费注册")) return;
        d.advance(1);
        if (!d.visibleAs<URegisterViewController>()) return d.missing("the registration screen");
        openPage(d, "服务条款", "uc-terms", "服务条款（登录 → 免费注册 → 服务条款）");
        openFailingPage(d, "服务条款", kTermsPage, false, WebMessageViewController::kFailed, "uc-terms-failed",
                        "服务条款打不开：网络连接不畅");
        openFailingPage(d, "服务条款", kTermsPage, true, WebMessageViewController::kOffline, "uc-terms-offline",
                        "服务条款：离线，亲，好像未连接网络哦");
    });
    // The contact page: 忘记密码？, 需要帮助？; the page shown, then offline (the screen says so at once) and
    // the page dropped by the service.
    tour.add("uc-contact", [](TourDriver& d) {
        d.tapBack();  // back to the log-in screen
        d.advance(1);
        if (!d.visibleAs<ULoginViewController>() && !openLogIn(d)) return;
        if (!d.tapText("忘记密码？")) return;
        d.advance(1);
        if (!d.visibleAs<UForgetPassWordViewController>()) return d.missing("the forgotten password screen");
        openPage(d, "需要帮助？", "uc-contact", "联系客服（忘记密码？ → 需要帮助？）");
        openFailingPage(d, "需要帮助？", kContactPage, true, UMyViewController::kOffline, "uc-contact-offline",
                        "忘记密码：离线时点需要帮助？，未连接网络!");
        openFailingPage(d, "需要帮助？", kContactPage, false, WebMessageViewController::kFailed, "uc-contact-failed",
                        "联系客服打不开：网络连接不畅");
        d.closeFlows();
        d.backToTabs();
    });
}

}  // namespace paperlark
