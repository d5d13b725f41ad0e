#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Registration by sending an SMS, second step: a password, an optional invitation code, the terms
// and the news boxes create the account; the user is logged in and chooses an identity.
class USMSRegisterViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(USMSRegisterViewController)
    static constexpr double kMessageSeconds = 0.5;
    static std::shared_ptr<USMSRegisterViewController> init(AppContext& context) {
        return make<USMSRegisterViewController>(context);
    }

    void setTel(std::string tel) { tel_ = std::move(tel); }
    void setReceiptCode(std::string code) { receiptCode_ = std::move(code); }

    void submit(const platform::Json& values) override;
    void changeSelect(platform::Button& box);
    void SeeTheServiceMessgae();
    void backAction() override;

    void viewDidLoad() override;

protected:
    explicit USMSRegisterViewController(AppContext& context) : UMyViewController(context) {}

private:
    std::string tel_;
    std::string receiptCode_;
    std::shared_ptr<NUserDataService> userService_;
    std::shared_ptr<platform::Button> selectClauseButton_;
    std::shared_ptr<platform::Button> acceptMessageButton_;
    std::shared_ptr<platform::Button> submitButton_;
};

}  // namespace paperlark
