#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Serves an account registered by e-mail that is not activated: sends the activation mail again and
// logs in again once the address is activated.
class UEmailActivateUserViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(UEmailActivateUserViewController)
    static constexpr double kMessageSeconds = 0.5;
    static std::shared_ptr<UEmailActivateUserViewController> init(AppContext& context) {
        return make<UEmailActivateUserViewController>(context);
    }

    void setEmail(std::string email) { email_ = std::move(email); }
    // The password typed on the log-in screen, kept in memory only.
    void setPassword(std::string password) { password_ = std::move(password); }

    void SendEmailAction();

    void viewDidLoad() override;
    void submit(const platform::Json& values) override;

protected:
    explicit UEmailActivateUserViewController(AppContext& context) : UMyViewController(context) {}

private:
    std::string email_;
    std::string password_;
    std::shared_ptr<NUserDataService> activateService_;
    std::shared_ptr<NUserDataService> sendEmailService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<platform::Button> sendEmailButton_;
};

}  // namespace paperlark
