/*
 * Registers tour steps that walk the account pages reached from the me page: the doctor's and the
 * student's profile, the binding of a phone and an email, the change from student to doctor, and
 * the choice of specialties. Each step is a lambda given a TourDriver: it brings about the login
 * state it needs, opens a screen, lets time pass or waits on a condition, and takes named
 * snapshots. A step returns early when the screen it works on is not there. Opened screens are
 * kept in local variables, so that a later wait can tell from the visible screen whether one has
 * closed or come back.
 */
#include "tour/TourSteps.h"

#include "account/NUserDataService.h"
#include "app/AppDelegate.h"
#include "core/data/Session.h"
#include "platform/net/TransferThreads.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/UBecomeDoctorViewController.h"
#include "usercenter/UBingEmailViewController.h"
#include "usercenter/UBingTelForAcViewController.h"
#include "usercenter/UBingTelViewController.h"
#include "usercenter/UChangeDoctorViewController.h"
#include "usercenter/UChangeStudentViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/USpecialtiesViewController.h"

namespace paperlark {

using platform::ViewController;

namespace {

// The pause lets the screen below settle before the caller taps again, so two calls in a row leave
// two screens.
void back(TourDriver& d) {
    d.tapBack();
    d.advance(1.5);
}

}  // namespace

void addProfileTour(ScreenTour& tour) {
    tour.add("profile-doctor", [](TourDriver& d) {
        d.logInDirectly("13800000006");
        auto profile = openFromMe<UChangeDoctorViewController>(d, "个人信息");
        if (!profile) return;
        d.snap("uc-profile-doctor", "医生用户信息");
        d.tap(profile->fieldView("titles"));
        d.advance(0.5);
        d.snap("uc-profile-doctor-title", "医生用户信息：选择职称");
        d.tapText("取消");
        d.advance(0.5);
        // The department's wheel: the specialties, and the sub-specialties of the one it stands on.
        d.tap(profile->fieldView("department"));
        d.advance(0.5);
        d.snap("uc-profile-doctor-department", "医生用户信息：科室（专科与其亚专科两列）");
        d.tapText("取消");
        d.advance(0.5);
        // The hospital panel opens on the profile's hospital: the hospitals of its city, its name in the
        // search field.
        d.tap(profile->fieldView("hospital"));
        d.advance(1);
        d.snap("uc-profile-doctor-hospital", "医生用户信息：医院（所在城市北京市的医院，搜索框里是已选的医院）");
        d.tapText("取消");
        d.advance(0.5);
        d.tap(labelledView<platform::Button>(profile, "绑定手机"));
        d.advance(1);
        auto bind = d.visibleAs<UBingTelViewController>();
        if (!bind) return;
        // The button asks the service to send a code, and two waits follow: first until a code for
        // this number can be read, then until no transfer is running. The dialog that tapDialog
        // answers comes after both.
        d.tap(bind->codeButton());
        d.waitUntil([&] { return !TourDriver::smsCode("13800000006").empty(); }, 20);
        d.waitUntil([] { return platform::TransferThreads::running() == 0; });  // and its reply is in
        d.advance(1);
        d.tapDialog();
        d.advance(3);
        d.retypeText(bind->fieldView("password"), TourDriver::kPassword);
        // The code is read again here, when it is typed, and the wait above has made sure it is
        // not empty.
        d.retypeText(bind->fieldView("code"), TourDriver::smsCode("13800000006"));
        d.snap("uc-bind-phone", "绑定手机：验证码倒计时");
        d.tap(labelledView<platform::Button>(bind, "提交"));
        // A successful binding closes the screen by itself, so the profile being visible again is
        // the sign of success.
        d.waitUntil([&] { return d.visibleScreen() == profile; }, 20);
        d.advance(1);
        d.snap("uc-bind-phone-done", "绑定手机：成功，回到用户信息");
        d.tapDialog();
        d.tap(labelledView<platform::Button>(profile, "绑定邮箱"));
        d.advance(1);
        auto email = d.visibleAs<UBingEmailViewController>();
        if (!email) return;
        d.retypeText(email->fieldView("email"), "wang@");
        d.advance(0.5);
        d.snap("uc-bind-email-list", "绑定邮箱：邮箱后缀提示");
        d.tapText("wang@163.com");
        d.retypeText(email->fieldView("password"), TourDriver::kPassword);
        d.tap(labelledView<platform::Button>(email, "提交"));
        // A second subview of the window means that something lies over the page. The wait
        // therefore ends on whatever answer is shown, be it a success or a refusal.
        d.waitUntil([&] { return d.window()->subviews().size() > 1; }, 20);
        d.advance(1);
        d.snap("uc-bind-email", "绑定邮箱：服务器的回答");
        d.tapDialog();
        back(d);
        // The wheel was opened: back saves, then closes.
        back(d);
        d.advance(2);
    });
    tour.add("become-doctor-from-me", [](TourDriver& d) {
        // As a student reaches it: the me page, the header (the student's profile), then its link.
        d.logInDirectly("13800000002");
        d.backToTabs();
        openMe(d);
        if (!d.tapText("李同学")) return d.missing("the student's name in the me page's header");
        d.waitForReplies();
        // The profile asks for the user's data first: its link answers once the request's cover is gone.
        d.waitUntil(
            [&] {
                // The condition moves the time on by itself, 0.1 seconds at each check, so that
                // the cover can finish leaving while it is being looked for.
                d.advance(0.1);
                return shownViews<platform::ProgressOverlay>(d.window()).empty();
            },
            30);
        d.advance(1);
        if (!d.tapText("我已成为医生，修改身份")) return d.missing("the student profile's link to 成为医生");
        d.advance(1);
        if (!d.visibleAs<UBecomeDoctorViewController>()) return d.missing("成为医生");
        d.snap("uc-become-doctor-from-me", "成为医生：我 → 学生用户信息 → 我已成为医生，修改身份");
        // Two screens were opened on the way, so two backs are needed: the first leaves 成为医生, the
        // second the student's profile.
        back(d);
        back(d);
        d.backToTabs();
    });
    tour.add("profile-student", [](TourDriver& d) {
        d.logInDirectly("13800000002");
        auto profile = openFromMe<UChangeStudentViewController>(d, "个人信息");
        if (!profile) return;
        d.snap("uc-profile-student", "学生用户信息");
        // The form is submitted with nothing edited. The snapshot 0.3 seconds later catches the
        // page while the save is still under way.
        d.tap(labelledView<platform::Button>(profile, "提交"));
        d.advance(0.3);
        d.snap("uc-profile-student-saving", "学生用户信息：保存中");
        d.advance(2);
        d.waitUntil([&] { return d.visibleScreen() != profile; }, 20);
        d.advance(1);
        // The save closed the profile, so it is opened anew and the variable now holds the new
        // screen; its link to 成为医生 is tapped next.
        profile = openFromMe<UChangeStudentViewController>(d, "个人信息");
        if (!profile) return;
        d.tap(profile->ToDoctor());
        d.advance(1);
        auto become = d.visibleAs<UBecomeDoctorViewController>();
        if (!become) return;
        d.snap("uc-become-doctor", "成为医生");
        d.tap(become->fieldView("hospital"));
        d.advance(1);
        // The panel is looked for in the whole window, not inside the form. Typing 协和 narrows the
        // search to rows that include 北京协和医院, which is then picked by its full name.
        if (auto panel = findView<HospitalSelectView>(d.window())) {
            d.retypeText(labelledView<platform::TextField>(panel, "医院名称"), "协和");
            d.advance(0.5);
            d.tapText("北京协和医院");
            d.advance(1);
        }
        d.chooseOnWheel(become->fieldView("department"), 1, "uc-become-doctor-department", "成为医生：选择科室");
        d.chooseOnWheel(become->fieldView("titles"), 1);
        d.tap(labelledView<platform::Button>(become, "提交"));
        d.waitUntil([&] { return d.visibleScreen() != become; }, 20);
        d.advance(2);
        d.snap("uc-become-doctor-done", "成为医生：完成，回到打开用户信息的页面");
    });
    tour.add("interests", [](TourDriver& d) {
        // The step runs logged out, because the choice is then kept by the device and not by an
        // account.
        logOutOnMe(d);
        d.advance(1);
        auto screen = openFromMe<USpecialtiesViewController>(d, "我的兴趣专科");
        if (!screen || screen->cards().empty()) return;
        // The device keeps what it chose on an earlier start: each field is tapped into the state wanted.
        auto choose = [&](const std::shared_ptr<platform::Button>& field, bool chosen) {
            // A tap flips a field, so one already in the wanted state must be left alone or it
            // would turn to the opposite.
            if (field->isSelected() != chosen) d.tap(field);
        };
        // Walks every item of every card. With true, the whole of card 0 and the first item of
        // card 2 end up chosen: c=0, i=3 is chosen, c=2, i=0 is chosen, c=2, i=1 is not. With
        // false, nothing stays chosen.
        auto chooseOnly = [&](bool firstCardAndOneMore) {
            for (std::size_t c = 0; c < screen->cards().size(); ++c)
                for (std::size_t i = 0; i < screen->cards()[c]->items().size(); ++i)
                    choose(screen->cards()[c]->items()[i]->button(),
                           firstCardAndOneMore && (c == 0 || (c == 2 && i == 0)));
        };
        chooseOnly(true);
        d.advance(0.5);
        d.snap("uc-interests", "自定义专科（未登录：按设备保存）");
        // With nothing chosen, back does not leave the page but brings up the demand for at least
        // one specialty. The step confirms it, then selects all of the second card, so that the
        // next back can close the screen.
        chooseOnly(false);
        d.tapBack();
        d.advance(0.5);
        d.snap("uc-interests-none", "自定义专科：至少选择一个");
        d.tapText("确认");
        d.advance(0.5);
        d.tap(screen->cards()[1]->selectAllButton());
        d.tapBack();
        d.waitUntil([&] { return d.visibleScreen() != screen; }, 20);
        d.advance(1);
    });
    tour.add("bind-after-login", [](TourDriver& d) {
        // The helper logs out a reader who is still logged in, so this step does not depend on how
        // the previous one ended.
        auto login = openAccountFromMe<ULoginViewController>(d, "登录");
        if (!login) return;
        d.retypeText(login->fieldView("account"), "mail07@example.com");
        d.retypeText(login->fieldView("password"), TourDriver::kPassword);
        d.tap(labelledView<platform::Button>(login, "提交"));
        // The log-in of this account leads to the binding screen; waiting for that class covers
        // both the reply and the change of screen.
        d.waitUntil([&] { return d.visibleAs<UBingTelForAcViewController>() != nullptr; }, 20);
        d.advance(1.5);
        d.snap("uc-bind-after-login", "登录后绑定手机（不可跳过）");
        d.backToTabs();
    });
}

}  // namespace paperlark
