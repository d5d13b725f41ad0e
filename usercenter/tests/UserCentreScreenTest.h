#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/NUserDataService.h"
#include "account/NewShare.h"
#include "core/data/Session.h"
#include "core/data/testing/DeviceSession.h"
#include "core/screens/FormScreen.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/ScreenBase.h"
#include "core/screens/testing/ScreenTest.h"
#include "platform/foundation/Reachability.h"
#include "platform/testing/OffMainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/AccountServlet.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark::screentest {

// A doctor whose degree, subject and school were never filled in.
inline constexpr const char* kDoctorWithoutDegree =
    R"({"resultObj":{"result":true},"obj":{"id":1,"username":"doctor01","mobile":"13800000001",)"
    R"("email":"doctor01@example.com","truename":"张医生","status":1,"usertype":200,)"
    R"("hospital":"北京协和医院","university":null,"mediacalspeciality":1601,"position":3,)"
    R"("universityspeciality":null,"degree":null,"authenticatemobile":1,"authenticateemail":1}})";

// A page of another folder that opens the user centre's flows and hears of their outcome.
class HostPage : public ScreenBase, public NUserDataServiceOutDelegate {
public:
    static std::shared_ptr<HostPage> init(AppContext& context) {
        auto page = make<HostPage>(context);
        page->setTitle("主页");
        return page;
    }
    std::string className() const override { return "HostPage"; }
    void UserInfoSucceedwithData(const platform::Json& user, int type) override {
        types.push_back(type);
        lastUser = user;
    }
    std::vector<int> types;
    platform::Json lastUser;

protected:
    explicit HostPage(AppContext& context) : ScreenBase(context) {}
};

// The screen fixture with the user centre's screens registered, a device key, and the stand-in's
// SMS outbox and mailbox at hand.
class UserCentreScreenTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        displayTheScreen();  // the user centre's screens lay themselves out for the phone's screen
        Session::install(
            std::make_shared<paperlark::testing::DeviceSession>(paperlark::testing::DeviceSession::Fields::UserCentre));
        registerUserCentreScreens(*context);
        NewShare::copyUserDB();
        platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
        page = HostPage::init(*context);
        nav = showInNavigation(page);
        settle();
    }
    // A sample account logged in as a finished log-in leaves it (the screens under test come after).
    void logInAs(const std::string& account) {
        auto request = NUserDataService::init();
        request->RequestWithData(
            {{"m", "LoginV2"}, {"Account", account}, {"UserPassword", standin::UserAccounts::kPassword}});
        ASSERT_TRUE(waitIdle());
        NewShare::setLogin();
        ASSERT_TRUE(NewShare::isLogin());
    }
    // What a profile form shows after a save the server refused (its dialog, closed) or that was lost on
    // the way (dialog empty: the transport failure's words).
    void expectSaveFailureShown(const char* dialog) {
        if (*dialog) {
            ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
            EXPECT_EQ(alertTitle(), dialog);
            tapAlertButton("确定");
        } else {
            EXPECT_TRUE(runUntil([&] { return isShowing(UMyViewController::kTransportFailure); }));
        }
        advance(1);
    }
    platform::Json inbox(const std::string& m, std::map<std::string, std::string> params = {}) {
        standin::Request request;
        request.method = "POST";
        request.path = standin::AccountServlet::kInbox;
        request.params = std::move(params);
        request.params["m"] = m;
        return platform::Json::parse(services.server->respond(request).body, nullptr, false)["obj"];
    }
    std::string lastCode(const std::string& mobile) {
        auto sms = inbox("sms", {{"mobile", mobile}});
        return sms.empty() ? std::string() : sms.back()["code"].get<std::string>();
    }
    static void setOnline(bool online) {
        platform::Reachability::shared().setStatus(online ? platform::NetworkStatus::ViaWiFi
                                                          : platform::NetworkStatus::NotReachable);
    }
    // The screen on top of the presented flow, or of the page's stack.
    std::shared_ptr<platform::ViewController> top() const {
        if (auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController()))
            return presented->topViewController();
        return nav->topViewController();
    }
    template <typename T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    std::string alertTitle() const {
        auto alert = topAlert();
        return alert ? alert->title() : std::string();
    }
    bool tapButton(const std::shared_ptr<platform::Button>& button) { return tap(button) != nullptr; }
    // Chooses row of a wheel field as a person does: open the wheel, turn it to the top and then down
    // to the row, press 完成.
    void choose(const std::shared_ptr<FormScreen>& screen, const std::string& key, int row) {
        tap(screen->fieldView(key));
        ASSERT_TRUE(screen->picker() && screen->picker()->superview());
        wheel(screen->picker(), float(screen->picker()->numberOfRowsInComponent(0)));
        if (row > 0) wheel(screen->picker(), -float(row));
        ASSERT_TRUE(tapText("完成"));
    }
    // Replaces what a drawn field shows as a person does: everything selected and deleted, then typed
    // (a failure is recorded when the field refuses).
    bool retype(const std::shared_ptr<platform::TextField>& field, const std::string& text) {
        if (!typeText(field, "")) return false;
        pressShortcut('a');
        pressKey(platform::HostKey::Backspace);
        if (typeText(field, text)) return true;
        ADD_FAILURE() << "the field refused " << text;
        return false;
    }
    // Taps the back button in the bar of the screen on top.
    bool tapBack() {
        auto screen = top();
        if (!screen) return false;
        for (const auto& item : screen->navigationItem()->leftBarButtonItems())
            if (item && item->customView()) return tap(item->customView()) != nullptr;
        ADD_FAILURE() << "no back button on " << screen->className();
        return false;
    }

    std::shared_ptr<HostPage> page;
    std::shared_ptr<platform::NavigationController> nav;
};

}  // namespace paperlark::screentest
