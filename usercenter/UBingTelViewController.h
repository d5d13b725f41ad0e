#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Binds a verified phone number to the logged-in account: number, SMS code and the account password
// go to the service together. This is the profile's screen (the password is typed here, the screen
// returns to the profile); UBingTelForAcViewController serves a log-in whose account has no verified
// number yet.
class UBingTelViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(UBingTelViewController)
    static constexpr double kMessageSeconds = 0.5;
    static constexpr int kCountdown = 60;
    static std::shared_ptr<UBingTelViewController> init(AppContext& context) {
        return make<UBingTelViewController>(context);
    }

    // The number the phone field starts with (may be empty).
    void setTelNum(std::string telNum) { telNum_ = std::move(telNum); }

    void getSMSWordAction();

    void viewDidLoad() override;
    void backAction() override;
    void submit(const platform::Json& values) override;

    const std::shared_ptr<platform::Button>& codeButton() const { return countdown_->button(); }
    const std::shared_ptr<CodeCountdown>& countdown() const { return countdown_; }

protected:
    explicit UBingTelViewController(AppContext& context) : UMyViewController(context) {}
    // The log-in variant: no password field, the password handed over, leaving the whole flow.
    virtual bool forLogin() const { return false; }
    virtual std::string accountPassword() const { return value("password"); }
    virtual void bound();
    const std::string& telNum() const { return telNum_; }

private:
    std::string telNum_;
    std::shared_ptr<NUserDataService> getSMSService_;
    std::shared_ptr<NUserDataService> BingService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<CodeCountdown> countdown_;
};

}  // namespace paperlark
