#pragma once

#include "usercenter/QDVDropDownEmailList.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

// Binds an e-mail address to the logged-in account with the account password; common mail domains
// are offered while the address is typed. The server's answer shows and the screen stays.
class UBingEmailViewController : public UMyViewController, public QDVDropDownEmailListDelegate {
public:
    PAPERLARK_SCREEN(UBingEmailViewController)
    static constexpr double kMessageSeconds = 0.5;
    static std::shared_ptr<UBingEmailViewController> init(AppContext& context) {
        return make<UBingEmailViewController>(context);
    }

    // The address the field starts with (may be empty).
    void setEmailNum(std::string email) { emailNum_ = std::move(email); }

    // Every edit of the address field.
    void textField();
    void selectEmailAction(const std::string& email) override;

    void viewDidLoad() override;
    void backAction() override;
    void submit(const platform::Json& values) override;

protected:
    explicit UBingEmailViewController(AppContext& context) : UMyViewController(context) {}

private:
    std::string emailNum_;
    std::shared_ptr<NUserDataService> BingService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<QDVDropDownEmailList> emailPicker_;
};

}  // namespace paperlark
