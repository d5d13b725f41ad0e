#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Log-in with a phone number or e-mail address and a password; leads on to activation, phone
// binding, identity selection, registration and the forgotten password.
class ULoginViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(ULoginViewController)
    static constexpr double kMessageSeconds = 1.5;
    static std::shared_ptr<ULoginViewController> init(AppContext& context) {
        return make<ULoginViewController>(context);
    }

    void forgetAction();
    void GotoRegister();

    void viewDidLoad() override;
    // Back leaves a presented flow whole, wherever in it the screen stands; pushed, it pops one screen.
    void backAction() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void submit(const platform::Json& values) override;

protected:
    explicit ULoginViewController(AppContext& context) : UMyViewController(context) {}

private:
    void answered(const UserDataAnswer& answer);

    std::shared_ptr<NUserDataService> iUserService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<platform::Button> forgetButton_;
    std::shared_ptr<platform::Button> registerButton_;
    std::string account_;
    std::string password_;  // only while the request runs, never logged
};

}  // namespace paperlark
