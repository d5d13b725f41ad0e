#include "tour/TourSteps.h"

#include "account/NUserDataService.h"
#include "account/SyncJsonRequest.h"
#include "app/AppDelegate.h"
#include "core/data/Session.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "usercenter/UChangeDoctorViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/USpecialtiesViewController.h"
#include "usercenter/UnsavedChanges.h"

namespace paperlark {

namespace {

constexpr const char* kAccountServlet = "/UserService/UserDataNewServlet";

// Tells the stand-in how to answer the account servlet's method m ("drop", "delay" with seconds);
// an empty mode clears every failure.
void answerWith(const std::string& m, const std::string& mode, const std::string& extra = {}) {
    const std::string base = platform::Settings::shared().servicesHost() + "/standin/control?m=";
    if (mode.empty()) {
        SyncJsonRequest::send(base + "clearFailures", "POST", 10);
        return;
    }
    SyncJsonRequest::send(base + "setFailure&mode=" + mode + "&targetPath=" + kAccountServlet + "&targetM=" + m + extra,
                          "POST", 10);
}

}  // namespace

void addUserCentreTour3(ScreenTour& tour) {
    tour.add("profile-wheel", [](TourDriver& d) {
        d.logInDirectly("13800000001");
        auto profile = openFromMe<UChangeDoctorViewController>(d, "个人信息");
        if (!profile) return;
        d.tap(profile->fieldView("titles"));
        d.advance(0.5);
        d.snap("uc3-wheel", "用户信息：职称滚轮（完成、取消）");
        d.tapBack();
        d.waitUntil([&] { return d.visibleScreen() != profile; }, 20);
        d.advance(1);
        logOutOnMe(d);
    });
    tour.add("profile-lost-save", [](TourDriver& d) {
        d.logInDirectly("13800000001");
        auto profile = openFromMe<UChangeDoctorViewController>(d, "个人信息");
        if (!profile) return;
        // An edit, then back with the service unreachable: the save is lost on the way.
        d.retypeText(profile->fieldView("name"), "王大夫");
        d.advance(0.5);
        answerWith("UpdateUserInfo", "drop");
        d.tapBack();
        d.waitForText(UnsavedChanges::kDiscard);
        d.advance(0.2);
        d.snap("uc3-profile-lost-save", "用户信息：返回时保存失败，可放弃修改或重试");
        answerWith("", "");
        // The service is back: 重试 saves and leaves.
        d.tapDialog(UnsavedChanges::kRetry);
        d.waitUntil([&] { return d.visibleScreen() != profile; }, 20);
        d.advance(1);
        logOutOnMe(d);
    });
    tour.add("interests-retry", [](TourDriver& d) {
        logOutOnMe(d);
        d.advance(1);
        auto screen = openFromMe<USpecialtiesViewController>(d, "我的兴趣专科");
        if (!screen || screen->cards().size() < 2 || screen->cards()[0]->items().empty()) return;
        // The device keeps the earlier step's choice (the second group): one more field changes it.
        d.tap(screen->cards()[0]->items()[0]->button());
        // Saved by the device, or by the user when one is logged in.
        answerWith("SaveSpecialtyByDeviceID", "drop");
        answerWith("dodefineSpeciality", "drop");
        d.tapBack();
        d.waitForText(UnsavedChanges::kDiscard);
        d.advance(0.1);
        d.snap("uc3-interests-failed", "自定义专科：返回时保存失败，可放弃修改或重试");
        // The network is back, slowly: 重试 saves again.
        answerWith("", "");
        answerWith("SaveSpecialtyByDeviceID", "delay", "&seconds=2");
        answerWith("dodefineSpeciality", "delay", "&seconds=2");
        d.tapDialog(UnsavedChanges::kRetry);
        d.advance(0.3);
        d.snap("uc3-interests-retry", "自定义专科：返回时再次保存");
        d.waitUntil([&] { return d.visibleScreen() != screen; }, 20);
        d.advance(1);
        answerWith("", "");
    });
    tour.add("interests-left-saving", [](TourDriver& d) {
        logOutOnMe(d);
        d.advance(1);
        auto screen = openFromMe<USpecialtiesViewController>(d, "我的兴趣专科");
        if (!screen || screen->cards().size() < 3) return;
        d.tap(screen->cards()[2]->selectAllButton());
        // The service holds the save's answer: the screen waits, and Back still leaves it.
        answerWith("SaveSpecialtyByDeviceID", "hang");
        answerWith("dodefineSpeciality", "hang");
        d.tapBack();
        d.advance(0.3);
        d.snap("uc3-interests-saving", "自定义专科：保存等待回答时，返回键仍可离开");
        d.tapBack();
        d.advance(0.5);
        d.snap("uc3-interests-left", "自定义专科：保存中按返回离开，保存在后台继续");
        answerWith("", "");
        SyncJsonRequest::send(platform::Settings::shared().servicesHost() + "/standin/control?m=release", "POST", 10);
        if (d.waitForText(UnsavedChanges::kSaved)) d.snap("uc3-interests-saved-after-back", "离开后保存完成的提示");
        d.advance(4);
    });
    tour.add("login-failures", [](TourDriver& d) {
        auto login = openAccountFromMe<ULoginViewController>(d, "登录");
        if (!login) return;
        auto submit = labelledView<platform::Button>(login, "提交");
        if (!submit) return;
        // Submits and waits until the button is ready again (the reply is in).
        auto submitAndWait = [&] {
            d.tap(submit);
            d.waitUntil([&] { return submit->isEnabled() && !submit->isSelected(); }, 20);
        };
        d.retypeText(login->fieldView("account"), "13800000001");
        d.retypeText(login->fieldView("password"), "wrong123");
        submitAndWait();
        d.advance(0.5);
        d.snap("uc3-login-refused", "登录：密码错误");
        d.tapDialog();
        answerWith("LoginV2", "drop");
        d.retypeText(login->fieldView("password"), TourDriver::kPassword);
        submitAndWait();
        d.advance(0.2);
        d.snap("uc3-login-failed", "登录：网络连接不畅");
        answerWith("", "");
        d.advance(2);
        d.backToTabs();
    });
    tour.add("profile-load-failure", [](TourDriver& d) {
        d.logInDirectly("13800000001");
        answerWith("getUserInfo", "drop");
        // The me page's header opens the profile, which cannot load the user's data.
        d.backToTabs();
        openMe(d);
        auto header = labelledView(d.tabTopScreen(), "个人信息");
        if (!header || header->isHidden()) return d.missing("the me page's header");
        d.tap(header);
        d.advance(1);
        d.waitUntil([&] { return d.visibleAs<UChangeDoctorViewController>() == nullptr; }, 20);
        d.advance(1);
        d.snap("uc3-profile-load-failed", "用户信息加载失败");
        d.tapDialog();
        answerWith("", "");
        logOutOnMe(d);
    });
}

}  // namespace paperlark
