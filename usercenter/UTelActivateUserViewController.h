#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Finishes a sign-up whose number the service knows but has not activated: a new code and a password
// activate the account and log the user in.
class UTelActivateUserViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(UTelActivateUserViewController)
    static constexpr double kMessageSeconds = 0.5;
    static constexpr int kCountdown = 60;
    static std::shared_ptr<UTelActivateUserViewController> init(AppContext& context) {
        return make<UTelActivateUserViewController>(context);
    }

    // The number to activate: shown, never editable.
    void setTelNum(std::string telNum) { telNum_ = std::move(telNum); }

    void getSMSWordAction();

    void viewDidLoad() override;
    void submit(const platform::Json& values) override;

    const std::shared_ptr<platform::Button>& codeButton() const { return countdown_->button(); }

protected:
    explicit UTelActivateUserViewController(AppContext& context) : UMyViewController(context) {}

private:
    std::string telNum_;
    std::shared_ptr<NUserDataService> getSMSService_;
    std::shared_ptr<NUserDataService> activateService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<CodeCountdown> countdown_;
};

}  // namespace paperlark
