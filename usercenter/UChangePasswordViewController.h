#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// A logged-in user replaces the password with the current and a new one; the screen closes once the
// service changed it. Nothing is reported to the host.
class UChangePasswordViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(UChangePasswordViewController)
    static constexpr double kMessageSeconds = 0.5;
    static std::shared_ptr<UChangePasswordViewController> init(AppContext& context) {
        return make<UChangePasswordViewController>(context);
    }

    void viewDidLoad() override;
    void submit(const platform::Json& values) override;

protected:
    explicit UChangePasswordViewController(AppContext& context) : UMyViewController(context) {}

private:
    std::shared_ptr<NUserDataService> changeService_;
    std::shared_ptr<platform::Button> submitButton_;
};

}  // namespace paperlark
