#pragma once

#include "usercenter/UBingTelViewController.h"

namespace paperlark {

// The binding right after a log-in: the password typed at log-in is used; with isNeedBack the user may
// skip it (back and skip leave the log-in flow), otherwise only a binding leads on.
class UBingTelForAcViewController : public UBingTelViewController {
public:
    PAPERLARK_SCREEN(UBingTelForAcViewController)
    static std::shared_ptr<UBingTelForAcViewController> init(AppContext& context) {
        return make<UBingTelForAcViewController>(context);
    }

    // Kept in memory only, and dropped when the screen leaves.
    void setPassword(std::string password) { password_ = std::move(password); }

    void viewDidLoad() override;
    void backAction() override;

protected:
    explicit UBingTelForAcViewController(AppContext& context) : UBingTelViewController(context) {}
    bool forLogin() const override { return true; }
    std::string accountPassword() const override { return password_; }
    void bound() override { backAction(); }

private:
    std::string password_;
    std::shared_ptr<platform::Button> skipButton_;
};

}  // namespace paperlark
