#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Activates an account by a code sent to its phone; confirming the code logs the user in.
class UActivateUserViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(UActivateUserViewController)
    static constexpr double kMessageSeconds = 0.5;
    static constexpr int kCountdown = 60;
    static std::shared_ptr<UActivateUserViewController> init(AppContext& context) {
        return make<UActivateUserViewController>(context);
    }

    // The phone number handed in: shown and not editable.
    void setTelNum(std::string telNum) { telNum_ = std::move(telNum); }

    void getSMSWordAction();

    void viewDidLoad() override;
    void submit(const platform::Json& values) override;

    const std::shared_ptr<platform::Button>& codeButton() const { return countdown_->button(); }
    const std::shared_ptr<CodeCountdown>& countdown() const { return countdown_; }

protected:
    explicit UActivateUserViewController(AppContext& context) : UMyViewController(context) {}

private:
    std::string telNum_;
    std::shared_ptr<NUserDataService> getSMSService_;
    std::shared_ptr<NUserDataService> activateService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<CodeCountdown> countdown_;
};

}  // namespace paperlark
