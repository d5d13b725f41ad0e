#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Sign-up by phone: a code by SMS, then the code and a password create the account and log the user
// in; leads on to identity selection. Links to registration by sending an SMS and to the terms.
class URegisterViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(URegisterViewController)
    static constexpr double kMessageSeconds = 1.5;
    static constexpr int kCountdown = 90;
    static std::shared_ptr<URegisterViewController> init(AppContext& context) {
        return make<URegisterViewController>(context);
    }

    // The root of the presented registration wrapper: back dismisses the wrapper.
    bool isNavPresent() const { return isNavPresent_; }
    void setIsNavPresent(bool navPresent) { isNavPresent_ = navPresent; }

    void SendMessage();
    void GoSMSRegister();
    void SeeTheServiceMessgae();
    void backAction() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void submit(const platform::Json& values) override;

    const std::shared_ptr<platform::Button>& codeButton() const { return countdown_->button(); }
    const std::shared_ptr<CodeCountdown>& countdown() const { return countdown_; }

protected:
    explicit URegisterViewController(AppContext& context) : UMyViewController(context) {}

private:
    bool isNavPresent_ = false;
    std::shared_ptr<NUserDataService> getSMSWordService_;
    std::shared_ptr<NUserDataService> userService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<CodeCountdown> countdown_;
};

}  // namespace paperlark
