#pragma once

#include <memory>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

class AppContext;

// The log-in prompt a page pops over the whole first window when an action needs a log-in: a picture,
// a close button, "登录" and "免费注册". Either button presents the user centre's flow modally over the
// page, with the page's host object hearing of the outcome, and closes the prompt. The window holds
// the prompt until it closes; a page makes a new one each time.
class NTPopLoginWarn : public platform::View, public NUserDataServiceOutDelegate {
public:
    // page: the screen the flows are presented from; host: who hears of the log-in (by default the
    // page itself when it answers the callback).
    static std::shared_ptr<NTPopLoginWarn> initOnTheWindowWithDelegate(
        AppContext& context, const std::shared_ptr<platform::ViewController>& page,
        std::weak_ptr<NUserDataServiceOutDelegate> host = {});
    std::string className() const override { return "NTPopLoginWarn"; }

    void showTheLoginWarn();
    void closeTheLoginWarn();
    // Escape closes the prompt as its close button does.
    bool accessibilityPerformEscape() override {
        closeTheLoginWarn();
        return true;
    }
    void loginAutor();
    void registerAutor();
    // Any log-in: the session's finish (announced once, the favourites reloaded, the log-in recorded).
    // Kept for the listener role; the flows report to the page's host, so nothing sends it here.
    void UserInfoSucceedwithData(const platform::Json& user, int type) override;

    std::shared_ptr<platform::ViewController> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<platform::View>& panel() const { return panel_; }

private:
    explicit NTPopLoginWarn(const platform::Rect& frame) : View(frame) {}
    void resetView();
    void open(bool registration);

    std::weak_ptr<AppContext> context_;
    std::weak_ptr<platform::ViewController> delegate_;
    std::weak_ptr<NUserDataServiceOutDelegate> host_;
    std::shared_ptr<platform::View> panel_;
    std::shared_ptr<platform::Button> loginButton_;
    std::shared_ptr<platform::Button> registerButton_;
    std::shared_ptr<platform::Button> closeButton_;
};

}  // namespace paperlark
